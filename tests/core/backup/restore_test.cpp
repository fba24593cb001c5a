// Restoring backups, checked with the sqlite3 tool: what is replaced, what is kept, the copy made
// before, and files that must change nothing.
#include "backup_fixture.h"

#include "core/services/backup_encrypted.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace vantrel::test {
namespace {

// Runs restores against a filled store and judges them from outside: most tests take a dump with
// the sqlite3 tool, restore a hand-written or exported backup, and compare the dump afterwards.
// `backupWith` builds the hand-written files and `refusal` reduces a failed restore to its kind.
// Connection settings such as foreign keys cannot be seen by another program, so they are read
// through the store's own session. The fixture's clock names the copy made before a restore, which
// is why the tests can expect exact file names.
class RestoreTest : public BackupFixture {
protected:
    // A plain backup whose "tables" holds `tables` (an object's JSON text) under the given header.
    static QByteArray backupWith(const QByteArray& tables, const QByteArray& header = R"("schema":12,)") {
        // `header` is pasted between two members as it stands, so it must be empty or end with its
        // own comma; `tables` is pasted unescaped too, which lets a test pass broken JSON.
        return QByteArray(R"({"format":"vantrel-backup",)") + header +
               R"("exported_at":"2025-01-02T03:04:05.678Z","company":"Old shop","tables":)" + tables + '}';
    }
    BackupException::Kind refusal(const QByteArray& bytes) {
        return failureOf<BackupException>(backups->restore(bytes)).kind();
    }
};

TEST_F(RestoreTest, ExportRestoreExportGivesTheSameTables) {
    fillShop();
    const QByteArray first = exportNow();
    const QString before = cliDump();
    // The store is changed in both directions: the deleted lines must come back and the extra
    // product p-9 must disappear, so a restore that only added or only removed rows would fail.
    exec(QStringLiteral("DELETE FROM document_lines"));
    insert(QStringLiteral("products"), {{"id", QStringLiteral("p-9")}, {"name", QStringLiteral("Later")}});

    await(backups->restore(first));
    // Only the tables are compared, because the header around them describes the export and not
    // the data.
    EXPECT_EQ(tablesPart(exportNow()), tablesPart(first));
    EXPECT_EQ(cliDump(), before);
    EXPECT_EQ(cli(QStringLiteral("SELECT deleted_at FROM products WHERE id = 'p-2'")), QStringLiteral("1700000000"));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would come back ending in 992.
    // The exact digits and the type show that the number stayed an integer through both export and
    // restore.
    EXPECT_EQ(cli(QStringLiteral("SELECT typeof(qty) || ' ' || qty FROM stock_movements WHERE id = 'm-1'")),
              QStringLiteral("integer -9007199254740993"));
    // Foreign key enforcement belongs to one connection, so it is asked through the store's
    // session; the sqlite3 tool would only report its own.
    EXPECT_EQ(run([](db::Session& s) { return s.queryOne(QStringLiteral("PRAGMA foreign_keys"))->integer(QStringLiteral("foreign_keys")); }), 1);
}

TEST_F(RestoreTest, ANewerSchemaIsRefusedBeforeAnythingChanges) {
    fillShop();
    const QString before = cliDump();
    // The tables are well-formed and only the schema number differs from the default 12 of
    // `backupWith`, so the refusal can only come from the version.
    const QByteArray newer = backupWith(R"({"products":[]})", R"("schema":18,)");
    EXPECT_EQ(refusal(newer), BackupException::Kind::NewerVersion);
    EXPECT_EQ(failureOf<BackupException>(BackupService::inspect(newer)).kind(), BackupException::Kind::NewerVersion);
    EXPECT_EQ(cliDump(), before);
    EXPECT_TRUE(docsFiles().isEmpty());  // not even the copy of the current data
}

TEST_F(RestoreTest, WithoutSchemaExtraTablesAndColumnsAreIgnoredAndMissingTablesEndEmpty) {
    fillShop();
    // The empty header leaves out the schema number. An unknown table, an unknown column and an
    // unknown column holding a nested object are all skipped, whereas a nested value in a known
    // column is refused in FilesThatAreNoBackupOfOursChangeNothing.
    const QByteArray file = backupWith(
        R"({"attendance_2":[{"id":"x"}],)"
        R"("categories":[{"id":"c-7","name":"Épices","colour_of_the_day":"red","created_at":5,"updated_at":6}],)"
        R"("products":[{"id":"p-7","name":"Ras el hanout","category_id":"c-7","created_at":5,"updated_at":6,"x":{"y":[1]}}]})",
        "");
    await(backups->restore(file));
    EXPECT_EQ(cli(QStringLiteral("SELECT categories.id || ' ' || products.name || ' ' || price || ' ' || color FROM categories "
                                 "JOIN products ON category_id = categories.id")),
              QStringLiteral("c-7 Ras el hanout 0 4284189695"));  // defaults for what the file lacks
    // A table the file does not name is emptied, not left alone; otherwise old documents would
    // remain beside products they were never written for.
    for (const char* emptied : {"users", "document_lines", "documents", "stock_movements"})
        EXPECT_EQ(count(QString::fromLatin1(emptied)), 0) << emptied;
    // This PC's counters never go back: TK-2025-0001 was issued here, the next stays 0002.
    EXPECT_EQ(cli(QStringLiteral("SELECT series || ' ' || year || ' ' || next FROM sequences")), QStringLiteral("TK 2025 2"));
    // This also shows that a restore writes no setting of its own, such as a time of last backup.
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM settings")), QStringLiteral("0"));
}

TEST_F(RestoreTest, ThisPcsOwnSettingsStayAsTheyWereWhateverTheFileHolds) {
    // Each row has its own `updated_at`, so a kept row that was rewritten with the same value
    // would still be noticed.
    exec(QStringLiteral("INSERT INTO settings (key, value, updated_at) VALUES ('device_id', 'pc-here', 111), "
                        "('sync_role', 'main', 112), ('receipt_printer', 'EPSON', 113), ('company_name', 'Here', 114)"));
    // The file mixes keys this PC has (device_id), keys of the PC kind that it lacks
    // (number_suffix, sync_code, a4_printer) and shop-wide keys (company_name, lang).
    const QByteArray file = backupWith(
        R"({"settings":[{"key":"device_id","value":"pc-there","updated_at":5},{"key":"number_suffix","value":"B","updated_at":5},)"
        R"({"key":"sync_code","value":"ABCD2345","updated_at":5},{"key":"company_name","value":"There","updated_at":5},)"
        R"({"key":"a4_printer","value":"HP","updated_at":5},{"key":"lang","value":"fr","updated_at":5}]})");
    await(backups->restore(file));
    // company_name goes from Here@114 to There@5 and lang is added, while device_id stays
    // pc-here@111. The PC's own keys that were missing stay missing: taking number_suffix or
    // sync_code from the file would give this PC another one's identity.
    EXPECT_EQ(cli(QStringLiteral("SELECT key || '=' || value || '@' || updated_at FROM settings ORDER BY key")),
              QStringLiteral("company_name=There@5\ndevice_id=pc-here@111\nlang=fr@5\nreceipt_printer=EPSON@113\n"
                             "sync_role=main@112"));
}

TEST_F(RestoreTest, TheCopyMadeBeforeRestoresThePreviousState) {
    fillShop();
    const QString before = cliDump();
    // `restore` delivers the path of the copy it made first, and an empty "tables" object clears
    // the shop, so from here on the copy is the only record of it.
    const QString copy = await(backups->restore(backupWith("{}")));
    EXPECT_EQ(copy, docs + QStringLiteral("/vantrel-before-restore-2025-03-07-090512.json"));
    EXPECT_EQ(count(QStringLiteral("products")), 0);

    // The fixture's clock still gives the same second, so the plain name is taken and the second
    // copy gets "-2".
    const QString again = await(backups->restore(readFile(copy)));
    EXPECT_EQ(again, docs + QStringLiteral("/vantrel-before-restore-2025-03-07-090512-2.json"));  // never over a file
    // The second copy was taken of the emptied shop. Had it replaced the first, the file would
    // have shrunk and the filled shop would be lost.
    EXPECT_EQ(readFile(copy).size() > 1000, true);
    EXPECT_EQ(cliDump(), before);
}

// Fault: the copy made before a restore was named from the store's clock, not the program's. With
// the program's clock a year away from the store's, the copy and `last_backup` follow the program.
TEST_F(RestoreTest, TheCopyIsNamedAfterTheProgramsClock) {
    // The time has no zone given, so it is local, and the file name shows the same 14:30:05
    // without conversion.
    const QDateTime program = QDateTime(QDate(2026, 6, 1), QTime(14, 30, 5));
    // The third argument is the file writer, left at its default here; the fourth is the service's
    // own clock.
    BackupService onProgramClock(*db, docs, {}, [program] { return program; });
    const QString copy = await(onProgramClock.restore(backupWith("{}")));
    EXPECT_EQ(copy, docs + QStringLiteral("/vantrel-before-restore-2026-06-01-143005.json"));
    // `last_backup` is written by saving a backup file, not by restoring, so a save is needed
    // before the setting can be checked.
    await(onProgramClock.saveBackupFile(docs + QStringLiteral("/saved.json"), readFile(copy)));
    EXPECT_EQ(setting(QStringLiteral("last_backup")), QStringLiteral("2026-06-01T14:30:05.000"));
    // Without a clock of its own the service keeps the store's.
    EXPECT_EQ(await(backups->restore(backupWith("{}"))), docs + QStringLiteral("/vantrel-before-restore-2025-03-07-090512.json"));
}

TEST_F(RestoreTest, TheCopyGoesToTheAutomaticBackupFolderWhenItExists) {
    const QString autoDir = dir.filePath(QStringLiteral("usb"));
    // The setting names a folder that does not exist yet, as with a drive that is not plugged in.
    setSetting(QStringLiteral("auto_backup_dir"), autoDir);
    EXPECT_TRUE(await(backups->restore(backupWith("{}"))).startsWith(docs));  // not there: Documents
    ASSERT_TRUE(QDir().mkpath(autoDir));
    // This restores the copy left in Documents by the first restore; its name follows from the
    // fixture's clock.
    const QString copy = await(backups->restoreFile(BackupFixture::docs + QStringLiteral("/vantrel-before-restore-2025-03-07-090512.json")));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), autoDir);
    // The first file held no settings at all, yet the folder survives: it counts among this PC's
    // own settings.
    EXPECT_EQ(setting(QStringLiteral("auto_backup_dir")), autoDir);  // kept through both restores
}

// A new account has no Documents folder and no automatic-backup folder is set: the copy's folder
// is made, and the restore goes ahead.
TEST_F(RestoreTest, AMissingDocumentsFolderIsMadeForTheCopy) {
    fillShop();
    // Neither "home" nor "Documents" exists, so the whole path has to be made and not just its
    // last folder.
    const QString missing = dir.filePath(QStringLiteral("home/Documents"));
    BackupService fresh(*db, missing);
    const QString copy = await(fresh.restore(backupWith("{}")));
    EXPECT_EQ(QFileInfo(copy).absolutePath(), missing);
    // The size shows that the copy holds the filled shop, since the store itself is empty by now.
    EXPECT_GT(readFile(copy).size(), 1000);
    EXPECT_EQ(count(QStringLiteral("products")), 0);
}

TEST_F(RestoreTest, WhenTheCopyCannotBeWrittenNothingChanges) {
    fillShop();
    const QString before = cliDump();
    // The writer passed here fails while saving. The copy comes before the first change to the
    // store, so its failure must end the restore with nothing to undo.
    BackupService failing(*db, docs, failingSaveFiles(1000));
    EXPECT_THROW(await(failing.restore(backupWith("{}"))), BackupFileException);
    EXPECT_EQ(cliDump(), before);
    // The part already written must not stay behind, where it could be taken for a usable copy.
    EXPECT_TRUE(docsFiles().isEmpty());
    EXPECT_EQ(run([](db::Session& s) { return s.queryOne(QStringLiteral("PRAGMA foreign_keys"))->integer(QStringLiteral("foreign_keys")); }), 1);
}

TEST_F(RestoreTest, ARowTheStoreRefusesRollsEverythingBack) {
    fillShop();
    const QString before = cliDump();
    // Two products with one id: the second insert fails half-way through the restore.
    const QByteArray file = backupWith(R"({"products":[{"id":"p","created_at":1,"updated_at":1,"name":"a"},)"
                                       R"({"id":"p","created_at":1,"updated_at":1,"name":"b"}],"parties":[]})");
    // The file is well-formed, so reading it finds nothing wrong; only the store notices the
    // repeated id, and its own error comes out instead of a BackupException.
    EXPECT_THROW(await(backups->restore(file)), db::SqliteException);
    EXPECT_EQ(cliDump(), before);
    EXPECT_EQ(run([](db::Session& s) { return s.queryOne(QStringLiteral("PRAGMA foreign_keys"))->integer(QStringLiteral("foreign_keys")); }), 1);
}

TEST_F(RestoreTest, AFailureEarlyInALongFileStopsTheReadingAndChangesNothing) {
    fillShop();
    const QString before = cliDump();
    // Far more rows than the reading thread hands over before it must wait; the second repeats
    // the first's id, so the inserts fail while the reading is held up.
    const auto products = [](bool repeat) {
        // With `repeat`, row 1 is given id 0, so the ids run p-0, p-0, p-2, p-3 and so on; without
        // it they are all different.
        QByteArray rows;
        for (int i = 0; i < 20000; ++i) {
            if (i > 0) rows += ',';
            rows += QStringLiteral(R"({"id":"p-%1","created_at":1,"updated_at":1,"name":"n"})")
                        .arg(repeat && i == 1 ? 0 : i)
                        .toUtf8();
        }
        return backupWith("{\"products\":[" + rows + "]}");
    };
    // The wait itself is part of the test: if the failed writing did not release the reading
    // thread, this would never return.
    EXPECT_THROW(await(backups->restore(products(true))), db::SqliteException);
    EXPECT_EQ(cliDump(), before);

    // The same rows without the repeat all arrive.
    await(backups->restore(products(false)));
    // All 20000 rows arriving shows that waiting for room loses none, and that the failed restore
    // before it left the service usable.
    EXPECT_EQ(count(QStringLiteral("products")), 20000);
}

TEST_F(RestoreTest, LiveQueriesSeeTheRestoredData) {
    fillShop();
    const QByteArray file = exportNow();
    exec(QStringLiteral("DELETE FROM document_lines"));
    exec(QStringLiteral("DELETE FROM stock_movements"));
    auto* live = db->watchStockLevels(nullptr);
    // The query was made without a parent, so this pointer has to delete it.
    std::unique_ptr<QObject> owner(live);
    // Waiting for an empty first result makes sure that the level seen later comes from the
    // restore and not from a late first read.
    ASSERT_TRUE(waitUntil([&] { return live->hasValue() && live->value().isEmpty(); }));
    await(backups->restore(file));
    EXPECT_TRUE(waitUntil([&] { return live->hasValue() && live->value().value(QStringLiteral("p-1")) == -9007199254740993; }));
}

TEST_F(RestoreTest, LiveTotalsFollowLaterWritesAndTheConnectionIsLeftAsItWas) {
    fillShop();
    const QByteArray file = exportNow();
    // Everything reported here belongs to the one connection, temporary triggers included, so no
    // other program could see a difference. A restore may change these for speed but has to put
    // each back.
    const auto connection = [&] {
        return run([](db::Session& s) {
            const auto one = [&](const char* sql, const char* column) {
                return s.queryOne(QString::fromLatin1(sql))->integer(QString::fromLatin1(column));
            };
            return QStringLiteral("cache %1, secure delete %2, foreign keys %3, touch triggers %4")
                .arg(one("PRAGMA cache_size", "cache_size"))
                .arg(one("PRAGMA secure_delete", "secure_delete"))
                .arg(one("PRAGMA foreign_keys", "foreign_keys"))
                .arg(one("SELECT count(*) AS n FROM sqlite_temp_master WHERE type = 'trigger'", "n"))
                .toStdString();
        });
    };
    const std::string before = connection();
    await(backups->restore(file));
    EXPECT_EQ(connection(), before);

    auto* live = db->watchStockLevels(nullptr);
    std::unique_ptr<QObject> owner(live);
    // Before the first result, and for a product without movements, the level counts as 0.
    const auto level = [&] { return live->hasValue() ? live->value().value(QStringLiteral("p-1"), 0) : 0; };
    int added = 0;
    // Each call adds 1000 to p-1 under a fresh id. Raw SQL tells live queries nothing, so the
    // change has to be announced by hand.
    const auto addMovement = [&] {
        ++added;
        run([&](db::Session& s) {
            s.execute(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                                     "VALUES (?, 1, 1, 'p-1', 1000, 'purchase')"),
                      {QStringLiteral("m-added-%1").arg(added)});
            s.announce({QStringLiteral("stock_movements")});
        });
    };

    // This second restore runs while a live query is watching, unlike the first, so it can show
    // whether later writes still reach the query.
    await(backups->restore(file));
    EXPECT_EQ(connection(), before);
    addMovement();
    // The restored total -9007199254740993 plus one movement gives -9007199254739993.
    EXPECT_TRUE(waitUntil([&] { return level() == -9007199254740993 + 1000; })) << level();

    // A restore that fails half-way through leaves all of it as it was too.
    const QByteArray twice = QByteArray(R"({"format":"vantrel-backup","tables":{"products":[)") +
                             R"({"id":"p","created_at":1,"updated_at":1,"name":"a"},)" +
                             R"({"id":"p","created_at":1,"updated_at":1,"name":"b"}]}})";
    // The header has neither schema nor time, which a restore accepts, so the failure comes from
    // the repeated id while rows are being written.
    EXPECT_THROW(await(backups->restore(twice)), db::SqliteException);
    EXPECT_EQ(connection(), before);
    addMovement();
    // 2000 and not 1000: the movement added before the failed restore was kept by the rollback,
    // and the new one still reaches the query.
    EXPECT_TRUE(waitUntil([&] { return level() == -9007199254740993 + 2000; })) << level();
}

TEST_F(RestoreTest, RowsOfMixedShapesArriveAllInFileOrder) {
    // Runs of rows naming different columns, none a whole number of the rows written together.
    QByteArray rows;
    QStringList expected;
    for (int i = 0; i < 150; ++i) {
        // Row 0 gets p-149 and row 149 gets p-000, so rows sorted by id anywhere on the way would
        // show up as reversed.
        const QString id = QStringLiteral("p-%1").arg(149 - i, 3, 10, QLatin1Char('0'));  // not in id order
        expected << id;
        if (i > 0) rows += ',';
        rows += QStringLiteral(R"({"id":"%1","created_at":%2,"updated_at":1,"name":"n%2")").arg(id).arg(i).toUtf8();
        // Prices come in runs of 7 rows out of 21 (7 to 13, 28 to 34 and so on) and barcodes in
        // runs of 11 out of 22, so the two overlap and give four different sets of columns.
        if ((i / 7) % 3 == 1) rows += QStringLiteral(R"(,"price":%1)").arg(i).toUtf8();
        if ((i / 11) % 2 == 1) rows += R"(,"barcode":"b)" + QByteArray::number(i) + '"';
        rows += '}';
    }
    await(backups->restore(R"({"format":"vantrel-backup","tables":{"products":[)" + rows + "]}}"));
    // Row ids grow as rows are inserted, so this order is the order of writing.
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM products ORDER BY rowid)")), expected.join(QLatin1Char(',')));
    // The totals catch a value that landed in the wrong row or column: seven runs of prices add up
    // to 3577, barcodes stand in 6 × 11 + 7 = 73 rows, and 0 to 149 add up to 11175. A missing
    // price counts as 0 and a missing barcode is NULL, which count() skips.
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*), sum(price), count(barcode), sum(created_at) FROM products")),
              QStringLiteral("150|3577|73|11175"));
}

TEST_F(RestoreTest, FilesThatAreNoBackupOfOursChangeNothing) {
    fillShop();
    const QString before = cliDump();
    const QByteArray encrypted = await(EncryptedBackup::encrypt(exportNow(), QStringLiteral("pw")));
#define T R"("created_at":1,"updated_at":1,)"  // the times every row must have
    // The name only labels failures. Some cases mark strict limits: 12.0 is no schema number, text
    // and numbers are not converted into each other, a row with no known column is refused
    // although unknown columns are skipped elsewhere, and the deep nesting must end in a refusal
    // and not in an exhausted stack.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"encrypted", encrypted},
        {"empty", QByteArray()},
        {"not UTF-8", backupWith(R"({"products":[{"id":"p",)" T R"("name":"\xff"}]})")},
        {"byte-order mark", "\xef\xbb\xbf" + backupWith("{}")},
        {"array", QByteArrayLiteral("[]")},
        {"other format", QByteArrayLiteral(R"({"format":"vantrel-backup-v2","tables":{}})")},
        {"no tables", QByteArrayLiteral(R"({"format":"vantrel-backup"})")},
        {"tables a list", QByteArrayLiteral(R"({"format":"vantrel-backup","tables":[]})")},
        {"schema a text", backupWith("{}", R"("schema":"12",)")},
        {"schema a real", backupWith("{}", R"("schema":12.0,)")},
        {"two tables members", QByteArrayLiteral(R"({"format":"vantrel-backup","tables":{},"tables":{}})")},
        {"a table twice", backupWith(R"({"users":[],"users":[]})")},
        {"table an object", backupWith(R"({"products":{"id":"p"}})")},
        {"row a list", backupWith(R"({"products":[["p","name"]]})")},
        {"row a number", backupWith(R"({"products":[1]})")},
        {"value an object", backupWith(R"({"products":[{"id":"p",)" T R"("name":{"ar":"x"}}]})")},
        {"text in a number", backupWith(R"({"products":[{"id":"p",)" T R"("name":"n","price":"12"}]})")},
        {"number in a text", backupWith(R"({"products":[{"id":7,)" T R"("name":"n"}]})")},
        {"null name", backupWith(R"({"products":[{"id":"p",)" T R"("name":null}]})")},
        {"no name", backupWith(R"({"products":[{)" T R"("id":"p"}]})")},
        {"no column at all", backupWith(R"({"products":[{"nom":"p"}]})")},
        {"column twice", backupWith(R"({"products":[{"id":"p",)" T R"("name":"a","name":"b"}]})")},
        {"trailing text", backupWith("{}") + "x"},
        {"deep nesting", backupWith(QByteArray(100000, '[') + QByteArray(100000, ']'))},
    };
#undef T
    for (const auto& [name, bytes] : cases) {
        // Caught by hand so that both the missing refusal and the wrong kind name their case;
        // another type of exception leaves the loop and fails the test.
        try {
            await(backups->restore(bytes));
            ADD_FAILURE() << name << ": restored";
        } catch (const BackupException& e) {
            EXPECT_EQ(e.kind(), BackupException::Kind::NotABackup) << name;
        }
    }
    // Checked once after the loop, so a change made by one of the cases would still show here.
    EXPECT_EQ(cliDump(), before);
    EXPECT_TRUE(docsFiles().isEmpty());
}

TEST_F(RestoreTest, TruncatedAndCorruptedCopiesOfARealBackupChangeNothing) {
    fillShop();
    const QByteArray good = exportNow();
    const QString before = cliDump();
    // The fixed seed gives the same damage on every run, so a failing case number can be
    // reproduced.
    QRandomGenerator random(20);
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes = good;
        if (i % 2 == 0) {
            // The new length is from 0 to one less than the full size, so at least one byte is
            // always missing.
            bytes.truncate(random.bounded(good.size()));
        } else {
            // The three positions may coincide and a byte may be replaced by itself, so a few of
            // these files can still be valid.
            for (int n = 0; n < 3; ++n) bytes[random.bounded(bytes.size())] = static_cast<char>(random.bounded(256));
        }
        try {
            await(backups->restore(bytes));
            // A change that still makes a valid backup (a digit changed, say) restores that
            // backup: the real data goes back for the next round.
            await(backups->restore(good));
        } catch (const BackupException&) {
            ++refused;
        } catch (const db::SqliteException&) {
            ++refused;  // a row the store refuses (a changed id now repeated): rolled back
        }
        // Checked in each round and fatal, because the next round would otherwise start from
        // damaged data and hide which case did it.
        ASSERT_EQ(tablesPart(exportNow()), tablesPart(good)) << "case " << i;
    }
    EXPECT_EQ(cliDump(), before);
    // Even if all 100 shortened files are refused, at least 51 of the 100 altered ones must be
    // too, so the test cannot pass by restoring most of them.
    EXPECT_GT(refused, 150);
}

TEST_F(RestoreTest, InspectTellsCompanyTimeAndRowsOfEveryTable) {
    // `inspect` is called without a service or store. It counts the entries of every list, known
    // table or not, whatever they are: 1 product, 0 settings and 3 in old_table, where [3] is one
    // entry, make 4.
    const BackupSummary s = await(BackupService::inspect(
        backupWith(R"({"products":[{"id":"p","created_at":1,"updated_at":1,"name":"n"}],"settings":[],"old_table":[1,2,[3]]})")));
    EXPECT_EQ(s.company, QStringLiteral("Old shop"));
    EXPECT_EQ(s.exportedAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
    EXPECT_EQ(s.rows, 4);

    fillShop();
    EXPECT_EQ(await(BackupService::inspect(exportNow())).rows, 11);
    const QByteArray noCompany = QByteArrayLiteral(R"({"format":"vantrel-backup","exported_at":"2025-01-02T03:04:05Z","company":null,"tables":{}})");
    // A null company is accepted and gives no value, unlike the number in the last case below.
    EXPECT_FALSE(await(BackupService::inspect(noCompany)).company.has_value());

    // A missing time, an unreadable time and a company that is no text make `inspect` fail, but as
    // a plain runtime error and not as "no backup". The BackupException clause comes first so that
    // the broader one cannot take its place.
    for (const QByteArray& odd : {QByteArrayLiteral(R"({"format":"vantrel-backup","tables":{}})"),
                                  QByteArrayLiteral(R"({"format":"vantrel-backup","exported_at":"yesterday","tables":{}})"),
                                  QByteArrayLiteral(R"({"format":"vantrel-backup","exported_at":"2025-01-02T03:04:05Z","company":1,"tables":{}})")}) {
        try {
            await(BackupService::inspect(odd));
            ADD_FAILURE() << odd.toStdString();
        } catch (const BackupException& e) {
            ADD_FAILURE() << "BackupException for " << odd.toStdString();
        } catch (const std::runtime_error&) {
        }
    }
}

}  // namespace
}  // namespace vantrel::test
