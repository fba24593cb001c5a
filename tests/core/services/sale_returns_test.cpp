// What came back of a sale is found through the sale's id on its credit notes, never its number:
// two sales of one number count their own returns and cancel on their own; a store upgraded
// from the previous version, or restored from its backup, finds the sale and the sold lines of
// the credit notes made before, so nothing they brought back can come back again; and the data
// check tells of returns that no longer fit their sale.
#include "document_fixture.h"
#include "support/older_credit_note.h"

#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/schema.h"
#include "core/services/backup_service.h"
#include "core/services/data_check.h"
#include "core/sync/sync_service.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <sqlite3.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class SaleReturns : public DocumentFixture {
protected:
    db::Document sell(const db::Product& p, int64_t price) {
        Sale sale;
        sale.allowWithoutStock = true;
        sale.cart = {CartLine{p, 1000, price, 0}};
        return await(shop->checkout(sale));
    }

    QString firstLine(const db::Document& d) { return await(docs->linesOf(d.id)).at(0).id; }

    CreditNote giveBackAll(const db::Document& d) {
        return await(docs->creditNoteForReturn(d.id, {{firstLine(d), 1000}}, QStringLiteral("cash"), std::nullopt));
    }
};

// Two PCs issued TK-…-0001 three times: each sale's return pays back what that sale was paid,
// and only the sale's own credit notes stop its cancel.
TEST_F(SaleReturns, SalesOfOneNumberCountOnlyTheirOwnReturns) {
    const db::Product p = product(QStringLiteral("Cup"), 11000);
    const db::Document other = sell(p, 11100);
    const db::Document mine = sell(p, 11000);
    const db::Document third = sell(p, 11200);
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET device_id = 'pc-b' WHERE id = ?"), {other.id});
        s.execute(QStringLiteral("UPDATE documents SET number = ? WHERE id IN (?, ?)"), {other.number, mine.id, third.id});
    });

    const CreditNote first = giveBackAll(other);
    EXPECT_EQ(first.paidBack, 11100);
    EXPECT_EQ(first.document.saleId, other.id);
    const CreditNote second = giveBackAll(mine);
    EXPECT_EQ(second.document.total, 11000);
    EXPECT_EQ(second.paidBack, 11000);
    EXPECT_EQ(second.document.saleId, mine.id);

    // The third sale has no return of its own: it cancels.
    EXPECT_EQ(failure([&] { await(docs->cancel(third.id, std::nullopt)); }), QStringLiteral("none"));
    // The second names its own credit note only.
    EXPECT_EQ(failure([&] { await(docs->cancel(mine.id, std::nullopt)); }),
              QStringLiteral("cancel its returns first: ") + second.document.number);
    EXPECT_EQ(await(docs->returnedQty(mine)), (QtyByProduct{{p.id, 1000}}));
}

// Two invoices of one number for one customer, both past due: a return of the first comes off
// what is left to pay on it alone.
TEST_F(SaleReturns, AReturnComesOffTheDuesOfItsOwnInvoiceOnly) {
    const QString client = party();
    const db::Product chair = product(QStringLiteral("Chair"), 50000, 10000);
    SaveOptions late;
    late.dueDate = clock->addDays(-10);
    const db::Document first = save(QStringLiteral("invoice"), {line(chair, 2000, 50000)}, client, late);
    const db::Document second = save(QStringLiteral("invoice"), {line(chair, 2000, 50000)}, client, late);
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET number = ?, device_id = 'pc-b' WHERE id = ?"),
                  {first.number, second.id});
    });
    await(docs->creditNoteForReturn(first.id, {{firstLine(first), 1000}}, QStringLiteral("cash"), std::nullopt));
    const auto left = [&](const db::Document& d) {
        return sync([&](db::Session& s) {
            const auto row = s.queryOne(QStringLiteral("SELECT left_to_pay FROM invoice_dues WHERE document_id = ?"), {d.id});
            return row ? row->integer(QStringLiteral("left_to_pay")) : int64_t{0};
        });
    };
    EXPECT_EQ(left(first), 50000);
    EXPECT_EQ(left(second), 100000);
}

// --- a store of the previous version ---------------------------------------------------------

// FA-2026-0001 (paid): "Installation etagere" 2 000 DA and 2 × "Huile 5 L" at 1 250 DA; the
// installation paid back by AV-2026-0004, which names the sale only by the number in its note.
// TK-2026-0007 (walk-in): the oil at 1 250 and again at 1 000 on a second line; the second line
// brought back by AV-2026-0005, whose line names the product only. Columns every version since
// the line links has, so the rows fit a file of the previous schema and a current one alike.
const char* const kExample = R"SQL(
INSERT INTO parties (id, created_at, updated_at, kind, name) VALUES ('pa-k', 1767261600, 1767261600, 'customer', 'Karim');
INSERT INTO products (id, created_at, updated_at, name, price, cost) VALUES ('pr-oil', 1767261600, 1767261600, 'Huile 5 L', 125000, 90000);
INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, party_id, date, status, subtotal, total)
  VALUES ('fa-1', 1767261600, 1767261600, 'pc-a', 'invoice', 'FA-2026-0001', 'pa-k', 1767261600, 'final', 450000, 450000),
         ('av-4', 1767348000, 1767348000, 'pc-a', 'credit_note', 'AV-2026-0004', 'pa-k', 1767348000, 'final', 200000, 200000),
         ('tk-7', 1767261700, 1767261700, 'pc-a', 'receipt', 'TK-2026-0007', NULL, 1767261700, 'final', 225000, 225000),
         ('av-5', 1767348100, 1767348100, 'pc-a', 'credit_note', 'AV-2026-0005', NULL, 1767348100, 'final', 100000, 100000);
UPDATE documents SET note = 'FA-2026-0001' WHERE id = 'av-4';
UPDATE documents SET note = 'TK-2026-0007' WHERE id = 'av-5';
INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, qty, unit_price, line_total, position)
  VALUES ('l-inst', 1767261600, 1767261600, 'fa-1', NULL, 'Installation etagere', 1000, 200000, 200000, 0),
         ('l-oil', 1767261600, 1767261600, 'fa-1', 'pr-oil', 'Huile 5 L', 2000, 125000, 250000, 1),
         ('l-av4', 1767348000, 1767348000, 'av-4', NULL, 'Installation etagere', 1000, 200000, 200000, 0),
         ('l-tk-a', 1767261700, 1767261700, 'tk-7', 'pr-oil', 'Huile 5 L', 1000, 125000, 125000, 0),
         ('l-tk-b', 1767261700, 1767261700, 'tk-7', 'pr-oil', 'Huile 5 L', 1000, 100000, 100000, 1),
         ('l-av5', 1767348100, 1767348100, 'av-5', 'pr-oil', 'Huile 5 L', 1000, 100000, 100000, 0);
INSERT INTO payments (id, created_at, updated_at, party_id, document_id, amount, direction, method, date)
  VALUES ('py-fa', 1767261600, 1767261600, 'pa-k', 'fa-1', 450000, 'in', 'cash', 1767261600),
         ('py-av4', 1767348000, 1767348000, 'pa-k', 'av-4', 200000, 'out', 'cash', 1767348000),
         ('py-tk', 1767261700, 1767261700, NULL, 'tk-7', 225000, 'in', 'cash', 1767261700),
         ('py-av5', 1767348100, 1767348100, NULL, 'av-5', 100000, 'out', 'cash', 1767348100);
)SQL";

void execRaw(const QString& path, const QString& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

QString fixture13() {
    QFile f(QStringLiteral(VANTREL_TEST_DATA "/schema/v13.sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// What the example's store answers once opened by this version: the links found, and the
// returns the service then allows and refuses.
void expectOldReturnsCountOnce(db::AppDatabase& store) {
    const auto link = [&](const QString& sql) {
        return await(store.run([sql](db::Session& s) { return s.queryOne(sql)->text(QStringLiteral("v")); }));
    };
    EXPECT_EQ(link(QStringLiteral("SELECT sale_id AS v FROM documents WHERE id = 'av-4'")), QStringLiteral("fa-1"));
    EXPECT_EQ(link(QStringLiteral("SELECT source_line_id AS v FROM document_lines WHERE id = 'l-av4'")),
              QStringLiteral("l-inst"));
    EXPECT_EQ(link(QStringLiteral("SELECT source_line_id AS v FROM document_lines WHERE id = 'l-av5'")),
              QStringLiteral("l-tk-b"));

    DocumentService docs(store, QStringLiteral("pc-a"));
    const auto failure = [&](const QString& sale, const QString& line, int64_t qty) {
        try {
            await(docs.creditNoteForReturn(sale, {{line, qty}}, QStringLiteral("cash"), std::nullopt));
            return QStringLiteral("none");
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        }
    };
    // The installation came back before: not again; the oil, which never came back, pays 2 500.
    EXPECT_EQ(failure(QStringLiteral("fa-1"), QStringLiteral("l-inst"), 1000), QStringLiteral("more than is left to return"));
    const CreditNote oil =
        await(docs.creditNoteForReturn(QStringLiteral("fa-1"), {{QStringLiteral("l-oil"), 2000}}, QStringLiteral("cash"),
                                       std::nullopt));
    EXPECT_EQ(oil.paidBack, 250000);
    EXPECT_EQ(oil.document.saleId, QStringLiteral("fa-1"));
    // The oil at 1 000 came back, the one at 1 250 did not.
    EXPECT_EQ(failure(QStringLiteral("tk-7"), QStringLiteral("l-tk-b"), 1000), QStringLiteral("more than is left to return"));
    EXPECT_EQ(failure(QStringLiteral("tk-7"), QStringLiteral("l-tk-a"), 1000), QStringLiteral("none"));
}

TEST_F(SaleReturns, AnUpgradedStoreLinksTheCreditNotesMadeBefore) {
    const QString schema13 = fixture13();
    ASSERT_FALSE(schema13.isEmpty());
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("old.sqlite"));
    execRaw(path, schema13);
    execRaw(path, QString::fromLatin1(kExample));

    db::AppDatabase store(QStringLiteral("old"), folder.path());
    EXPECT_EQ(await(store.run([](db::Session& s) {
                  return s.queryOne(QStringLiteral("PRAGMA user_version"))->integer(QStringLiteral("user_version"));
              })),
              db::kSchemaVersion);
    expectOldReturnsCountOnce(store);
}

TEST_F(SaleReturns, ABackupOfThePreviousVersionIsLinkedWhenRestored) {
    // The previous version's backup: its schema number, and documents without the sale's id.
    sync([](db::Session& s) {
        for (const QString& statement : QString::fromLatin1(kExample).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty()) s.execute(statement);
    });
    QByteArray bytes = await(BackupService(*db).exportBackup());
    const QByteArray current = "\"schema\":" + QByteArray::number(db::kSchemaVersion) + ",";
    ASSERT_TRUE(bytes.contains(current));
    bytes.replace(current, R"("schema":13,)");
    ASSERT_TRUE(bytes.contains(R"(,"sale_id":null)"));
    bytes.replace(R"(,"sale_id":null)", "");
    bytes.replace(R"(,"source_line_id":null)", "");

    QTemporaryDir folder;
    db::AppDatabase store(QStringLiteral("restored"), folder.path());
    await(BackupService(store, folder.path()).restore(bytes));
    expectOldReturnsCountOnce(store);
}

// Rows received from a PC of the previous version carry neither link: found as the upgrade finds
// them, whether the credit note or only its lines arrive.
TEST_F(SaleReturns, CreditNotesOfAnOlderPeerAreLinkedAsTheyArrive) {
    // The credit notes as that PC sends them: the columns it has, none of the links.
    QJsonArray records;
    sync([&](db::Session& s) {
        for (const QString& statement : QString::fromLatin1(kExample).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty()) s.execute(statement);
        for (const auto& [table, id] : std::vector<std::pair<QString, QString>>{{QStringLiteral("documents"), QStringLiteral("av-4")},
                                                                               {QStringLiteral("documents"), QStringLiteral("av-5")},
                                                                               {QStringLiteral("document_lines"), QStringLiteral("l-av4")},
                                                                               {QStringLiteral("document_lines"), QStringLiteral("l-av5")}}) {
            const db::ResultRow row = *s.queryOne(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
            records.append(olderPcRecord(table, row, {QStringLiteral("sale_id"), QStringLiteral("source_line_id")}));
        }
        s.execute(QStringLiteral("DELETE FROM payments WHERE id IN ('py-av4', 'py-av5')"));
        s.execute(QStringLiteral("DELETE FROM document_lines WHERE id IN ('l-av4', 'l-av5')"));
        s.execute(QStringLiteral("DELETE FROM documents WHERE id IN ('av-4', 'av-5')"));
    });
    sync::SyncService replication(*db);
    await(replication.ensureSetup());
    // AV-2026-0005 first without its line (another batch brings it).
    EXPECT_EQ(await(replication.apply(QJsonArray{records[0], records[1], records[2]}, false)), 0);
    EXPECT_EQ(await(replication.apply(QJsonArray{records[3]}, false)), 0);
    expectOldReturnsCountOnce(*db);
}

// --- the data check -------------------------------------------------------------------------

TEST_F(SaleReturns, TheDataCheckTellsOfReturnsBeyondTheirSale) {
    const db::Product p = product(QStringLiteral("Padlock"), 50000);
    const db::Document fine = sell(p, 50000);
    giveBackAll(fine);
    EXPECT_TRUE(await(BackupService(*db).check()).ok());

    // Cancelled on one PC while its return was made on another.
    const db::Document cancelled = sell(p, 50000);
    giveBackAll(cancelled);
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"), {cancelled.id});
    });
    // The same piece brought back on two PCs.
    const db::Document twice = sell(p, 50000);
    giveBackAll(twice);
    olderCreditNote(*docs, twice, {DocLine::returnOf(await(docs->linesOf(twice.id)).at(0), 1000)}, 50000);

    const HealthReport report = await(BackupService(*db).check());
    EXPECT_FALSE(report.ok());
    QStringList sales;
    for (const ReturnCase& c : report.returnCases) sales << c.saleNumber;
    EXPECT_EQ(sales, (QStringList{cancelled.number, twice.number}));
}

}  // namespace
