// Numbers in backups: every one read exactly or refused before anything changes, in a restore and
// in an export of a store that another program has written a wrong value into.
#include "backup_fixture.h"

#include <QFileInfo>
#include "test_paths.h"

namespace vantrel::test {
namespace {

class BackupNumberTest : public BackupFixture {
protected:
    // A backup with one product whose `column` holds the JSON text `number`.
    static QByteArray productWith(const QByteArray& column, const QByteArray& number) {
        QByteArray row = R"({"id":"p-1","created_at":1,"updated_at":1,"name":"n")";
        if (column == "name") row = R"({"id":"p-1","created_at":1,"updated_at":1)";
        return R"({"format":"vantrel-backup","schema":12,"exported_at":"2025-01-02T03:04:05.678Z","company":null,)"
               R"("tables":{"products":[)" +
               row + ",\"" + column + "\":" + number + "}]}}";
    }
    static QByteArray fixture(const char* name) { return readFile(QStringLiteral(VANTREL_TEST_DATA "/backup/") + QLatin1String(name)); }

    // The store file as sha256sum sees it.
    QString storeSha() {
        const ProcessRun r = runProcess(QStringLiteral("sha256sum"), {db->filePath()});
        EXPECT_EQ(r.exitCode, 0);
        return QString::fromLatin1(r.out.left(64));
    }
};

TEST_F(BackupNumberTest, ARefusedNumberLeavesTheStoreByteForByteAndMakesNoCopy) {
    fillShop();
    const QString before = storeSha();
    const QString text = QStringLiteral(R"(table "products", row 1, column "price" )");
    const QString name = QStringLiteral(R"(table "products", row 1, column "name" )");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString detail;  // what the detail must hold
    };
    const std::vector<Case> cases = {
        {"a decimal", productWith("price", "1.5"), text + "holds a decimal number"},
        {"a whole value written as a decimal", productWith("price", "150.0"), text + "holds a decimal number"},
        {"an exponent", productWith("price", "15e2"), text + "holds a decimal number"},
        {"a tiny exponent", productWith("price", "1e-400"), text + "holds a decimal number"},
        {"2^64", productWith("price", "18446744073709551616"), text + "holds a whole number beyond 64 bits"},
        {"2^63", productWith("price", "9223372036854775808"), text + "holds a whole number beyond 64 bits"},
        {"-2^63 - 1", productWith("price", "-9223372036854775809"), text + "holds a whole number beyond 64 bits"},
        {"a 400-digit integer", productWith("price", "1" + QByteArray(400, '0')), QStringLiteral("at byte")},
        {"a huge exponent", productWith("price", "1e400"), QStringLiteral("at byte")},
        // The reader's own conversion read these as 1.01e+31 and -1.71e-195 or crashed past 400.
        {"zero with 26 decimals", productWith("price", "0." + QByteArray(26, '0')), text + "holds a decimal number"},
        {"zero with 100 decimals", productWith("price", "0." + QByteArray(100, '0')), text + "holds a decimal number"},
        {"zero with 400 decimals", fixture("zero-with-400-decimals.json"), text + "holds a decimal number"},
        {"zero with 1000 decimals", fixture("zero-with-1000-decimals.json"), text + "holds a decimal number"},
        {"a long decimal in a text column", productWith("name", "0." + QByteArray(1000, '0')), name + "holds a number"},
        {"true in a text column", productWith("name", "true"), name + "holds true or false"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        try {
            await(backups->restore(c.bytes));
            ADD_FAILURE() << c.what << ": restored";
        } catch (const BackupException& e) {
            EXPECT_EQ(e.kind(), BackupException::Kind::NotABackup) << c.what;
            EXPECT_TRUE(e.detail().contains(c.detail)) << c.what << ": " << e.detail().toStdString();
        }
        EXPECT_EQ(failureOf<BackupException>(BackupService::inspect(c.bytes)).kind(), BackupException::Kind::NotABackup)
            << c.what;
        EXPECT_EQ(storeSha(), before) << c.what;
        EXPECT_TRUE(docsFiles().isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(db->filePath() + QStringLiteral("-journal")));
}

TEST_F(BackupNumberTest, WholeNumbersToTheEdgesOf64BitsRestoreExactly) {
    // A whole-number column that holds no amount (a rate) takes the whole 64-bit range.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"9223372036854775807", QStringLiteral("integer 9223372036854775807")},
        {"-9223372036854775808", QStringLiteral("integer -9223372036854775808")},
        {"9007199254740993", QStringLiteral("integer 9007199254740993")},  // not exact as a double
        {"-0", QStringLiteral("integer 0")},
        {"true", QStringLiteral("integer 1")},
    };
    for (const auto& [number, stored] : cases) {
        await(backups->restore(productWith("tax_rate", number)));
        EXPECT_EQ(cli(QStringLiteral("SELECT typeof(tax_rate) || ' ' || tax_rate FROM products")), stored)
            << number.toStdString();
    }
    // An amount: exactly, up to the bound of what the program keeps.
    for (const QByteArray& number : {QByteArray("9007199254740993"), QByteArray("9999999999999999"),
                                     QByteArray("-9999999999999999")}) {
        await(backups->restore(productWith("price", number)));
        EXPECT_EQ(cli(QStringLiteral("SELECT typeof(price) || ' ' || price FROM products")),
                  QStringLiteral("integer ") + QString::fromLatin1(number));
    }
}

// Fault: a store whose documents.total held 9223372036854775807 exported fine, and restoring that
// very file stopped with "SQLite error 1: integer overflow" (the derived sums). An amount or a
// quantity beyond what the program keeps is refused like every wrong value, before anything
// changes, with its place, at the restore and at the export; the safety copy still keeps it.
TEST_F(BackupNumberTest, AnAmountOrQuantityBeyondTheBoundIsRefusedWithItsPlace) {
    using Bound = BackupValueException::Bound;
    const auto documentWith = [](const QByteArray& total) {
        return R"({"format":"vantrel-backup","schema":12,"exported_at":"2025-01-02T03:04:05.678Z","company":null,)"
               R"("tables":{"documents":[{"id":"d-0","created_at":1,"updated_at":1,"kind":"receipt","number":"TK-1",)"
               R"("date":1,"total":1},{"id":"d-1","created_at":1,"updated_at":1,"kind":"receipt","number":"TK-2",)"
               R"("date":1,"total":)" +
               total + "}]}}";
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        QString table, column;
        int64_t row;
        Bound bound;
    };
    const std::vector<Case> cases = {
        {"2^63 - 1", documentWith("9223372036854775807"), "documents", "total", 2, Bound::Amount},
        {"-2^63", documentWith("-9223372036854775808"), "documents", "total", 2, Bound::Amount},
        {"one past the bound", documentWith("10000000000000000"), "documents", "total", 2, Bound::Amount},
        {"a price", productWith("price", "-10000000000000000"), "products", "price", 1, Bound::Amount},
        {"a quantity", productWith("min_stock", "9223372036854775807"), "products", "min_stock", 1, Bound::Quantity},
    };
    fillShop();
    const QString before = storeSha();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString detail = QStringLiteral(R"(table "%1", row %2, column "%3" holds %4 out of range)")
                                   .arg(c.table)
                                   .arg(c.row)
                                   .arg(c.column, c.bound == Bound::Amount ? QStringLiteral("an amount") : QStringLiteral("a quantity"));
        for (int inspect = 0; inspect < 2; ++inspect) {
            try {
                if (inspect) BackupService::inspectNow(c.bytes);
                else await(backups->restore(c.bytes));
                ADD_FAILURE() << "taken";
            } catch (const BackupValueException& e) {
                EXPECT_EQ(e.kind(), BackupException::Kind::NotABackup);
                EXPECT_EQ(e.detail(), detail);
                EXPECT_EQ(e.table(), c.table);
                EXPECT_EQ(e.row(), c.row);
                EXPECT_EQ(e.column(), c.column);
                EXPECT_EQ(e.bound(), c.bound);
            }
        }
        EXPECT_EQ(storeSha(), before);
        EXPECT_TRUE(docsFiles().isEmpty());
    }

    // A store holding a total of 2^63 - 1, put there by an earlier version, a peer or a file.
    const QByteArray good = exportNow();
    dropStoredBoundGuard(*db);  // which the other program does not meet
    cli(QStringLiteral("UPDATE documents SET total = 9223372036854775807 WHERE id = 'd-1'"));
    const auto refused = failureOf<BackupDataException>(backups->exportBackup());
    EXPECT_EQ(refused.place(), QStringLiteral(R"(table "documents", row 1 (id "d-1"), column "total" holds an amount out of range)"));
    EXPECT_EQ(refused.table(), QStringLiteral("documents"));
    EXPECT_EQ(refused.row(), 1);
    EXPECT_EQ(refused.column(), QStringLiteral("total"));
    // The copy kept before a restore holds the store as it was; restoring it is refused in turn.
    const QString copy = await(backups->restore(good));
    const QByteArray kept = readFile(copy);
    EXPECT_TRUE(kept.contains(R"("total":9223372036854775807)"));
    const QString restored = storeSha();
    const auto again = failureOf<BackupValueException>(backups->restore(kept));
    EXPECT_EQ(again.detail(), QStringLiteral(R"(table "documents", row 1, column "total" holds an amount out of range)"));
    EXPECT_EQ(storeSha(), restored);
}

TEST_F(BackupNumberTest, AStoreValueNoRestoreWouldTakeStopsTheExportWithItsPlace) {
    fillShop();
    const QString path = docs + QStringLiteral("/backup.json");
    writeFile(path, QByteArrayLiteral("previous"));
    // What another program can leave in the file: SQLite keeps each as written.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("UPDATE products SET price = 1.5 WHERE id = 'p-2'"),
         QStringLiteral(R"(table "products", row 2 (id "p-2"), column "price" holds a decimal number)")},
        {QStringLiteral("UPDATE stock_movements SET qty = 1e19"),
         QStringLiteral(R"(table "stock_movements", row 1 (id "m-1"), column "qty" holds a decimal number)")},
        {QStringLiteral("UPDATE sequences SET next = 'two'"),
         QStringLiteral(R"(table "sequences", row 1 (series "TK", year 2025), column "next" holds a text)")},
    };
    for (const auto& [damage, place] : cases) {
        const QByteArray good = exportNow();
        dropStoredBoundGuard(*db);  // which the other program does not meet
        cli(damage);
        EXPECT_EQ(failureOf<BackupDataException>(backups->exportBackup()).place(), place);
        EXPECT_EQ(failureOf<BackupDataException>(backups->exportBackupTo(path)).place(), place);
        EXPECT_EQ(readFile(path), QByteArrayLiteral("previous"));
        EXPECT_EQ(docsFiles(), QStringList{QStringLiteral("backup.json")});

        // A good backup still restores over it; the copy made before keeps the value as stored.
        const QString copy = await(backups->restore(good));
        EXPECT_EQ(tablesPart(exportNow()), tablesPart(good));
        const QByteArray kept = readFile(copy);
        try {
            BackupService::inspectNow(kept);
            ADD_FAILURE() << "the copy of the damaged store passes the check: " << damage.toStdString();
        } catch (const BackupException& e) {
            EXPECT_TRUE(e.detail().startsWith(place.section(QStringLiteral(" ("), 0, 0))) << e.detail().toStdString();
        }
        QFile::remove(copy);
    }
}

// Fault: a restore took any counter, so the next receipts after 9223372036854775807 wrapped to
// TK-2026--9223372036854775808, and -150 numbered TK-2026--150. A counter numbering could not go
// on from is refused like any other wrong value, with its place; the edges of the range restore.
TEST_F(BackupNumberTest, ANumberingCounterOutOfRangeIsRefusedAtRestoreAndAtExport) {
    const auto withCounter = [](const QByteArray& next) {
        return R"({"format":"vantrel-backup","schema":12,"exported_at":"2025-01-02T03:04:05.678Z","company":null,)"
               R"("tables":{"sequences":[{"series":"TK","year":2026,"next":)" +
               next + "}]}}";
    };
    const QString place = QStringLiteral(R"(table "sequences", row 1, column "next" holds a counter out of range)");
    struct Case {
        QByteArray next;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"9223372036854775807", false}, {"9223372036854775806", false}, {"1000000000001", false},
        {"-150", false},  {"-9223372036854775808", false}, {"0", false}, {"false", false},
        {"1", true},      {"true", true}, {"42", true}, {"1000000000000", true},
    };
    fillShop();
    for (const Case& c : cases) {
        const QByteArray bytes = withCounter(c.next);
        if (c.taken) {
            await(backups->restore(bytes));
            EXPECT_EQ(cli(QStringLiteral("SELECT series || ' ' || year || ' ' || next FROM sequences WHERE year = 2026")),
                      QStringLiteral("TK 2026 ") + QString::number(c.next == "true" ? 1 : c.next.toLongLong()))
                << c.next.toStdString();
            continue;
        }
        const QString before = storeSha();
        try {
            await(backups->restore(bytes));
            ADD_FAILURE() << c.next.toStdString() << ": restored";
        } catch (const BackupException& e) {
            EXPECT_EQ(e.kind(), BackupException::Kind::NotABackup) << c.next.toStdString();
            EXPECT_EQ(e.message(), QStringLiteral("not a backup file"));
            EXPECT_EQ(e.detail(), place) << c.next.toStdString();
        }
        EXPECT_EQ(storeSha(), before) << c.next.toStdString();
    }
    for (const char* damage : {"-150", "9223372036854775807", "0"}) {
        cli(QStringLiteral("UPDATE sequences SET next = %1").arg(QLatin1String(damage)));
        EXPECT_EQ(failureOf<BackupDataException>(backups->exportBackup()).place(),
                  QStringLiteral(R"(table "sequences", row 1 (series "TK", year 2026), column "next" holds a counter)"
                                 R"( out of range)"))
            << damage;
    }
}

}  // namespace
}  // namespace vantrel::test
