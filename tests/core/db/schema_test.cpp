#include <gtest/gtest.h>

#include "core/db/clock.h"
#include "core/db/db_errors.h"
#include "core/db/report_sums.h"
#include "core/db/schema.h"
#include "core/db/session.h"
#include "core/db/tables/all_tables.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include "test_paths.h"

using namespace vantrel::db;

namespace {

// A plain connection of the test's own: builds old files and looks at them without going
// through the store's set-up.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(db);
        if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path.toStdString());
    }

    void exec(const QString& sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, &err);
        const std::string message = err ? err : "";
        sqlite3_free(err);
        if (rc != SQLITE_OK) throw std::runtime_error(message);
    }

    // The first column of every result row, as text ("<null>" for NULL).
    QStringList column(const QString& sql, const QStringList& binds = {}) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_.get()));
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> st(raw, &sqlite3_finalize);
        for (int i = 0; i < binds.size(); ++i) {
            const QByteArray utf8 = binds[i].toUtf8();
            sqlite3_bind_text(st.get(), i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        QStringList out;
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st.get(), 0);
            out << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QStringLiteral("<null>"));
        }
        return out;
    }

    int version() { return column(QStringLiteral("PRAGMA user_version")).value(0).toInt(); }

    QStringList tables() {
        return column(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    }

    QStringList indexes() {  // the declared ones; SQLite's own key indexes have no SQL text
        return column(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"));
    }

    // Each column as "name type notnull default pk", by name: the order may differ after an upgrade.
    QStringList columns(const QString& table) {
        return column(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || "
                                     "ifnull(dflt_value, '-') || ' ' || pk FROM pragma_table_info(?) ORDER BY name"),
                      {table});
    }

    // The whole schema as SQLite keeps it, in creation order.
    QStringList schemaText() {
        return column(QStringLiteral("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master "
                                     "ORDER BY rowid"));
    }

private:
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> db_;
};

const QStringList kDomainIndexes = {"idx_batch_product", "idx_item_order", "idx_job_status", "idx_order_status"};

// The names of the indexes our queries need, made at every opening.
QStringList queryIndexNames() {
    QStringList names;
    for (const QString& sql : queryIndexes()) names << sql.section(QLatin1Char(' '), 5, 5);
    return names;
}

QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

const QStringList kAllIndexes = sorted(kDomainIndexes + queryIndexNames() + reportSumsIndexes());

// Opens the file as a store does, then lets `check` use the opened connection.
void openStore(const QString& path, const std::function<void(Session&)>& check = {}) {
    Session s(path, vantrel::systemClock(), [](const QStringList&) {});
    s.ensureReady();
    if (check) check(s);
    s.close();
}

void expectForeignKeysEnforced(Session& s) {
    try {
        s.execute(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                                 "VALUES (?, 0, 0, ?, 1000, 'in')"),
                  {QStringLiteral("mv-1"), QStringLiteral("no-such-product")});
        ADD_FAILURE() << "a movement of a missing product was stored";
    } catch (const SqliteException& e) {
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
}

class SchemaTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name + QStringLiteral(".sqlite")); }

    // A store file of an older version, built from its fixture script.
    QString fixture(int version, const QString& name = {}) {
        const QString file = QStringLiteral(VANTREL_TEST_DATA "/schema/v%1.sql").arg(version, 2, 10, QLatin1Char('0'));
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture " + file.toStdString());
        const QString p = path(name.isEmpty() ? QStringLiteral("v%1").arg(version) : name);
        RawFile(p).exec(QString::fromUtf8(f.readAll()));
        return p;
    }

    // A file the current program created, to compare upgraded files against.
    RawFile& fresh() {
        if (!fresh_) {
            openStore(path(QStringLiteral("fresh")));
            fresh_ = std::make_unique<RawFile>(path(QStringLiteral("fresh")));
        }
        return *fresh_;
    }

    void expectSameColumnsAsNewFile(RawFile& f) {
        ASSERT_EQ(QStringList(f.tables()).size(), 29 + reportSumsTables().size());
        QStringList mine = f.tables(), theirs = fresh().tables();
        mine.sort();
        theirs.sort();
        EXPECT_EQ(mine, theirs);
        for (const QString& t : theirs) EXPECT_EQ(f.columns(t), fresh().columns(t)) << "table " << t.toStdString();
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<RawFile> fresh_;
};

}  // namespace

TEST_F(SchemaTest, NewFileHasEveryTableInStoreOrderItsIndexesAndVersion17) {
    const QString p = path(QStringLiteral("new"));
    openStore(p, expectForeignKeysEnforced);

    RawFile f(p);
    QStringList expected;
    for (const TableSpec* t : allTableSpecs()) expected << t->name;
    ASSERT_EQ(expected.size(), 29);
    // Then the report sums, derived from the documents at the file's first opening.
    expected << reportSumsTables();
    EXPECT_EQ(f.tables(), expected);
    EXPECT_EQ(f.indexes(), kAllIndexes);
    EXPECT_EQ(f.version(), kSchemaVersion);
    // The columns are those the declarations give, in their order.
    for (const TableSpec* t : allTableSpecs()) {
        QStringList declared;
        for (const ColumnSpec& c : t->columns) declared << c.sqlName;
        EXPECT_EQ(f.column(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {t->name}), declared)
            << "table " << t->name.toStdString();
    }
    EXPECT_EQ(f.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_doc_kind_date'")),
              QStringList{QStringLiteral("CREATE INDEX idx_doc_kind_date ON documents(kind, date)")});
}

// --- The ladder, from every older version ---------------------------------------------------

class SchemaUpgradeTest : public SchemaTest, public ::testing::WithParamInterface<int> {};

TEST_P(SchemaUpgradeTest, EndsWithTheColumnsOfANewFileAndKeepsRowsWithTheirFillValues) {
    const int from = GetParam();
    const QString p = fixture(from);
    openStore(p, expectForeignKeysEnforced);

    RawFile f(p);
    EXPECT_EQ(f.version(), kSchemaVersion);
    expectSameColumnsAsNewFile(f);

    // Rows from before the upgrade are all there and took the defaults of the added columns.
    struct RowCheck {
        const char* sql;
        QStringList expected;
        int since;  // the version the fixture first has rows of that table in
    };
    const RowCheck checks[] = {
        {"SELECT id || '|' || name || '|' || price || '|' || price2 || '|' || price3 || '|' || quick || '|' || "
         "ifnull(image, '-') FROM products ORDER BY id",
         {"pr-1|Green tea 250 g|45000|0|0|0|-", "pr-2|Sugar 1 kg|12000|0|0|0|-"}, 1},
        {"SELECT id || '|' || name || '|' || price_level FROM parties", {"pa-1|Amina B.|1"}, 1},
        {"SELECT id || '|' || amount || '|' || cleared || '|' || ifnull(reference, '-') FROM payments",
         {"py-1|150000|1|-"}, 1},
        {"SELECT id || '|' || device || '|' || warranty_days || '|' || ifnull(delivered_at, '-') FROM jobs",
         {"jb-1|Phone A12|90|-"}, 2},
        {"SELECT id || '|' || guests || '|' || kind || '|' || delivery_fee FROM orders", {"or-1|2|dine|0"}, 2},
        {"SELECT id || '|' || amount || '|' || ifnull(employee_id, '-') FROM expenses", {"ex-1|2500000|-"}, 3},
        {"SELECT id || '|' || salary || '|' || pay_type || '|' || rate FROM employees", {"em-1|4000000|month|0"}, 9},
    };
    for (const RowCheck& c : checks)
        EXPECT_EQ(f.column(QString::fromLatin1(c.sql)), from >= c.since ? c.expected : QStringList()) << c.sql;
}

TEST_P(SchemaUpgradeTest, EveryOpenedFileHasTheQueryIndexesAndTheLadderOnlyItsOwn) {
    const int from = GetParam();

    // As the creating program left it: every index it made stays, and the query indexes join them.
    const QString kept = fixture(from);
    openStore(kept);
    EXPECT_EQ(RawFile(kept).indexes(), kAllIndexes);

    // A file whose creator made no index: the upgrade adds the domain indexes only where it
    // creates their tables; every query index (those of a new file among them) and the derived sums' own
    // are made at opening.
    const QString bare = fixture(from, QStringLiteral("bare"));
    {
        RawFile f(bare);
        for (const QString& index : f.indexes()) f.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index));
    }
    const int versionBefore = RawFile(bare).version();
    openStore(bare);
    RawFile after(bare);
    EXPECT_EQ(after.indexes(), sorted((from == 1 ? kDomainIndexes : QStringList()) + queryIndexNames() + reportSumsIndexes()));
    EXPECT_EQ(after.version(), kSchemaVersion);
    // A file already at the current version keeps it: the indexes change no version.
    if (versionBefore == kSchemaVersion) {
        EXPECT_EQ(after.version(), versionBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(SchemaLadder, SchemaUpgradeTest, ::testing::Range(1, kSchemaVersion + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "v" + std::to_string(info.param);
                         });

// The rows an upgrade fills (the sale of each older credit note, found by its number, and the
// sold lines) are read through the query indexes: made before that step, or each credit note of a
// shop's store would read every credit note and document line, for minutes before the store opens.
TEST_F(SchemaTest, TheUpgradeMakesTheQueryIndexesBeforeItFillsRows) {
    const QString p = fixture(13, QStringLiteral("old-returns"));
    RawFile(p).exec(QStringLiteral(
        "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total) "
        "VALUES ('tk-1', 1, 1, 'receipt', 'TK-2026-0001', 1, 'final', 65000, 65000);"
        "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total, note) "
        "VALUES ('av-1', 2, 2, 'credit_note', 'AV-2026-0001', 2, 'final', 65000, 65000, 'TK-2026-0001');"
        "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, line_total, position) "
        "VALUES ('l-tk', 1, 1, 'tk-1', 'Oil', 1000, 65000, 65000, 0), ('l-av', 2, 2, 'av-1', 'Oil', 1000, 65000, 65000, 0);"));

    QStringList ran;
    Session s(p, vantrel::systemClock(), [](const QStringList&) {});
    s.observeStatements([&ran](const QString& sql, const std::vector<SqlValue>&) { ran << sql.simplified(); });
    s.ensureReady();
    s.observeStatements({});
    EXPECT_EQ(s.queryOne(QStringLiteral("SELECT sale_id FROM documents WHERE id = 'av-1'"))->text(QStringLiteral("sale_id")),
              QStringLiteral("tk-1"));
    EXPECT_EQ(s.queryOne(QStringLiteral("SELECT source_line_id FROM document_lines WHERE id = 'l-av'"))
                  ->text(QStringLiteral("source_line_id")),
              QStringLiteral("l-tk"));
    s.close();

    // The first statement that reads or writes the new links, past the column's own addition.
    const auto firstFill = std::find_if(ran.begin(), ran.end(), [](const QString& sql) {
        return sql.contains(QStringLiteral("sale_id")) && !sql.startsWith(QStringLiteral("ALTER ")) &&
               !sql.startsWith(QStringLiteral("CREATE "));
    });
    ASSERT_NE(firstFill, ran.end());
    for (const QString& index : queryIndexes()) {
        const auto made = std::find(ran.begin(), ran.end(), index.simplified());
        ASSERT_NE(made, ran.end()) << index.toStdString();
        EXPECT_LT(made - ran.begin(), firstFill - ran.begin()) << index.toStdString() << "\n  after "
                                                               << firstFill->toStdString();
    }
}

// A file half-upgraded by a program that did not wrap its ladder in a transaction already
// holds some of the columns; adding them again would fail the opening for good.
TEST_F(SchemaTest, ColumnsAnEarlierAttemptAddedAreNotAddedAgain) {
    struct Case {
        int version;
        const char* done;
    };
    const Case cases[] = {
        {3, "ALTER TABLE products ADD COLUMN \"price2\" INTEGER NOT NULL DEFAULT 0;"},
        {7, "ALTER TABLE payments ADD COLUMN \"reference\" TEXT NULL; "
            "CREATE TABLE money_accounts (id TEXT NOT NULL, PRIMARY KEY (id)); "
            "ALTER TABLE expenses ADD COLUMN \"employee_id\" TEXT NULL;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        const QString p = fixture(c.version, QStringLiteral("half-%1").arg(c.version));
        RawFile(p).exec(QString::fromLatin1(c.done));
        ASSERT_NO_THROW(openStore(p));
        RawFile f(p);
        EXPECT_EQ(f.version(), kSchemaVersion);
        EXPECT_EQ(f.columns(QStringLiteral("products")), fresh().columns(QStringLiteral("products")));
        EXPECT_EQ(f.columns(QStringLiteral("payments")), fresh().columns(QStringLiteral("payments")));
        EXPECT_EQ(f.columns(QStringLiteral("expenses")), fresh().columns(QStringLiteral("expenses")));
    }
}

// --- Files the ladder leaves alone ----------------------------------------------------------

TEST_F(SchemaTest, CurrentAndNewerFilesOpenUnchangedAndKeepTheirVersion) {
    struct Case {
        int recorded;
        const char* make;  // applied to a current file
    };
    const Case cases[] = {
        {17, ""},
        // Written by a newer program: no step runs (bill_items is not made again) and the
        // version is not stamped down, so that program still knows the file.
        {18, "DROP TABLE bill_items; PRAGMA user_version = 18;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        const QString p = fixture(kSchemaVersion, QStringLiteral("recorded-%1").arg(c.recorded));
        RawFile(p).exec(QString::fromLatin1(c.make));
        // A current file gets the query indexes at its first opening; from then on opening changes nothing.
        if (c.recorded == kSchemaVersion) openStore(p);
        const QStringList before = RawFile(p).schemaText();

        openStore(p, expectForeignKeysEnforced);

        RawFile f(p);
        EXPECT_EQ(f.schemaText(), before);
        EXPECT_EQ(f.version(), c.recorded);
        EXPECT_EQ(f.column(QStringLiteral("SELECT count(*) FROM products")), QStringList{"2"});
    }
}

// A current file opened by an earlier program holds the product-list index led by `deleted_at`,
// which took scale-code scans over: the next opening drops it, keeps the version and the rows,
// and from then on changes nothing.
TEST_F(SchemaTest, AnIndexThatMisledThePlannerIsDroppedAtOpening) {
    const QString p = fixture(kSchemaVersion, QStringLiteral("earlier-program"));
    RawFile(p).exec(QStringLiteral(
        "CREATE INDEX idx_prod_list ON products(deleted_at, name, id, barcode, price); "
        "CREATE INDEX idx_prod_sku ON products(sku);"));

    openStore(p);
    RawFile f(p);
    EXPECT_EQ(f.indexes(), kAllIndexes);
    EXPECT_FALSE(f.indexes().contains(QStringLiteral("idx_prod_list")));
    EXPECT_EQ(f.column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_prod_live'")),
              QStringList{QStringLiteral("CREATE INDEX idx_prod_live ON products(name, id, barcode, price, deleted_at) "
                                         "WHERE deleted_at IS NULL")});
    EXPECT_EQ(f.version(), kSchemaVersion);
    EXPECT_EQ(f.column(QStringLiteral("SELECT count(*) FROM products")), QStringList{"2"});

    const QStringList before = f.schemaText();
    openStore(p);
    EXPECT_EQ(RawFile(p).schemaText(), before);
}

// --- A set-up that fails half-way -----------------------------------------------------------

TEST_F(SchemaTest, FailureHalfWayLeavesTheOldFileAndTheNextOpeningTriesAgain) {
    struct Case {
        int version;
        const char* obstacle;
        const char* removal;
    };
    const Case cases[] = {
        // Step 2 creates four tables before it meets the view.
        {1, "CREATE VIEW jobs AS SELECT 'x' AS status;", "DROP VIEW jobs;"},
        // "CREATE TABLE IF NOT EXISTS" says nothing about a view of the same name; the store
        // would open without the table. The column of the same step is already added by then.
        {11, "CREATE VIEW attendance AS SELECT 1 AS id;", "DROP VIEW attendance;"},
        // A column cannot be added to a view: step 8 fails after step 7 added its column.
        {6, "ALTER TABLE payments RENAME TO payments_kept; CREATE VIEW payments AS SELECT * FROM payments_kept;",
         "DROP VIEW payments; ALTER TABLE payments_kept RENAME TO payments;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        const QString p = fixture(c.version, QStringLiteral("blocked-%1").arg(c.version));
        RawFile(p).exec(QString::fromLatin1(c.obstacle));
        const QStringList before = RawFile(p).schemaText();

        EXPECT_ANY_THROW(openStore(p));
        {
            RawFile f(p);
            EXPECT_EQ(f.version(), c.version);
            EXPECT_EQ(f.schemaText(), before);  // no table created, no column added
        }

        RawFile(p).exec(QString::fromLatin1(c.removal));
        ASSERT_NO_THROW(openStore(p));
        RawFile f(p);
        EXPECT_EQ(f.version(), kSchemaVersion);
        expectSameColumnsAsNewFile(f);
        EXPECT_EQ(f.column(QStringLiteral("SELECT cleared FROM payments")), QStringList{"1"});
    }
}
