/*
 * Pins down the declared tables as a whole: their order, columns, references, defaults, length
 * bounds and key constants. Most tests walk the table specs and compare them with expected values
 * written out here, so a schema change has to be repeated in these lists and totals. Small helpers
 * turn a spec or a set of column values into lists of names that can be compared at once. The last
 * tests open real stores, some on a pinned clock, to see that defaults and ids arrive in rows and
 * that a new file matches the specs when another SQLite client reads it.
 */
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/ids.h"
#include "core/db/report_sums.h"
#include "core/db/table_sql.h"
#include "core/db/tables/all_tables.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace vantrel::db;

namespace {

// Keeps the order of allTableSpecs(), which is itself under test.
QStringList tableNames() {
    QStringList out;
    for (const TableSpec* t : allTableSpecs()) out << t->name;
    return out;
}

// Field names whose column NOT NULL has neither default: what an insert must give.
QStringList requiredFields(const TableSpec& t) {
    QStringList out;
    for (const ColumnSpec& c : t.columns)
        if (c.requiredOnInsert()) out << c.fieldName;
    return out;
}

// The table's own columns (after the common six) that carry a default or a length bound,
// in one line each: "unit='pcs'", "date=now", "name<=120".
QStringList ownRules(const TableSpec& t) {
    QStringList out;
    // The version column marks a table that begins with the six common columns. Settings and
    // sequences have none, so their listing starts at column 0.
    const bool sync = t.hasColumn(QStringLiteral("version"));
    for (size_t i = sync ? 6 : 0; i < t.columns.size(); ++i) {
        const ColumnSpec& c = t.columns[i];
        // The default appears as its SQL text, so a text default keeps its quotes: unit='pcs' but
        // price=0. A column with several rules lists them as default, now, bound, and the expected
        // lists must follow that order.
        if (c.opts.schemaDefault) out << c.sqlName + QLatin1Char('=') + QString::fromUtf8(c.opts.schemaDefault);
        if (c.opts.onInsert == OnInsert::NowUtc) out << c.sqlName + QStringLiteral("=now");
        if (c.opts.maxLength > 0) out << c.sqlName + QStringLiteral("<=") + QString::number(c.opts.maxLength);
    }
    return out;
}

// Value i belongs to column i. An empty entry, or one past the end of v, counts as absent, while a
// null that was given counts as present.
QStringList presentFields(const TableSpec& t, const ColumnValues& v) {
    QStringList out;
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (i < v.size() && v[i]) out << t.columns[i].fieldName;
    return out;
}

// Returns the refused fields in the order they were reported; an empty list means the write was
// accepted. Exceptions of other types are not caught.
QStringList failingFields(const TableSpec& t, const ColumnValues& v, bool forInsert) {
    try {
        validateWrite(t, v, forInsert, QString());
    } catch (const InvalidDataException& e) {
        QStringList out;
        for (const auto& f : e.failures()) out << f.field;
        return out;
    }
    return {};
}

// The row and partial-write type names as their text forms give them.
struct TypeNames {
    const TableSpec* spec;
    QString rowText;
    QString companionText;
};
// The texts come from default-constructed values, so only the type name before the parenthesis is
// of use in them.
template <class T>
TypeNames typeNames() {
    return {&T::spec(), typename T::RowType{}.toString(), typename T::CompanionType{}.toString()};
}

// A whole second, so it comes back unchanged from a store that keeps times in seconds.
const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1740824130, Qt::UTC);

}  // namespace

TEST(Tables, StoreOrderCountsAndEveryReferencePointsBackwards) {
    // The order matters as well as the names: tables are created and restored in this sequence, so
    // a new table must come after those it references.
    EXPECT_EQ(tableNames(),
              (QStringList{"users", "settings", "sequences", "audit_log", "categories", "products", "stock_movements",
                           "parties", "documents", "document_lines", "payments", "batches", "dining_tables", "orders",
                           "order_items", "jobs", "cash_sessions", "cash_movements", "expenses", "vouchers",
                           "product_barcodes", "price_history", "money_accounts", "money_transfers", "employees",
                           "job_parts", "reservations", "attendance", "bill_items"}));
    int columns = 0, references = 0, booleans = 0;
    // Holds the tables already passed. A table's own name is added only after its columns are
    // checked, so a reference to itself would fail here too.
    QSet<QString> earlier;
    QStringList refs;
    for (const TableSpec* t : allTableSpecs()) {
        columns += static_cast<int>(t->columns.size());
        for (const ColumnSpec& c : t->columns) {
            if (c.opts.references) {
                ++references;
                refs << t->name + QLatin1Char('.') + c.sqlName + QStringLiteral("->") + QString::fromUtf8(c.opts.references);
                // Creating and restoring in store order never meets a table that is not there yet.
                EXPECT_TRUE(earlier.contains(QString::fromUtf8(c.opts.references))) << refs.last().toStdString();
                // Referenced ids are UUID texts, so the referring column has to be a text column
                // as well.
                EXPECT_EQ(c.kind, ColumnKind::Text);
            }
            if (c.kind == ColumnKind::Boolean) {
                ++booleans;
                // Booleans are stored as integers, and this clause is what keeps other numbers out
                // of the column.
                EXPECT_TRUE(columnSql(c).endsWith(QStringLiteral(" CHECK (\"") + c.sqlName + QStringLiteral("\" IN (0, 1))")));
            }
        }
        earlier.insert(t->name);
    }
    // The totals cover all tables together, so adding a column or a reference anywhere changes
    // them. The test that reads a new store file repeats the same figures.
    EXPECT_EQ(columns, 365);
    EXPECT_EQ(references, 25) << refs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(booleans, 6);
    // Nothing references users or money_accounts: those ids are plain text elsewhere.
    EXPECT_FALSE(refs.join(QLatin1Char(' ')).contains(QStringLiteral("->users")));
    EXPECT_FALSE(refs.join(QLatin1Char(' ')).contains(QStringLiteral("->money_accounts")));
}

TEST(Tables, AllButSettingsAndSequencesBeginWithTheCommonColumnsKeyedById) {
    const QStringList common{"id", "created_at", "updated_at", "deleted_at", "device_id", "version"};
    for (const TableSpec* t : allTableSpecs()) {
        // These two have keys of their own, a setting's key and a series with its year, and carry
        // no id or version.
        if (t->name == QStringLiteral("settings") || t->name == QStringLiteral("sequences")) continue;
        QStringList first;
        for (size_t i = 0; i < 6 && i < t->columns.size(); ++i) first << t->columns[i].sqlName;
        EXPECT_EQ(first, common) << t->name.toStdString();
        // The key is a list of column positions, so {0} means the first column, id.
        EXPECT_EQ(t->key, std::vector<int>{0}) << t->name.toStdString();
        QSet<QString> names;
        for (const ColumnSpec& c : t->columns) names.insert(c.sqlName);
        // Equal names collapse in the set, so a smaller set would mean that a column was declared
        // twice.
        EXPECT_EQ(names.size(), static_cast<qsizetype>(t->columns.size())) << t->name.toStdString();
    }
}

TEST(Tables, ProductsCreateTableText) {
    // Compared as a whole, so the column order, the quoting and the place of each clause are all
    // fixed. The test on a new store file looks for this same text in the file.
    EXPECT_EQ(
        createTableSql(ProductsTable::spec()),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"products\" (\"id\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL, "
            "\"updated_at\" INTEGER NOT NULL, \"deleted_at\" INTEGER NULL, \"device_id\" TEXT NOT NULL DEFAULT '', "
            "\"version\" INTEGER NOT NULL DEFAULT 1, \"name\" TEXT NOT NULL, \"barcode\" TEXT NULL, \"sku\" TEXT NULL, "
            "\"category_id\" TEXT NULL REFERENCES categories (id), \"unit\" TEXT NOT NULL DEFAULT 'pcs', "
            "\"price\" INTEGER NOT NULL DEFAULT 0, \"price2\" INTEGER NOT NULL DEFAULT 0, "
            "\"price3\" INTEGER NOT NULL DEFAULT 0, \"cost\" INTEGER NOT NULL DEFAULT 0, "
            "\"tax_rate\" INTEGER NOT NULL DEFAULT 0, \"min_stock\" INTEGER NOT NULL DEFAULT 0, "
            "\"track_stock\" INTEGER NOT NULL DEFAULT 1 CHECK (\"track_stock\" IN (0, 1)), "
            "\"quick\" INTEGER NOT NULL DEFAULT 0 CHECK (\"quick\" IN (0, 1)), \"note\" TEXT NULL, "
            "\"location\" TEXT NULL, \"active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"active\" IN (0, 1)), "
            "\"image\" TEXT NULL, PRIMARY KEY (\"id\"));"));
    EXPECT_EQ(columnSql(*CategoriesTable::spec().column(QStringLiteral("color"))),
              QStringLiteral("\"color\" INTEGER NOT NULL DEFAULT 4284189695"));
    // The value is above 2147483647, so a signed 32-bit integer could not hold it.
    EXPECT_EQ(categoryColors::defaultColor, 4284189695);
    // Index 6 comes round to the color of index 0, so seeding more categories than there are
    // colors still gives each one a color.
    EXPECT_EQ(categoryColors::seedColor(6), categoryColors::seedColor(0));
}

// One case per table: the type names, what an insert must give (and that `insert` gives
// exactly that), and every default and bound of the table's own columns.
TEST(Tables, RequiredColumnsDefaultsAndBoundsPerTable) {
    // What one table is expected to show. required uses field names such as pinHash, while rules
    // uses column names such as price_level, because the helpers that build the two lists differ
    // in the same way.
    struct Case {
        TypeNames types;
        QString row;
        QString companion;
        QStringList required;
        QStringList rules;
        // A function and not a ready value, so the column values are built only when the loop
        // reaches the table. The lambdas refer to s, which has to outlive the list.
        std::function<ColumnValues()> minimal;
    };
    const QString s = QStringLiteral("x");
    const std::vector<Case> cases = {
        {typeNames<UsersTable>(), "User", "UsersCompanion", {"name", "pinHash"},
         {"name<=80", "role='cashier'", "active=1"}, [&] { return UsersCompanion::insert(s, s).columnValues(); }},
        {typeNames<SettingsTable>(), "Setting", "SettingsCompanion", {"key", "value"}, {"updated_at=now"},
         [&] { return SettingsCompanion::insert(s, s).columnValues(); }},
        {typeNames<SequencesTable>(), "Sequence", "SequencesCompanion", {"series", "year"}, {"next=1"},
         [&] { return SequencesCompanion::insert(s, 2025).columnValues(); }},
        {typeNames<AuditLogTable>(), "AuditLogData", "AuditLogCompanion", {"entity", "entityId", "action"}, {},
         [&] { return AuditLogCompanion::insert(s, s, s).columnValues(); }},
        {typeNames<CategoriesTable>(), "ProductCategory", "CategoriesCompanion", {"name"},
         {"name<=80", "color=4284189695"}, [&] { return CategoriesCompanion::insert(s).columnValues(); }},
        {typeNames<ProductsTable>(), "Product", "ProductsCompanion", {"name"},
         {"name<=120", "unit='pcs'", "price=0", "price2=0", "price3=0", "cost=0", "tax_rate=0", "min_stock=0",
          "track_stock=1", "quick=0", "active=1"},
         [&] { return ProductsCompanion::insert(s).columnValues(); }},
        {typeNames<StockMovementsTable>(), "StockMovement", "StockMovementsCompanion",
         {"productId", "qty", "kind"}, {},
         [&] { return StockMovementsCompanion::insert(s, -2000, movementKinds::sale).columnValues(); }},
        {typeNames<PartiesTable>(), "Party", "PartiesCompanion", {"kind", "name"},
         {"name<=120", "opening_balance=0", "credit_limit=0", "price_level=1"},
         [&] { return PartiesCompanion::insert(partyKinds::customer, s).columnValues(); }},
        {typeNames<DocumentsTable>(), "Document", "DocumentsCompanion", {"kind", "number"},
         {"date=now", "status='final'", "subtotal=0", "tax=0", "stamp=0", "discount=0", "total=0"},
         [&] { return DocumentsCompanion::insert(documentKinds::invoice, s).columnValues(); }},
        {typeNames<DocumentLinesTable>(), "DocumentLine", "DocumentLinesCompanion",
         {"documentId", "label", "qty", "unitPrice", "lineTotal"}, {"tax_rate=0", "discount=0", "position=0"},
         [&] { return DocumentLinesCompanion::insert(s, s, 1000, 500, 500).columnValues(); }},
        {typeNames<PaymentsTable>(), "Payment", "PaymentsCompanion", {"amount"},
         {"direction='in'", "method='cash'", "date=now", "cleared=1"},
         [&] { return PaymentsCompanion::insert(100).columnValues(); }},
        {typeNames<BatchesTable>(), "StockBatch", "BatchesCompanion", {"productId", "batchNo", "expiry", "qty"},
         {"batch_no<=60"}, [&] { return BatchesCompanion::insert(s, s, kAt, 1000).columnValues(); }},
        {typeNames<DiningTablesTable>(), "DiningTable", "DiningTablesCompanion", {"name"},
         {"name<=40", "seats=4", "position=0"}, [&] { return DiningTablesCompanion::insert(s).columnValues(); }},
        {typeNames<OrdersTable>(), "Order", "OrdersCompanion", {},
         {"status='open'", "guests=0", "kind='dine'", "delivery_fee=0"},
         [&] { return OrdersCompanion::insert().columnValues(); }},
        {typeNames<OrderItemsTable>(), "OrderItem", "OrderItemsCompanion",
         {"orderId", "productId", "label", "qty", "unitPrice"}, {"status='new'", "paid_qty=0"},
         [&] { return OrderItemsCompanion::insert(s, s, s, 1000, 250).columnValues(); }},
        {typeNames<JobsTable>(), "Job", "JobsCompanion", {"number", "partyId", "device", "issue"},
         {"device<=120", "status='received'", "estimate=0", "deposit=0", "warranty_days=90"},
         [&] { return JobsCompanion::insert(s, s, s, s).columnValues(); }},
        {typeNames<CashSessionsTable>(), "CashSession", "CashSessionsCompanion", {},
         {"opened_at=now", "opening_float=0"}, [&] { return CashSessionsCompanion::insert().columnValues(); }},
        {typeNames<CashMovementsTable>(), "CashMovement", "CashMovementsCompanion", {"amount", "direction"},
         {"kind='deposit'"}, [&] { return CashMovementsCompanion::insert(100, cashDirections::in).columnValues(); }},
        {typeNames<ExpensesTable>(), "Expense", "ExpensesCompanion", {"category", "amount"},
         {"date=now", "method='cash'"},
         [&] { return ExpensesCompanion::insert(expenseCategories::rent, 100).columnValues(); }},
        {typeNames<VouchersTable>(), "Voucher", "VouchersCompanion", {"code", "amount", "balance"},
         {"kind='gift'"}, [&] { return VouchersCompanion::insert(s, 100, 100).columnValues(); }},
        {typeNames<ProductBarcodesTable>(), "ProductBarcode", "ProductBarcodesCompanion", {"productId", "code"},
         {}, [&] { return ProductBarcodesCompanion::insert(s, s).columnValues(); }},
        {typeNames<PriceHistoryTable>(), "PriceHistoryData", "PriceHistoryCompanion",
         {"productId", "oldPrice", "newPrice", "oldCost", "newCost"}, {},
         [&] { return PriceHistoryCompanion::insert(s, 1, 2, 3, 4).columnValues(); }},
        {typeNames<MoneyAccountsTable>(), "MoneyAccount", "MoneyAccountsCompanion", {"name", "kind"},
         {"methods=''", "opening_balance=0"},
         [&] { return MoneyAccountsCompanion::insert(s, accountKinds::bank).columnValues(); }},
        {typeNames<MoneyTransfersTable>(), "MoneyTransfer", "MoneyTransfersCompanion", {"amount"}, {"date=now"},
         [&] { return MoneyTransfersCompanion::insert(100).columnValues(); }},
        {typeNames<EmployeesTable>(), "Employee", "EmployeesCompanion", {"name"},
         {"salary=0", "active=1", "pay_type='month'", "rate=0"},
         [&] { return EmployeesCompanion::insert(s).columnValues(); }},
        {typeNames<JobPartsTable>(), "JobPart", "JobPartsCompanion", {"jobId", "label", "qty", "unitPrice"}, {},
         [&] { return JobPartsCompanion::insert(s, s, 1000, 100).columnValues(); }},
        {typeNames<ReservationsTable>(), "Reservation", "ReservationsCompanion", {"name", "at"},
         {"guests=2", "status='booked'"}, [&] { return ReservationsCompanion::insert(s, kAt).columnValues(); }},
        {typeNames<AttendanceTable>(), "AttendanceData", "AttendanceCompanion", {"employeeId", "clockIn"}, {},
         [&] { return AttendanceCompanion::insert(s, kAt).columnValues(); }},
        {typeNames<BillItemsTable>(), "BillItem", "BillItemsCompanion",
         {"orderId", "orderItemId", "documentId", "qty", "orderedQty"}, {},
         [&] { return BillItemsCompanion::insert(s, s, s, 1000, 2000).columnValues(); }},
    };
    // A table without a case stops the test here, before the loop uses the same index in both
    // lists.
    ASSERT_EQ(cases.size(), allTableSpecs().size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        const TableSpec& t = *k.types.spec;
        SCOPED_TRACE(t.name.toStdString());
        // Compares addresses: spec() must return the very object in the list, and the cases must
        // stand in store order.
        EXPECT_EQ(&t, allTableSpecs()[i]);
        EXPECT_EQ(requiredFields(t), k.required);
        EXPECT_EQ(ownRules(t), k.rules);
        // `insert(required…)` sets exactly the required columns, and that is a valid insert.
        const ColumnValues minimal = k.minimal();
        // Fails if insert leaves out a required field, and also if it sets one that should be left
        // to a default.
        EXPECT_EQ(presentFields(t, minimal), k.required);
        EXPECT_TRUE(failingFields(t, minimal, true).isEmpty());
        // With nothing given, every required column is reported, in column order; an update may omit them.
        const ColumnValues none(t.columns.size());
        // One validation reports all the missing fields together instead of stopping at the first.
        EXPECT_EQ(failingFields(t, none, true), k.required);
        EXPECT_TRUE(failingFields(t, none, false).isEmpty());
        // Bounded texts: 1 and the maximum pass, 0 and one more fail, on insert and update alike.
        for (const ColumnSpec& c : t.columns) {
            // A maxLength of 0 means that the column has no bound, so even an empty text is not
            // tested there.
            if (c.opts.maxLength == 0) continue;
            const auto col = static_cast<size_t>(t.indexOf(c.sqlName));
            // For name<=80 this tries the lengths 1 and 80, which pass, and 0 and 81, which are
            // refused.
            for (const auto& [len, ok] : {std::pair{1, true}, std::pair{c.opts.maxLength, true},
                                          std::pair{0, false}, std::pair{c.opts.maxLength + 1, false}}) {
                // Starts from the valid minimal insert and replaces one value, so a refusal can
                // only come from the bounded column.
                ColumnValues v = minimal;
                // The letter is one UTF-16 unit but two bytes in UTF-8. A bound counted in bytes
                // would refuse 80 of them, which make 160 bytes.
                v[col] = SqlValue{QString(len, QChar(0x0628))};
                EXPECT_EQ(failingFields(t, v, true).isEmpty(), ok) << c.sqlName.toStdString() << " " << len;
                // The update carries this column alone, which shows that the bound is checked even
                // when nothing else is given.
                ColumnValues u(t.columns.size());
                u[col] = v[col];
                EXPECT_EQ(failingFields(t, u, false).isEmpty(), ok) << c.sqlName.toStdString() << " " << len;
            }
        }
        // The parenthesis makes the whole name count: without it, "OrderItem(" would also pass as
        // a text starting with "Order".
        EXPECT_TRUE(k.types.rowText.startsWith(k.row + QLatin1Char('('))) << k.types.rowText.toStdString();
        EXPECT_TRUE(k.types.companionText.startsWith(k.companion + QLatin1Char('(')));
    }
}

// The key constants that a column defaults to must be the default's own text, or a service
// writing the constant and a row taking the default would disagree.
TEST(TableKeys, SchemaDefaultsAreTheNamedKeys) {
    // A column and the key constant its default must spell. Only text keys fit here, as the
    // comparison quotes them; the two numeric defaults are checked after the loop.
    struct Case {
        const TableSpec& table;
        const char* column;
        QString key;
    };
    const Case cases[] = {
        {UsersTable::spec(), "role", roles::cashier},
        {ProductsTable::spec(), "unit", units::pcs},
        {DocumentsTable::spec(), "status", documentStatuses::final},
        {PaymentsTable::spec(), "direction", paymentDirections::in},
        {PaymentsTable::spec(), "method", paymentMethods::cash},
        {VouchersTable::spec(), "kind", voucherKinds::gift},
        {CashMovementsTable::spec(), "kind", cashMovementKinds::deposit},
        {ExpensesTable::spec(), "method", paymentMethods::cash},
        {OrdersTable::spec(), "status", orderStatuses::open},
        {OrdersTable::spec(), "kind", orderKinds::dine},
        {OrderItemsTable::spec(), "status", orderItemStatuses::new_},
        {ReservationsTable::spec(), "status", reservationStatuses::booked},
        {JobsTable::spec(), "status", jobStatuses::received},
        {EmployeesTable::spec(), "pay_type", payTypes::month},
    };
    for (const Case& k : cases) {
        const ColumnSpec* c = k.table.column(QString::fromLatin1(k.column));
        ASSERT_NE(c, nullptr) << k.column;
        // sqlLiteral puts the key in SQL quotes, so cashier is compared as 'cashier', the form in
        // which the spec holds its default.
        EXPECT_EQ(QString::fromUtf8(c->opts.schemaDefault), sqlLiteral(k.key)) << k.table.name.toStdString();
    }
    // Integer defaults stand unquoted in the spec, so these are compared with the plain number.
    EXPECT_EQ(QString::fromUtf8(PartiesTable::spec().column(QStringLiteral("price_level"))->opts.schemaDefault),
              QString::number(priceLevels::retail));
    EXPECT_EQ(QString::fromUtf8(CategoriesTable::spec().column(QStringLiteral("color"))->opts.schemaDefault),
              QString::number(categoryColors::defaultColor));
}

TEST(TableKeys, DocumentKindsMapToTheirNumberSeries) {
    const std::pair<QString, const char*> cases[] = {
        {documentKinds::receipt, "TK"},  {documentKinds::invoice, "FA"},    {documentKinds::quote, "DV"},
        {documentKinds::proforma, "FP"}, {documentKinds::delivery, "BL"},   {documentKinds::creditNote, "AV"},
        {documentKinds::purchase, "BA"}, {documentKinds::order, "BC"},      {documentKinds::purchaseReturn, "RF"},
    };
    // Each kind must have a prefix of its own, because the prefix names the series its numbers are
    // drawn from.
    for (const auto& [kind, prefix] : cases) EXPECT_EQ(numberPrefix(kind), QString::fromLatin1(prefix)) << kind.toStdString();
    // The key's text has an underscore where the constant's name has a capital, so code must use
    // the constant and not derive the text from its name.
    EXPECT_EQ(documentKinds::creditNote, QStringLiteral("credit_note"));
    EXPECT_EQ(numberPrefix(QStringLiteral("Invoice")), std::nullopt);  // keys are exact lower-case text
    EXPECT_EQ(numberPrefix(QString()), std::nullopt);
}

TEST(TableKeys, PriceLevelsFallBackToTheNextLowerPrice) {
    struct Case {
        int64_t level, price, price2, price3, expected;
    };
    // A price that is zero or negative counts as not set, and the search goes only downwards.
    // Level 3 with 900 and 0 gives 900, and with 0 and 0 gives the base 1000; level 2 with 0 gives
    // 1000 and never level 3's 800. Levels outside 1 to 3 give the base price.
    for (const Case& k : {Case{1, 1000, 900, 800, 1000}, Case{2, 1000, 900, 800, 900}, Case{3, 1000, 900, 800, 800},
                          Case{3, 1000, 900, 0, 900}, Case{3, 1000, 0, 0, 1000}, Case{2, 1000, 0, 800, 1000},
                          Case{0, 1000, 900, 800, 1000}, Case{4, 1000, 900, 800, 1000}, Case{3, 1000, -5, 0, 1000}})
        EXPECT_EQ(priceAtLevel(k.level, k.price, k.price2, k.price3), k.expected) << k.level << " " << k.price2 << " " << k.price3;
}

TEST(TableKeys, SettlingDirectionAndAccountMethods) {
    EXPECT_EQ(settlingDirection(partyKinds::supplier), QStringLiteral("out"));
    EXPECT_EQ(settlingDirection(partyKinds::customer), QStringLiteral("in"));
    // An unknown kind of party is treated like a customer: only the supplier key gives "out".
    EXPECT_EQ(settlingDirection(QStringLiteral("other")), QStringLiteral("in"));
    // Empty parts between commas are dropped and the rest keep their order, so stray commas in a
    // stored list do no harm.
    EXPECT_EQ(accountMethods(QStringLiteral(",ccp,,baridimob,")), (QStringList{"ccp", "baridimob"}));
    EXPECT_TRUE(accountMethods(QStringLiteral(",,")).isEmpty());
    // The account is picked by position, so reordering defaultAccounts would break these two
    // checks.
    EXPECT_EQ(QString::fromLatin1(defaultAccounts[2].name), QStringLiteral("Banque"));
    EXPECT_EQ(accountMethods(QString::fromLatin1(defaultAccounts[2].methods)),
              (QStringList{paymentMethods::transfer, paymentMethods::card, paymentMethods::cheque}));
}

TEST(TablesInStore, AnEmptyOrderInsertIsATakeAwayOrderWithTheCommonDefaults) {
    QTemporaryDir dir;
    // The last argument is the store's clock. Returning kAt each time makes the times in the row
    // exact instead of near to now.
    AppDatabase db(QStringLiteral("orders"), dir.path(), [] { return kAt; });
    const Order o = vantrel::test::await(db.orders().insertReturning(OrdersCompanion::insert()));
    EXPECT_TRUE(o.id.contains(QRegularExpression(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))));
    // Only the first 13 characters, which hold the milliseconds, can be compared; the rest differs
    // from one id to the next.
    EXPECT_EQ(o.id.left(13), newIdAt(kAt.toMSecsSinceEpoch()).left(13));  // its time is the insert's
    EXPECT_EQ(o.createdAt, kAt);
    EXPECT_EQ(o.updatedAt, kAt);
    EXPECT_FALSE(o.deletedAt);
    EXPECT_EQ(o.deviceId, QString());
    EXPECT_EQ(o.version, 1);
    // From here on the values were given by nobody: insert() sets no field, so the status, kind,
    // guests and fee read back are the column defaults applied by the store.
    EXPECT_EQ(o.status, orderStatuses::open);
    EXPECT_EQ(o.kind, orderKinds::dine);
    EXPECT_EQ(o.guests, 0);
    EXPECT_EQ(o.deliveryFee, 0);
    // Columns that allow null and have no default must come back empty, not as empty text or zero.
    EXPECT_FALSE(o.tableId || o.documentId || o.userId || o.note || o.customerName || o.phone || o.address ||
                 o.deliveryStatus);
    vantrel::test::await(db.close());
}

// Rows made within one second of a pinned clock list in the order they were made when sorted
// by id, as lists that keep creation order do.
TEST(TablesInStore, RowsOfOnePinnedMomentSortByIdInCreationOrder) {
    QTemporaryDir dir;
    AppDatabase db(QStringLiteral("pinned"), dir.path(), [] { return kAt; });
    constexpr int kRows = 3000;
    const std::vector<ProductCategory> rows = vantrel::test::await(db.transaction([](Session& s) {
        // The name records the position at which the row was made. All the rows share one creation
        // time, so only their ids can tell their order.
        for (int i = 0; i < kRows; ++i) s.categories().insert(CategoriesCompanion::insert(QString::number(i)));
        // Sorts by id alone; the result is in creation order only if the ids rise as they are
        // made.
        return s.categories().select({}, {}, QStringLiteral("\"id\""));
    }));
    ASSERT_EQ(rows.size(), size_t(kRows));
    // After sorting, row i must be the one made as number i. ASSERT stops at the first row out of
    // place instead of reporting thousands.
    for (int i = 0; i < kRows; ++i) ASSERT_EQ(rows[size_t(i)].name, QString::number(i)) << i;
    vantrel::test::await(db.close());
}

// The file as another SQLite client sees it.
TEST(TablesInStore, ANewStoreFileHoldsEveryTableColumnAndReference) {
    QTemporaryDir dir;
    QString path;
    {
        // The inner block ends the store's life before the other client reads the file; only the
        // path is kept.
        AppDatabase db(QStringLiteral("fresh"), dir.path());
        // The job does nothing, but waiting for it makes sure that the store has been opened and
        // its tables created before it is closed.
        vantrel::test::await(db.run([](Session&) {}));
        path = db.filePath();
        vantrel::test::await(db.close());
    }
    const auto sqlite = [&](const QString& sql) { return vantrel::test::sqliteTool(path, sql); };
    // The store's declared tables; beside them, only the sums derived from them.
    const QString derived = QStringLiteral("('") + reportSumsTables().join(QStringLiteral("', '")) + QStringLiteral("')");
    // The tail of a query, shared by the counts and the reference list below. It names the schema
    // table m and leaves out SQLite's own tables and the derived sums, so just the declared tables
    // remain.
    const QString tables = QStringLiteral("FROM sqlite_schema m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' "
                                          "AND m.name NOT IN ") + derived;
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) ") + tables), QStringLiteral("29"));
    // Rowid order in the schema table follows creation, so the names must match the derived tables
    // in sequence and not only as a set.
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema WHERE "
                                    "type = 'table' AND name IN ") + derived + QStringLiteral(" ORDER BY rowid)")),
              reportSumsTables().join(u' '));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(m.name), (SELECT m.name ") + tables + ") m"),
              QStringLiteral("365"));
    // Every reference as declared, and nothing else, with no ON DELETE / ON UPDATE action.
    QStringList expected;
    for (const TableSpec* t : allTableSpecs())
        for (const ColumnSpec& c : t->columns)
            if (c.opts.references)
                expected << t->name + QLatin1Char('.') + c.sqlName + QStringLiteral("->") +
                                QString::fromUtf8(c.opts.references) + QStringLiteral(".id NO ACTION NO ACTION");
    // Sorted because the query orders its lines by text, while the specs list the references in
    // store order.
    expected.sort();
    const QString fks = sqlite(
        QStringLiteral("SELECT m.name || '.' || f.\"from\" || '->' || f.\"table\" || '.' || f.\"to\" || ' ' || "
                       "f.on_delete || ' ' || f.on_update FROM (SELECT m.name ") +
        tables + QStringLiteral(") m, pragma_foreign_key_list(m.name) f ORDER BY 1"));
    // Comparing the whole lists catches a reference that is missing from the file as well as one
    // that no spec declares.
    EXPECT_EQ(fks.split(QLatin1Char('\n')), expected);
    EXPECT_EQ(expected.size(), 25);
    // The products table as created, read back from the file.
    const QString schema = sqlite(QStringLiteral(".schema products"));
    // SQLite keeps the text of CREATE TABLE without the words IF NOT EXISTS, so the comparison
    // starts at the table's name.
    EXPECT_TRUE(schema.contains(createTableSql(ProductsTable::spec()).mid(QStringLiteral("CREATE TABLE IF NOT EXISTS ").size())))
        << schema.toStdString();
}
