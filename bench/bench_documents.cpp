// The document screens on a shop-scale store: 200 000 documents, 20 000 parties, 100 000 products
// and 1 000 000 stock movements. Measured: the Sales tab's first paint (a fresh shared state, as
// after opening the store: the live documents and both party lists read, the first 500 cards
// painted), the tab after a new sale (the sale saved, the card on top painted), the overdue tile
// after a payment that settles its first invoice, and a 20-line invoice saved through the document
// service. The store is made once, outside the timing.
#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "modules/documents/document_list.h"
#include "modules/documents/document_list_model.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/overdue_model.h"
#include "modules/documents/overdue_tile.h"

using namespace vantrel;

namespace {

constexpr int64_t kDocuments = 200000;
// Every fifth party, i % 5 = 4, is a supplier: 4 000 of them beside 16 000 customers. The
// documents rely on this pattern: (i % 4000) * 5 + 4 lands on suppliers, while (i % 16000) / 4 * 5
// + i % 4 skips them, so i = 7 gives 1 * 5 + 3 = 8, a customer. Change the share and both formulas
// must change too.
constexpr int64_t kParties = 20000;
constexpr int64_t kProducts = 100000;
constexpr int64_t kMovements = 1000000;
// These are the invoices with the latest due dates before kNow - 3600. The payment benchmark
// settles one per pass, 10 * 5 = 50 in a default run, so the tile still has plenty to fill its 8
// rows.
constexpr int64_t kOverdue = 600;     // invoices past due and not paid; the others are paid in full
// Documents lie 300 seconds apart and end just before kNow - 3600: 200 000 * 300 s is about 694
// days. The due dates and the choice of unpaid invoices count from the same moment.
constexpr int64_t kNow = 1767225600;  // 1 January 2026: every generated document is older

// VANTREL_BENCH_STORE_DIR (an empty folder) keeps the store there, to look into it afterwards.
QString storeDir() {
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VANTREL_BENCH_STORE_DIR");
    return kept.isEmpty() ? temporary.path() : kept;
}

// Runs as one transaction, in an order that matters: the document lines and the payments are both
// selected from the documents table, so the documents have to be inserted before them.
void makeStore() {
    db::AppDatabase db(QStringLiteral("documents"), storeDir());
    auto done = db.transaction([](db::Session& s) {
        // Parties: one in five a supplier.
        s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                 "INSERT INTO parties (id, created_at, updated_at, kind, name, phone) "
                                 "SELECT printf('c%05d', i), 1700000000, 1700000000, "
                                 "CASE WHEN i % 5 = 4 THEN 'supplier' ELSE 'customer' END, printf('Client %05d', i), "
                                 "printf('0555 %03d %02d', i / 100, i % 100) FROM n"),
                  {kParties});
        s.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                "INSERT INTO products (id, created_at, updated_at, name, barcode, price, cost, tax_rate) "
                "SELECT printf('p%06d', i), 1700000000, 1700000000, printf('Produit %d boîte %d', i, i % 97), "
                "printf('613%010d', i), 1000 + i % 90000, 800 + i % 70000, CASE WHEN i % 3 = 0 THEN 1900 ELSE 0 END "
                "FROM n"),
            {kProducts});
        // Documents over two years, newest last: receipts (six in ten, most without a party),
        // invoices (three in ten, to customers, due 30 days later), and quotes, delivery notes,
        // purchases and orders.
        s.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                           "INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, subtotal, "
                           "tax, total, due_date) "
                           "SELECT printf('d%07d', i), d, d, k, printf('%s-%06d', "
                           "CASE k WHEN 'receipt' THEN 'TK' WHEN 'invoice' THEN 'FA' WHEN 'quote' THEN 'DV' "
                           "WHEN 'delivery' THEN 'BL' WHEN 'purchase' THEN 'BA' ELSE 'BC' END, i), "
                           "CASE WHEN k = 'receipt' AND i % 4 <> 0 THEN NULL "
                           "WHEN k IN ('purchase', 'order') THEN printf('c%05d', (i % 4000) * 5 + 4) "
                           "ELSE printf('c%05d', (i % 16000) / 4 * 5 + i % 4) END, "
                           "d, 1000 + i % 50000, 0, 1000 + i % 50000, "
                           "CASE WHEN k = 'invoice' THEN d + 30 * 86400 END "
                           "FROM (SELECT i, ? - (? - i) * 300 AS d, "
                           "CASE i % 10 WHEN 0 THEN 'invoice' WHEN 3 THEN 'invoice' WHEN 6 THEN 'invoice' "
                           "WHEN 1 THEN 'quote' WHEN 9 THEN (CASE WHEN i % 20 = 9 THEN 'purchase' ELSE 'delivery' END) "
                           "ELSE 'receipt' END AS k FROM n)"),
            {kDocuments, kNow - 3600, kDocuments});
        // One line per document, worth the document's whole total. The remainder of rowid stays
        // within 0 to 99 999, so the product id is one of those generated above.
        s.execute(QStringLiteral(
                      "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, qty, "
                      "unit_price, line_total) "
                      "SELECT 'l' || substr(id, 2), created_at, created_at, id, printf('p%06d', rowid % ?), 'Produit', "
                      "1000, total, total FROM documents"),
                  {kProducts});
        // Every invoice paid in full but the oldest of those still unpaid here: kOverdue of them.
        s.execute(
            QStringLiteral("INSERT INTO payments (id, created_at, updated_at, party_id, document_id, amount, date) "
                           "SELECT 'y' || substr(id, 2), date, date, party_id, id, total, date FROM documents "
                           "WHERE kind = 'invoice' AND id NOT IN (SELECT id FROM documents WHERE kind = 'invoice' "
                           "AND due_date < ? ORDER BY due_date DESC LIMIT ?)"),
            {kNow - 3600, kOverdue});
        // Ten movements per product: the first 100 000 rows bring 20000 in for each, the other
        // nine rounds take 1000 out. Product p000007 gets rows 7, 100007 and so on up to 900007,
        // and ends at 20000 - 9 * 1000 = 11000. The time grows with i, so the stock comes in
        // before it is sold.
        s.execute(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                      "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                      "SELECT printf('m%07d', i), 1700000000 + i, 1700000000 + i, printf('p%06d', i % ?), "
                      "CASE WHEN i < ? THEN 20000 ELSE -1000 END, CASE WHEN i < ? THEN 'in' ELSE 'sale' END FROM n"),
                  {kMovements, kProducts, kProducts, kProducts});
        return 0;
    });
    done.waitForFinished();
    db.close().waitForFinished();
}

// The database stays open for the whole run while the scope on top of it is replaced between
// measurements. It is declared first so that it outlives the scope.
struct OpenStore {
    db::AppDatabase db{QStringLiteral("documents"), storeDir()};
    std::unique_ptr<AppScope> scope;
    OpenStore() { freshScope(); }
    // A shared state as after opening the store: settings in, no live list read yet.
    void freshScope() {
        // The old scope is dropped before the new one is built, so two never work on the database
        // at once. Screens and tiles made on the old scope must be gone by then, as they were
        // given its pointer.
        scope.reset();
        scope = std::make_unique<AppScope>(db, systemPlatformServices());
        bench::waitFor([&] { return scope->settings().isLoaded(); });
    }
};

// Made at first use, closed before the application ends.
std::unique_ptr<OpenStore> openStore;
OpenStore& store() {
    if (!openStore) openStore = std::make_unique<OpenStore>();
    return *openStore;
}

// Loaded lists alone are not enough: the first list's model must also hold its 500 cards and know
// the party names, so a tab still missing its names does not count as filled.
bool tabReady(AppScope& scope, DocumentsScreen& screen) {
    return scope.documents({db::documentKinds::receipt, db::documentKinds::invoice}).isLoaded() &&
           scope.parties(db::partyKinds::customer).isLoaded() && scope.parties(db::partyKinds::supplier).isLoaded() &&
           screen.list(0)->model()->rowCount() == 500 && !screen.list(0)->model()->partyNames().isEmpty();
}

// The fresh scope makes each pass read its lists anew; reusing it would time a tab whose data is
// already in memory. The screen is deleted at the end of the pass, before the next freshScope
// removes the scope it was built on.
void BM_SalesTabFirstPaint(benchmark::State& state) {
    OpenStore& s = store();
    for (auto _ : state) {
        state.PauseTiming();
        s.freshScope();
        state.ResumeTiming();
        DocumentsScreen* screen = salesScreen(s.scope.get(), nullptr);
        screen->resize(1280, 720);
        screen->show();
        if (!bench::waitFor([&] { return tabReady(*s.scope, *screen); })) state.SkipWithError("the tab never filled");
        screen->repaint();
        state.PauseTiming();
        delete screen;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SalesTabFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The tab is filled before the loop, so a pass covers the save, the arrival of the new card and
// its painting. The sales stay in the store for the benchmarks that follow.
void BM_SalesTabAfterNewSale(benchmark::State& state) {
    OpenStore& s = store();
    s.freshScope();
    std::unique_ptr<DocumentsScreen> screen(salesScreen(s.scope.get(), nullptr));
    screen->resize(1280, 720);
    screen->show();
    bench::waitFor([&] { return tabReady(*s.scope, *screen); });
    DocumentService documents = s.scope->documentService();
    DocumentListModel* model = screen->list(0)->model();
    int sale = 0;
    for (auto _ : state) {
        // The product changes with each sale and is padded to six digits like the ids in the
        // store: sale 3 gives 3 * 37 = 111, so p000111.
        DocLine line{QStringLiteral("p%1").arg(sale * 37 % kProducts, 6, 10, QLatin1Char('0')),
                     QStringLiteral("Produit"),
                     1000,
                     2500,
                     0,
                     0,
                     true};
        ++sale;
        const db::Document made = documents
                                      .save(db::documentKinds::receipt, {line}, QStringLiteral("cash"), std::nullopt,
                                            2500, std::nullopt, std::nullopt)
                                      .result();
        // Compares the id of the top card, since the row count already stands at 500 before the
        // sale and would not tell which document came in.
        if (!bench::waitFor([&] { return model->rowCount() > 0 && model->documentAt(0).id == made.id; }))
            state.SkipWithError("the sale never showed");
        screen->repaint();
    }
}
BENCHMARK(BM_SalesTabAfterNewSale)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The tile is a child of host and is destroyed with it at the end of the function, while the scope
// is still there.
void BM_OverdueTileAfterPayment(benchmark::State& state) {
    OpenStore& s = store();
    s.freshScope();
    QWidget host;
    auto* tile = new OverdueTile(s.scope.get(), &host);
    host.resize(480, 700);
    tile->resize(480, 700);
    host.show();
    OverdueModel* model = tile->model();
    bench::waitFor([&] { return model->rowCount() == 8; });
    // Taken once the tile is full, so the worker's first read of the list stays out of worker_ms.
    const double workerStart = bench::workerCpuMs(s.db);
    for (auto _ : state) {
        // Row 0 is read just below, so an empty list has to end the loop here; SkipWithError alone
        // does not leave it.
        if (model->rowCount() == 0) {
            state.SkipWithError("nothing overdue left");
            break;
        }
        // A copy, because the model's first row is replaced while the wait below still compares
        // against this id.
        const db::Document first = model->overdueAt(0).document;
        db::PaymentsCompanion pay;
        pay.documentId = first.id;
        pay.partyId = first.partyId;
        // Paying the full total settles the invoice, so the next one moves to the top. The insert
        // is not waited for on its own: the wait for the tile covers the write and the re-read
        // together.
        s.db.table<db::PaymentsTable>().insert(db::PaymentsCompanion::insert(first.total, pay));
        if (!bench::waitFor([&] { return model->rowCount() > 0 && model->overdueAt(0).document.id != first.id; }))
            state.SkipWithError("the tile never followed");
        host.repaint();
    }
    // The store's own work (the payment and the list read again), apart from waits for a core.
    state.counters["worker_ms"] = (bench::workerCpuMs(s.db) - workerStart) / double(state.iterations());
}
BENCHMARK(BM_OverdueTileAfterPayment)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Leaves the store without a scope, which the other benchmarks tolerate because each calls
// freshScope before it uses one. The time includes building the lines and runs until result() has
// the saved document.
void BM_InvoiceSave20Lines(benchmark::State& state) {
    OpenStore& s = store();
    s.scope.reset();  // the service alone: no live list re-reads after each save
    DocumentService documents(s.db, QStringLiteral("bench-pc"));
    int n = 0;
    for (auto _ : state) {
        std::vector<DocLine> lines;
        for (int i = 0; i < 20; ++i) {
            // Spreads the lines over the catalogue: 4999 shares no factor with 100 000, so
            // products do not repeat within a repetition. For n = 1 and i = 2 it gives 22 * 4999 =
            // 109978, so product 9978. The price below follows the same formula as the products in
            // the store.
            const int64_t p = (n * 20 + i) * 4999 % kProducts;
            lines.push_back(DocLine{QStringLiteral("p%1").arg(p, 6, 10, QLatin1Char('0')),
                                    QStringLiteral("Produit %1").arg(p), 1000 + i * 500, 1000 + p % 90000,
                                    i % 3 == 0 ? 1900 : 0, 0, true});
        }
        ++n;
        SaveOptions options;
        options.dueDate = QDateTime::fromSecsSinceEpoch(kNow + 30 * 86400, Qt::UTC);
        // The party is always a multiple of five, hence a customer: n = 20 gives 20 / 4 * 5 = 25,
        // so c00025. n was already raised above, so the first invoice counts as 1.
        const db::Document d =
            documents
                .save(db::documentKinds::invoice, std::move(lines), QStringLiteral("cash"), std::nullopt, 0,
                      QStringLiteral("c%1").arg(n % 16000 / 4 * 5, 5, 10, QLatin1Char('0')), std::nullopt, options)
                .result();
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_InvoiceSave20Lines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Falls back to offscreen when the variable is unset or empty, and has to run before the
    // QApplication is built, which reads it.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("VANTREL_NO_SOUND", "1");
    QApplication app(argc, argv);
    loadUiFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Comes after the argument check, so a wrong option does not cost the building of a million
    // rows, and before the run, because OpenStore expects the filled database.
    makeStore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Left to the end of the program, the store would be destroyed after the temporary folder,
    // which is created later and so goes first, taking the files away from an open database.
    openStore.reset();
    return 0;
}
