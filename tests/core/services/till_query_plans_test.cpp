// The till's hot queries (scans, the product list, checkout, the returns check read again after
// every sale) and the search's document lookup keep
// the plans that make them fast on a catalogue of a million products: the statements the services
// really run are recorded and handed to EXPLAIN QUERY PLAN on a store with every query index, so
// an index added later that takes over one of them (as one led by `deleted_at` once did for scale
// codes) fails here instead of at the till.
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/schema.h"
#include "core/services/document_service.h"
#include "core/services/global_search.h"
#include "core/services/listed_products.h"
#include "core/services/return_cases.h"
#include "core/services/till_catalog.h"
#include "shop_fixture.h"

#include <QRegularExpression>

#include <memory>

namespace vantrel::test {
namespace {

struct Ran {
    QString sql;
    std::vector<db::SqlValue> binds;
};

struct Plan {
    QString sql;
    QStringList steps;  // the detail of each step, as SQLite words it
    QString text() const { return sql + QStringLiteral("\n  ") + steps.join(QStringLiteral("\n  ")); }
    bool uses(const QString& index) const {
        const QRegularExpression re(QStringLiteral("USING (COVERING )?INDEX %1( |$)").arg(index));
        for (const QString& step : steps)
            if (re.match(step).hasMatch()) return true;
        return false;
    }
};

bool isRead(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("^\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// A step that reads a whole table or a whole index. A temporary b-tree of the few rows found is no
// such step; the product list is the one query meant to read every live product, checked apart.
bool readsEverything(const QString& step) {
    return step.startsWith(QStringLiteral("SCAN ")) && step != QStringLiteral("SCAN CONSTANT ROW");
}

class TillQueryPlans : public ShopFixture {
protected:
    // The statements `act` makes the worker run, with their plans.
    std::vector<Plan> plansOf(const std::function<void()>& act) {
        auto ran = std::make_shared<std::vector<Ran>>();
        sync([ran](db::Session& s) {
            s.observeStatements([ran](const QString& sql, const std::vector<db::SqlValue>& binds) {
                ran->push_back({sql, binds});
            });
        });
        act();
        sync([](db::Session& s) { s.observeStatements({}); });
        std::vector<Plan> plans;
        for (const Ran& r : *ran) {
            // Reads only: the plan of a write also lists the foreign-key look-ups SQLite would make
            // into child tables only to settle deferred violations, which this store never has.
            if (!isRead(r.sql)) continue;
            Plan p{r.sql, {}};
            sync([&](db::Session& s) {
                for (const db::ResultRow& row : s.query(QStringLiteral("EXPLAIN QUERY PLAN ") + r.sql, r.binds))
                    p.steps << row.text(QStringLiteral("detail"));
            });
            plans.push_back(std::move(p));
        }
        return plans;
    }

    static void expectNoFullRead(const std::vector<Plan>& plans) {
        for (const Plan& p : plans)
            for (const QString& step : p.steps)
                EXPECT_FALSE(readsEverything(step)) << p.text().toStdString();
    }

    // The plans among `plans` whose SQL matches `pattern`; a test that names a statement expects it run.
    static std::vector<Plan> plansMatching(const std::vector<Plan>& plans, const QString& pattern) {
        const QRegularExpression re(pattern);
        std::vector<Plan> found;
        for (const Plan& p : plans)
            if (re.match(p.sql).hasMatch()) found.push_back(p);
        EXPECT_FALSE(found.empty()) << "no statement matches " << pattern.toStdString();
        return found;
    }

    static bool anyUses(const std::vector<Plan>& plans, const QString& index) {
        return std::any_of(plans.begin(), plans.end(), [&](const Plan& p) { return p.uses(index); });
    }

    static std::string texts(const std::vector<Plan>& plans) {
        QStringList out;
        for (const Plan& p : plans) out << p.text();
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // A catalogue big enough that a plan is not chosen for an empty table: products with codes,
    // item codes and stock, one with an extra barcode, one a customer with a credit limit buys from.
    void fill() {
        sync([](db::Session& s) {
            s.execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                "INSERT INTO products (id, created_at, updated_at, name, barcode, sku, price) "
                "SELECT printf('p%05d', i), 1, 1, 'Product ' || i, printf('61%011d', i), printf('%d', i), 100 + i FROM n"));
            s.execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                "SELECT printf('m%05d', i), 1, 1, printf('p%05d', 1 + i % 2000), 100000, 'purchase' FROM n"));
        });
        await(shop->setExtraBarcodes(QStringLiteral("p00007"), {QStringLiteral("EXTRA-7")}));
        customerId = customer(100000000);
    }

    Sale fiveLineCreditSale() {
        Sale sale;
        for (const char* id : {"p00001", "p00002", "p00003", "p00004", "p00005"}) {
            const db::Product p = *sync([id](db::Session& s) { return s.products().byId(QString::fromLatin1(id)); });
            sale.cart.push_back(CartLine{p, 1000, p.price, 0});
        }
        sale.customerId = customerId;
        sale.credit = true;
        return sale;
    }

    QString customerId;
};

TEST_F(TillQueryPlans, ScansLookTheCodeUpByItsIndex) {
    fill();
    struct Case {
        const char* code;
        const char* productId;
        QStringList indexes;  // each must serve the scan's own lookup
    };
    const Case cases[] = {
        {"6100000000042", "p00042", {QStringLiteral("idx_prod_barcode")}},
        {"EXTRA-7", "p00007", {QStringLiteral("idx_barcode_code")}},
        // Item 01234 of a scale code: its item code or its barcode, each by its own index.
        {"2001234012509", "p01234", {QStringLiteral("idx_prod_sku"), QStringLiteral("idx_prod_barcode")}},
    };
    // The item-code look-up itself, both of its sides by index.
    const auto scale = plansOf([&] { await(shop->findForScan(QStringLiteral("2001234012509"), QStringLiteral("price"))); });
    for (const Plan& p : plansMatching(scale, QStringLiteral("\"sku\" IN"))) {
        EXPECT_TRUE(p.uses(QStringLiteral("idx_prod_sku"))) << p.text().toStdString();
        EXPECT_TRUE(p.uses(QStringLiteral("idx_prod_barcode"))) << p.text().toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::optional<ScanResult> found;
        const auto plans = plansOf([&] { found = await(shop->findForScan(QString::fromLatin1(c.code), QStringLiteral("weight"))); });
        ASSERT_TRUE(found);
        EXPECT_EQ(found->product.id, QString::fromLatin1(c.productId));
        expectNoFullRead(plans);
        for (const QString& index : c.indexes) EXPECT_TRUE(anyUses(plans, index)) << texts(plans);
        EXPECT_FALSE(anyUses(plans, QStringLiteral("idx_prod_live"))) << texts(plans);
    }
}

// Indexes that a later change could plausibly add, each led by a column every live product
// shares: none may take a scan away from the code's own index.
TEST_F(TillQueryPlans, ScansKeepTheirIndexWhateverIndexIsAddedOnTheirFilters) {
    fill();
    const QStringList decoys = {
        QStringLiteral("CREATE INDEX decoy ON products(deleted_at)"),
        QStringLiteral("CREATE INDEX decoy ON products(active)"),
        QStringLiteral("CREATE INDEX decoy ON products(deleted_at, active)"),
        QStringLiteral("CREATE INDEX decoy ON products(active, deleted_at, name)"),
    };
    for (const QString& decoy : decoys) {
        SCOPED_TRACE(decoy.toStdString());
        sync([&](db::Session& s) { s.execute(decoy); });
        std::optional<ScanResult> byBarcode;
        std::optional<ScanResult> byItem;
        const auto barcode = plansOf([&] { byBarcode = await(shop->findForScan(QStringLiteral("6100000000042"), QStringLiteral("weight"))); });
        const auto scale = plansOf([&] { byItem = await(shop->findForScan(QStringLiteral("2001234012509"), QStringLiteral("weight"))); });
        EXPECT_TRUE(byBarcode && byItem);
        expectNoFullRead(barcode);
        expectNoFullRead(scale);
        EXPECT_TRUE(anyUses(barcode, QStringLiteral("idx_prod_barcode"))) << texts(barcode);
        EXPECT_TRUE(anyUses(scale, QStringLiteral("idx_prod_sku"))) << texts(scale);
        EXPECT_FALSE(anyUses(barcode, QStringLiteral("decoy"))) << texts(barcode);
        EXPECT_FALSE(anyUses(scale, QStringLiteral("decoy"))) << texts(scale);
        sync([](db::Session& s) { s.execute(QStringLiteral("DROP INDEX decoy")); });
    }
}

TEST_F(TillQueryPlans, TheProductListReadsLiveProductsInNameOrderFromItsIndex) {
    fill();
    ListedProducts listed;
    const auto plans = plansOf([&] { listed = sync([](db::Session& s) { return readListedProducts(s); }); });
    EXPECT_EQ(listed.size(), 2000u);
    // Every live product in name order straight from the index: no sort of the whole list.
    for (const Plan& list : plansMatching(plans, QStringLiteral("FROM products p")))
        EXPECT_EQ(list.steps, QStringList{QStringLiteral("SCAN p USING INDEX idx_prod_live")}) << list.text().toStdString();
}

TEST_F(TillQueryPlans, CheckoutReadsOnlyTheRowsOfItsSale) {
    fill();
    Sale sale = fiveLineCreditSale();
    const auto plans = plansOf([&] { await(shop->checkout(sale)); });
    expectNoFullRead(plans);
    const auto stock = plansMatching(plans, QStringLiteral("SUM\\(qty\\).*FROM stock_movements"));
    EXPECT_EQ(stock.size(), 5u);
    // The product's own movements through an index by product: the plain one, or the one of the
    // live movements that holds the quantities too.
    for (const Plan& p : stock)
        EXPECT_TRUE(p.uses(QStringLiteral("idx_mov_product")) || p.uses(QStringLiteral("idx_mov_live_qty")))
            << p.text().toStdString();
    for (const Plan& p : plansMatching(plans, QStringLiteral("SELECT balance FROM"))) {
        // The party's own rows, through its index or the covering one the balances list reads.
        EXPECT_TRUE(p.uses(QStringLiteral("idx_doc_party")) || p.uses(QStringLiteral("idx_doc_party_total")))
            << p.text().toStdString();
        EXPECT_TRUE(p.uses(QStringLiteral("idx_pay_party")) || p.uses(QStringLiteral("idx_pay_party_amount")))
            << p.text().toStdString();
    }
}

// A search keystroke for a rare text reads the numbers from their index, then a few rows by key;
// it never reads the whole document table.
TEST_F(TillQueryPlans, DocumentSearchReadsNumbersFromTheirIndex) {
    sync([](db::Session& s) {
        s.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, total) "
            "SELECT printf('d%04d', i), 1, 1, 'receipt', printf('TK-2025-%04d', i), 1, 100 FROM n"));
    });
    std::vector<DocumentHit> hits;
    const auto plans = plansOf([&] { hits = sync([](db::Session& s) { return findDocumentsIn(s, QStringLiteral("0421")); }); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].number, QStringLiteral("TK-2025-0421"));
    const auto numbers = plansMatching(plans, QStringLiteral("number LIKE"));
    for (const Plan& p : numbers)
        EXPECT_EQ(p.steps, QStringList{QStringLiteral("SCAN documents USING COVERING INDEX idx_doc_number")})
            << p.text().toStdString();
    for (const Plan& p : plansMatching(plans, QStringLiteral("rowid = \\?")))
        EXPECT_FALSE(std::any_of(p.steps.begin(), p.steps.end(), readsEverything)) << p.text().toStdString();
}


// The returns two PCs made apart, read again after every sale: each sale's credit notes are found
// through the sale's id (with their kind, status and deletion), never by reading every credit note
// of the store for each sale through an index on kind and status.
TEST_F(TillQueryPlans, ReturnsCheckFindsEachSalesCreditNotesThroughTheSale) {
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    sync([now](db::Session& s) {
        s.execute(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                      "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total) "
                      "SELECT printf('s%04d', i), ? - i * 600, ? - i * 600, 'receipt', printf('TK-%04d', i), "
                      "? - i * 600, 'final', 2000, 2000 FROM n"),
                  {now, now, now});
        s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                                 "unit_price, line_total, position) SELECT d.id || '-' || k.k, 1, 1, d.id, 'Article', "
                                 "1000, 1000, 1000, k.k FROM documents d, (SELECT 0 AS k UNION ALL SELECT 1) k"));
        // A credit note for the first line of one sale in three; the first sale's first line
        // brought back twice.
        s.execute(QStringLiteral(
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total, sale_id) "
            "SELECT 'c' || substr(id, 2), date + 60, date + 60, 'credit_note', 'AV-' || substr(id, 2), date + 60, "
            "'final', 1000, 1000, id FROM documents WHERE CAST(substr(id, 2) AS INTEGER) % 3 = 1 "
            "UNION ALL SELECT 'x1', date + 120, date + 120, 'credit_note', 'AVB-1', date + 120, 'final', 1000, 1000, "
            "id FROM documents WHERE id = 's0001'"));
        s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                                 "unit_price, line_total, position, source_line_id) SELECT id || '-0', 1, 1, id, "
                                 "'Article', 1000, 1000, 1000, 0, sale_id || '-0' FROM documents "
                                 "WHERE kind = 'credit_note'"));
    });
    std::vector<ReturnCase> found;
    const QDateTime since = QDateTime::fromSecsSinceEpoch(now, Qt::UTC).addDays(-returnCaseDays);
    const auto plans = plansOf([&] { found = sync([since](db::Session& s) { return returnCasesIn(s, since); }); });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, ReturnCase::Kind::ReturnedTwice);
    EXPECT_EQ(found[0].creditNotes, (QStringList{QStringLiteral("AV-0001"), QStringLiteral("AVB-1")}));
    EXPECT_TRUE(anyUses(plans, QStringLiteral("idx_doc_sale_live"))) << texts(plans);
    for (const Plan& p : plans) {
        EXPECT_FALSE(p.uses(QStringLiteral("idx_doc_invoice_due"))) << p.text().toStdString();
        // Read whole: only the sales picked (`p`) and the list of their ids (json_each), a handful.
        EXPECT_FALSE(std::any_of(p.steps.begin(), p.steps.end(), [](const QString& step) {
            return readsEverything(step) && step != QStringLiteral("SCAN p") && !step.contains(QStringLiteral("json_each"));
        })) << p.text().toStdString();
    }
}

// The till's return look-up and the linking of older credit notes (at an upgrade, a restore, rows
// from an older PC) read only the sale's own lines and the credit-note lines that name them, never
// every credit note of the store through an index on kind and status: on a shop with thousands of
// credit notes each look-up would grow with all of them. A line that names a sold line counts
// whatever sale its credit note names (none, or another), as it always did.
TEST_F(TillQueryPlans, ReturnLookupsReadOnlyTheSalesOwnCreditNotes) {
    sync([](db::Session& s) {
        s.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total) "
            "SELECT printf('s%04d', i), i, i, 'receipt', printf('TK-%04d', i), i, 'final', 2000, 2000 FROM n"));
        s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                                 "unit_price, line_total, position) SELECT d.id || '-' || k.k, 1, 1, d.id, 'Article', "
                                 "1000, 1000, 1000, k.k FROM documents d, (SELECT 0 AS k UNION ALL SELECT 1) k"));
        // One sale in three had its first line brought back through the till (linked, the sale's
        // number as its note, as the till writes it); one in three by a credit note of an older
        // version (the sale's number as its note, no link).
        s.execute(QStringLiteral(
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total, "
            "sale_id, note) SELECT 'c' || substr(id, 2), date + 1000, date + 1000, 'credit_note', "
            "'AV-' || substr(id, 2), date + 1000, 'final', 1000, 1000, "
            "CASE WHEN CAST(substr(id, 2) AS INTEGER) % 3 = 1 THEN id END, number FROM documents "
            "WHERE CAST(substr(id, 2) AS INTEGER) % 3 <> 0"));
        s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                                 "unit_price, line_total, position, source_line_id) SELECT id || '-0', 1, 1, id, "
                                 "'Article', 1000, 1000, 1000, 0, sale_id || '-0' FROM documents "
                                 "WHERE kind = 'credit_note'"));
        // Lines naming a line of TK-0001 and of TK-0007 on credit notes that name no sale, or
        // another one (by its number: not a guess of an earlier version, which the links would
        // look at again).
        s.execute(QStringLiteral(
            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, total, sale_id, "
            "note) VALUES ('y1', 2000, 2000, 'credit_note', 'AVX-1', 2000, 'final', 1000, 1000, NULL, NULL), "
            "('y2', 2000, 2000, 'credit_note', 'AVX-2', 2000, 'final', 1000, 1000, 's0004', 'TK-0004')"));
        s.execute(QStringLiteral(
            "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, "
            "line_total, position, source_line_id) VALUES ('y1-0', 1, 1, 'y1', 'Article', 1000, 1000, 1000, 0, "
            "'s0001-1'), ('y2-0', 1, 1, 'y2', 'Article', 1000, 1000, 1000, 0, 's0007-1')"));
    });

    // The older credit notes found their sale and its line.
    const auto linking = plansOf([&] { sync([](db::Session& s) { linkOlderCreditNotesIn(s); }); });
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("id LIKE 'c%' AND sale_id = 's' || substr(id, 2)")), 400);
    EXPECT_EQ(count(QStringLiteral("document_lines"), QStringLiteral("id = 'c0599-0' AND source_line_id = 's0599-0'")), 1);
    for (const Plan& p : plansMatching(linking, QStringLiteral("SUM\\(l.qty\\)"))) {
        EXPECT_TRUE(p.uses(QStringLiteral("idx_lines_source"))) << p.text().toStdString();
        EXPECT_FALSE(p.uses(QStringLiteral("idx_doc_invoice_due"))) << p.text().toStdString();
        EXPECT_FALSE(std::any_of(p.steps.begin(), p.steps.end(), readsEverything)) << p.text().toStdString();
    }
    for (const Plan& p : plansMatching(linking, QStringLiteral("WHERE number = \\?")))
        EXPECT_TRUE(p.uses(QStringLiteral("idx_doc_number"))) << p.text().toStdString();

    DocumentService docs(*db, QStringLiteral("dev-1"));
    // What came back of each sale (the return dialog, the return itself), and its credit notes
    // (the check before a cancel).
    struct Case {
        const char* sale;
        QHash<QString, int64_t> byLine;
        QStringList creditNotes;
    };
    const Case cases[] = {
        {"s0001", {{QStringLiteral("s0001-0"), 1000}, {QStringLiteral("s0001-1"), 1000}}, {"AV-0001", "AVX-1"}},
        {"s0002", {{QStringLiteral("s0002-0"), 1000}}, {"AV-0002"}},
        {"s0004", {{QStringLiteral("s0004-0"), 1000}}, {"AV-0004", "AVX-2"}},
        {"s0007", {{QStringLiteral("s0007-0"), 1000}, {QStringLiteral("s0007-1"), 1000}}, {"AV-0007", "AVX-2"}},
        {"s0003", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sale);
        const db::Document sale = *sync([&](db::Session& s) { return s.documents().byId(QString::fromLatin1(c.sale)); });
        ReturnHistory history;
        QStringList creditNotes;
        const auto plans = plansOf([&] {
            history = sync([&](db::Session& s) { return docs.returnHistoryIn(s, sale); });
            creditNotes = sync([&](db::Session& s) { return docs.creditNotesOfIn(s, sale); });
        });
        EXPECT_EQ(history.byLine, c.byLine);
        EXPECT_EQ(creditNotes, c.creditNotes);
        for (const Plan& p : plansMatching(plans, QStringLiteral("source_line_id AS line")))
            EXPECT_TRUE(p.uses(QStringLiteral("idx_lines_source"))) << p.text().toStdString();
        for (const Plan& p : plans) {
            EXPECT_FALSE(p.uses(QStringLiteral("idx_doc_invoice_due"))) << p.text().toStdString();
            // Read whole: only the ids of the sale's credit notes just found (`mine`).
            EXPECT_FALSE(std::any_of(p.steps.begin(), p.steps.end(), [](const QString& step) {
                return readsEverything(step) && step != QStringLiteral("SCAN mine");
            })) << p.text().toStdString();
        }
    }
}

}  // namespace
}  // namespace vantrel::test
