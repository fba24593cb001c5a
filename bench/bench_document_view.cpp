// Opening a long purchase order: 2 000 lines. Measured: the document view from the click to its
// first paint with every line in (the lines read from the store, as the first opening of the order
// reads them), and the reception of the order from its read to the dialog's first paint, its
// first field open for typing. The store is made once, outside the timing. Goal: under 300 ms each.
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
#include "core/db/session.h"
#include "core/services/document_service.h"
#include "core/services/purchase_orders.h"
#include "modules/documents/document_lines_model.h"
#include "modules/documents/document_view.h"
#include "modules/documents/receive_order_dialog.h"

using namespace vantrel;

namespace {

// Serves as the count of products and as the count of lines in each order, because line i points
// at product i: 2 000 lines need p00000 to p01999. Both benchmarks compare what is shown with it.
constexpr int64_t kLines = 2000;
constexpr int kOrders = 12;  // one fresh order per timed opening of the view

// The folder is made at the first call and the same path comes back afterwards, so makeStore and
// OpenStore meet in one database.
QString storeDir() {
    static QTemporaryDir temporary;
    return temporary.path();
}

void makeStore() {
    db::AppDatabase db(QStringLiteral("orders"), storeDir());
    db.transaction([](db::Session& s) {
          s.execute(QStringLiteral("INSERT INTO parties (id, created_at, updated_at, kind, name) "
                                   "VALUES ('s1', 1700000000, 1700000000, 'supplier', 'Sarl Atlas')"));
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO products (id, created_at, updated_at, name, price, cost) "
                                   "SELECT printf('p%05d', i), 1700000000, 1700000000, "
                                   "printf('Article de quincaillerie n° %d, boîte de %d', i, 10 + i % 90), "
                                   "1000 + i, 800 + i FROM n"),
                    {kLines});
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, "
                                   "subtotal, tax, total, status) "
                                   "SELECT printf('o%02d', i), 1700000000, 1700000000, 'order', printf('BC-2026-%04d', i + 1), "
                                   "'s1', 1700000000, 0, 0, 0, 'final' FROM n"),
                    {int64_t(kOrders)});
          // Pairs the counter with every order, so 12 orders times 2 000 give 24 000 lines; the
          // orders must already be in the table. Quantities are in thousandths: for i = 41 the
          // quantity is 2 * 1000 = 2000, the unit price 841 and the line total 2 * 841 = 1682.
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, "
                                   "label, qty, unit_price, line_total, position) "
                                   "SELECT printf('l%s-%05d', d.id, i), 1700000000, 1700000000, d.id, printf('p%05d', i), "
                                   "printf('Article de quincaillerie n° %d, boîte de %d', i, 10 + i % 90), "
                                   "(1 + i % 40) * 1000, 800 + i, (1 + i % 40) * (800 + i), i "
                                   "FROM n, documents d WHERE d.kind = 'order'"),
                    {kLines});
          return 0;
      })
        .waitForFinished();
    db.close().waitForFinished();
}

// Members are destroyed in reverse order: the window first, then the scope, and last the database
// the scope was built on. Keep the declarations in this order.
struct OpenStore {
    db::AppDatabase db{QStringLiteral("orders"), storeDir()};
    std::unique_ptr<AppScope> scope;
    QWidget window;
    OpenStore() {
        scope = std::make_unique<AppScope>(db, systemPlatformServices());
        bench::waitFor([&] { return scope->settings().isLoaded(); });
        window.resize(1280, 720);
        window.show();
    }
    // Blocks until the worker has read the document, so callers keep it out of the timing. The id
    // is padded like the 'o%02d' of makeStore: order(3) asks for o03.
    db::Document order(int i) {
        DocumentService documents = scope->documentService();
        const QString id = QStringLiteral("o%1").arg(i, 2, 10, QLatin1Char('0'));
        return db.run([documents, id](db::Session& s) mutable { return documents.documentIn(s, id); }).result();
    }
};

// A global pointer rather than a static object inside store(), so that main can destroy it by
// hand: it holds a QWidget, which must go while the QApplication still exists.
std::unique_ptr<OpenStore> openStore;
OpenStore& store() {
    if (!openStore) openStore = std::make_unique<OpenStore>();
    return *openStore;
}

// Each pass takes the next order, so its lines have not been read by an earlier pass. The clock
// runs from showDocument to the end of the repaint; fetching the header, counting the rows and
// deleting the view happen while it is paused.
void BM_OpenViewOf2000LineOrder(benchmark::State& state) {
    OpenStore& s = store();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const db::Document order = s.order(next++ % kOrders);
        state.ResumeTiming();
        DocumentView* view = showDocument(&s.window, s.scope.get(), order, QStringLiteral("Sarl Atlas"));
        if (!bench::waitFor([&] { return view->linesLoaded(); })) state.SkipWithError("the lines never came");
        // repaint() paints before it returns, where update() would only schedule the painting and
        // leave it out of the measurement.
        view->repaint();
        state.PauseTiming();
        if (view->linesModel()->rowCount() != kLines) state.SkipWithError("not every line is shown");
        delete view;
        state.ResumeTiming();
    }
}
// The iteration count is tied to kOrders: with more, the modulo would come back to o00 and time a
// second opening. Real time is used because the lines are read on the worker, whose work the CPU
// time of this thread would miss.
BENCHMARK(BM_OpenViewOf2000LineOrder)->Unit(benchmark::kMillisecond)->Iterations(kOrders)->UseRealTime();

void BM_OpenReceptionOf2000LineOrder(benchmark::State& state) {
    OpenStore& s = store();
    const db::Document order = s.order(0);
    for (auto _ : state) {
        // What the reception reads before it opens: the lines and what came in so far.
        DocumentService documents = s.scope->documentService();
        // Both reads are queued before either is waited for. The lambdas hold their own copies of
        // the service and the order, and are mutable because those copies would otherwise be
        // const.
        auto lines = s.db.run([documents, order](db::Session& sess) mutable { return documents.linesOfIn(sess, order.id); });
        auto received = s.db.run([documents, order](db::Session& sess) mutable {
            return documents.purchaseOrders().receivedQtyIn(sess, order);
        });
        if (!bench::waitFor([&] { return lines.isFinished() && received.isFinished(); })) state.SkipWithError("no read");
        // Opened with show(), since exec() would start a loop of its own and not return until the
        // dialog is closed.
        auto* dialog = new ReceiveOrderDialog(order, lines.result(), received.result(), &s.window);
        dialog->show();
        dialog->repaint();
        state.PauseTiming();
        if (dialog->lineCount() != kLines) state.SkipWithError("not every line is there");
        delete dialog;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenReceptionOf2000LineOrder)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while the QApplication is built, so this has to come first. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTREL_NO_SOUND", "1");
    QApplication app(argc, argv);
    loadUiFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // After the argument check, so a mistyped option ends the program without building the store,
    // and before the run, whose first store() call opens this database.
    makeStore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    openStore.reset();  // closed before the application ends
    return 0;
}
