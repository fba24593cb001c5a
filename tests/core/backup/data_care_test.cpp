// The data check, repair and wipe on small fixtures.
#include "backup_fixture.h"

#include "core/money/stored_bound.h"

#include <algorithm>

namespace vantrel {

// Plants faulty rows in a small store and checks what the data check reports, what repair deletes
// and what a wipe leaves. The fixture's helpers insert documents, lines and products with chosen
// faults, then the tests compare the HealthReport with the exact names, counts or places expected.
// Some faults need SQLite's foreign keys switched off while the row goes in, and on again
// afterwards. This printer makes a failed comparison readable; GoogleTest finds it by
// argument-dependent lookup, so it has to stay in the namespace of HealthReport and outside the
// unnamed one.
void PrintTo(const HealthReport& r, std::ostream* os) {
    *os << "{orphanLines " << r.orphanLines << ", negativeStock [" << r.negativeStock.join(", ").toStdString()
        << "], totalMismatches [" << r.totalMismatches.join(", ").toStdString() << "], missingParty ["
        << r.missingParty.join(", ").toStdString() << "], storedValues [";
    // "beyond" marks a whole number outside the stored bound, "not whole" a value that is no
    // integer, such as 1.5 or "12x".
    for (const StoredValueFault& f : r.storedValues)
        *os << f.table.toStdString() << ' ' << f.row << ' ' << f.column.toStdString() << (f.beyondBound ? " beyond" : " not whole")
            << "; ";
    *os << "]}";
}

}  // namespace vantrel

namespace vantrel::test {
namespace {

class DataCareTest : public BackupFixture {
protected:
    // The number is "N-" plus the id, and reports name a document by that number: r101 shows up as
    // N-r101. `more` adds further columns, such as a stamp, a party or a deletion time.
    void document(const QString& id, const QString& kind, int64_t total, std::vector<std::pair<QString, db::SqlValue>> more = {}) {
        more.emplace_back(QStringLiteral("id"), id);
        more.emplace_back(QStringLiteral("kind"), kind);
        more.emplace_back(QStringLiteral("number"), QStringLiteral("N-") + id);
        more.emplace_back(QStringLiteral("date"), int64_t{1741334700});
        more.emplace_back(QStringLiteral("total"), total);
        insert(QStringLiteral("documents"), std::move(more));
    }
    // Quantity is fixed and the unit price equals the line total, so only `lineTotal` matters to
    // the sums.
    void line(const QString& id, const QString& documentId, int64_t lineTotal, bool deleted = false) {
        std::vector<std::pair<QString, db::SqlValue>> columns = {
            {"id", id}, {"document_id", documentId}, {"label", QStringLiteral("x")}, {"qty", int64_t{1000}},
            {"unit_price", lineTotal}, {"line_total", lineTotal}};
        if (deleted) columns.emplace_back(QStringLiteral("deleted_at"), int64_t{5});
        insert(QStringLiteral("document_lines"), std::move(columns));
    }
    // Stock is the sum of the movements, and an empty list leaves the product without any.
    // Movement ids count from 1, as in a-m1, which a test uses to delete one of them. Reports show
    // the name, "P a" for id a.
    void product(const QString& id, bool tracked, std::vector<int64_t> movements, bool deleted = false) {
        std::vector<std::pair<QString, db::SqlValue>> columns = {
            {"id", id}, {"name", QStringLiteral("P ") + id}, {"track_stock", int64_t{tracked ? 1 : 0}}};
        if (deleted) columns.emplace_back(QStringLiteral("deleted_at"), int64_t{5});
        insert(QStringLiteral("products"), std::move(columns));
        int n = 0;
        for (int64_t qty : movements)
            insert(QStringLiteral("stock_movements"), {{"id", id + QStringLiteral("-m%1").arg(++n)}, {"product_id", id},
                                                       {"qty", qty}, {"kind", QStringLiteral("adjust")}});
    }
    HealthReport check() { return await(backups->check()); }
};

TEST_F(DataCareTest, AConsistentStoreIsOk) {
    fillShop();
    // fillShop's only movement is hugely negative; a positive quantity keeps it out of the
    // negative stock list.
    exec(QStringLiteral("UPDATE stock_movements SET qty = 1000"));
    const HealthReport r = check();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r, HealthReport{});
}

TEST_F(DataCareTest, ReceiptsOffByMoreThanOneUnitAreListed) {
    // total − stamp + discount against the lines that are not deleted.
    document(QStringLiteral("r100"), QStringLiteral("receipt"), 10100);
    // 10100 − 10000 = 100, exactly one unit, which is still tolerated.
    line(QStringLiteral("l1"), QStringLiteral("r100"), 10000);
    document(QStringLiteral("r101"), QStringLiteral("receipt"), 9899);
    // 10000 − 9899 = 101, just over one unit, so this is the one receipt listed.
    line(QStringLiteral("l2"), QStringLiteral("r101"), 10000);
    document(QStringLiteral("rstamp"), QStringLiteral("receipt"), 10150, {{"stamp", int64_t{100}}, {"discount", int64_t{50}}});
    // 10150 − 100 + 50 = 10100, equal to the line.
    line(QStringLiteral("l3"), QStringLiteral("rstamp"), 10100);
    document(QStringLiteral("rdel"), QStringLiteral("receipt"), 5000);
    line(QStringLiteral("l4"), QStringLiteral("rdel"), 5000);
    line(QStringLiteral("l5"), QStringLiteral("rdel"), 3000, true);  // a deleted line does not count
    document(QStringLiteral("rcancel"), QStringLiteral("receipt"), 1, {{"status", QStringLiteral("cancelled")}});
    // Off by 9999, yet a cancelled receipt is not compared.
    line(QStringLiteral("l6"), QStringLiteral("rcancel"), 10000);
    // A receipt without any lines is not reported as a mismatch.
    document(QStringLiteral("rnolines"), QStringLiteral("receipt"), 10000);
    // Only receipts are compared, so the same gap on an invoice is not listed here.
    document(QStringLiteral("inv"), QStringLiteral("invoice"), 1, {{"party_id", db::SqlValue{}}});
    line(QStringLiteral("l7"), QStringLiteral("inv"), 10000);
    // A soft-deleted receipt is left out as well.
    document(QStringLiteral("rgone"), QStringLiteral("receipt"), 1, {{"deleted_at", int64_t{5}}});
    line(QStringLiteral("l8"), QStringLiteral("rgone"), 10000);

    const HealthReport r = check();
    EXPECT_EQ(r.totalMismatches, QStringList{QStringLiteral("N-r101")});
    EXPECT_EQ(r.orphanLines, 0);  // a soft-deleted document is still there
}

TEST_F(DataCareTest, NegativeStockOfLiveTrackedProductsOnly) {
    // Sums to −2000, and to −3000 once its first movement is deleted below.
    product(QStringLiteral("a"), true, {1000, -3000});
    // Below zero, but its stock is not tracked; the next product is tracked but deleted.
    product(QStringLiteral("b"), false, {-1000});
    product(QStringLiteral("c"), true, {-1000}, true);
    product(QStringLiteral("d"), true, {});
    // Zero is not negative, and neither is a product with no movements.
    product(QStringLiteral("e"), true, {0});
    exec(QStringLiteral("UPDATE stock_movements SET deleted_at = 5 WHERE id = 'a-m1'"));
    product(QStringLiteral("f"), true, {500});
    EXPECT_EQ(check().negativeStock, QStringList{QStringLiteral("P a")});
}

TEST_F(DataCareTest, InvoicesAndPurchasesWithoutAnExistingPartyAreListed) {
    insert(QStringLiteral("parties"), {{"id", QStringLiteral("gone")}, {"kind", QStringLiteral("customer")},
                                       {"name", QStringLiteral("Old")}, {"deleted_at", int64_t{5}}});
    document(QStringLiteral("i1"), QStringLiteral("invoice"), 0, {{"party_id", QStringLiteral("gone")}});  // soft-deleted party: there
    document(QStringLiteral("i2"), QStringLiteral("invoice"), 0);
    document(QStringLiteral("p1"), QStringLiteral("purchase"), 0);
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    document(QStringLiteral("p2"), QStringLiteral("purchase"), 0, {{"party_id", QStringLiteral("never-was")}});
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A receipt may go without a party, and a deleted invoice is not looked at.
    document(QStringLiteral("r1"), QStringLiteral("receipt"), 0);
    document(QStringLiteral("i3"), QStringLiteral("invoice"), 0, {{"deleted_at", int64_t{5}}});
    QStringList missing = check().missingParty;
    // Sorted because the order of the report is not what is tested here.
    missing.sort();
    EXPECT_EQ(missing, (QStringList{QStringLiteral("N-i2"), QStringLiteral("N-p1"), QStringLiteral("N-p2")}));
}

// Fault: a receipt whose amounts were beyond the bound stopped every backup while "Check the data"
// said "Everything is consistent". The check lists each value no backup can carry with the place
// the backup's refusal names it by.
TEST_F(DataCareTest, ValuesNoBackupCanCarryAreListedWithTheirPlace) {
    dropStoredBoundGuard(*db);  // as an earlier program left them
    document(QStringLiteral("r1"), QStringLiteral("receipt"), 60000);
    // One past the bound in both directions: the total above it, the subtotal below it.
    document(QStringLiteral("r2"), QStringLiteral("receipt"), kMaxStoredMagnitude + 1,
             {{"subtotal", int64_t{-kMaxStoredMagnitude - 1}}});
    // Exactly at the bound, which is still accepted.
    document(QStringLiteral("r3"), QStringLiteral("receipt"), kMaxStoredMagnitude);
    // SQLite keeps text that is not a number, and a fraction, as they are even in an integer
    // column, so both values reach the check unchanged.
    insert(QStringLiteral("payments"), {{"id", QStringLiteral("pay-1")}, {"amount", QStringLiteral("12x")}, {"date", int64_t{1}}});
    insert(QStringLiteral("products"), {{"id", QStringLiteral("p-1")}, {"name", QStringLiteral("P")}, {"price", 1.5}});
    const HealthReport r = check();
    EXPECT_FALSE(r.ok());
    // Order counts in this comparison: products, documents, then payments, with subtotal before
    // total. Rows are numbered within their table from 1, so r2, the second document inserted, is
    // row 2.
    EXPECT_EQ(r.storedValues, (std::vector<StoredValueFault>{{QStringLiteral("products"), 1, QStringLiteral("price"), false},
                                                             {QStringLiteral("documents"), 2, QStringLiteral("subtotal"), true},
                                                             {QStringLiteral("documents"), 2, QStringLiteral("total"), true},
                                                             {QStringLiteral("payments"), 1, QStringLiteral("amount"), false}}));
    // The backup stops at one of them, named alike.
    try {
        await(backups->exportBackup());
        ADD_FAILURE() << "a backup was saved";
    } catch (const BackupDataException& e) {
        // The last field only fills the struct; the search below compares table, row and column.
        const StoredValueFault named{e.table(), e.row(), e.column(), true};
        EXPECT_TRUE(std::any_of(r.storedValues.begin(), r.storedValues.end(), [&](const StoredValueFault& f) {
            return f.table == named.table && f.row == named.row && f.column == named.column;
        })) << e.what();
    }
    // Once corrected, the check is clean and the backup is saved.
    exec(QStringLiteral("UPDATE documents SET subtotal = 0, total = 100 WHERE id = 'r2'"));
    exec(QStringLiteral("UPDATE payments SET amount = 1200"));
    exec(QStringLiteral("UPDATE products SET price = 150"));
    // None of the three receipts has lines, so their totals cause no mismatch either.
    EXPECT_EQ(check(), HealthReport{});
    EXPECT_NO_THROW(await(backups->exportBackup()));
}

TEST_F(DataCareTest, RepairRemovesLinesWithoutTheirDocumentRowOnly) {
    fillShop();
    exec(QStringLiteral("UPDATE stock_movements SET qty = 1000"));
    // The result is the number of lines removed, zero on a consistent store.
    EXPECT_EQ(await(backups->repair()), 0);
    document(QStringLiteral("soft"), QStringLiteral("receipt"), 100, {{"deleted_at", int64_t{5}}});
    // Its document is soft-deleted but the row exists, so repair must keep this line.
    line(QStringLiteral("kept"), QStringLiteral("soft"), 100);
    // With foreign keys on, lines naming a document that does not exist could not be inserted.
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    line(QStringLiteral("o1"), QStringLiteral("missing"), 100);
    line(QStringLiteral("o2"), QStringLiteral("missing"), 100, true);  // an orphan also when deleted itself
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));

    EXPECT_EQ(check().orphanLines, 2);
    EXPECT_FALSE(check().ok());
    EXPECT_EQ(await(backups->repair()), 2);
    // Read from the store file with the sqlite3 tool, so the result does not rest on the program's
    // own queries. fillShop's l-1 stays too.
    EXPECT_EQ(cli(QStringLiteral("SELECT id FROM document_lines ORDER BY id")), QStringLiteral("kept\nl-1"));
    EXPECT_TRUE(check().ok());
}

TEST_F(DataCareTest, WipeKeepsOnlyTheDeviceIdAndTheLanguage) {
    fillShop();
    setSetting(QStringLiteral("device_id"), QStringLiteral("pc-1"));
    setSetting(QStringLiteral("sync_role"), QStringLiteral("main"));
    // The test makes this table itself; the wipe goes by the program's list of store tables and
    // must pass it over.
    exec(QStringLiteral("CREATE TABLE sync_log (seq INTEGER PRIMARY KEY, tbl TEXT)"));
    exec(QStringLiteral("INSERT INTO sync_log (tbl) VALUES ('products')"));
    await(backups->wipe());
    // The company name and sync_role are gone, while the language is still the "ar" that fillShop
    // set.
    EXPECT_EQ(cli(QStringLiteral("SELECT key || '=' || value FROM settings ORDER BY key")),
              QStringLiteral("device_id=pc-1\nlang=ar"));
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM sequences")), QStringLiteral("0"));
    for (const db::TableSpec* t : db::AppDatabase::allTables()) {
        // Settings is skipped because the two kept rows are still there.
        if (t->name == QLatin1String("settings")) continue;
        EXPECT_EQ(count(t->name), 0) << t->name.toStdString();
    }
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM sync_log")), QStringLiteral("1"));  // outside the store tables

    // With neither key present, a second wipe must not write empty or default rows for them.
    exec(QStringLiteral("DELETE FROM settings"));
    await(backups->wipe());
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM settings")), QStringLiteral("0"));  // absent stays absent
}

}  // namespace
}  // namespace vantrel::test
