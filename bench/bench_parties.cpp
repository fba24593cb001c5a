// The customers screen of a busy shop: 20 000 parties (16 000 customers), 200 000 documents and
// 200 000 payments. Measured: the first paint of the list with its live balances from an opened
// store, a search keystroke, a party save, a payment and the badge it moves, and the statement of
// a customer with 2 000 entries read and built as a PDF. The store is made once, outside the timing.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "app/theme/ui_language.h"
#include "bench_support.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/party_sums.h"
#include "core/db/session.h"
#include "core/print/pdf_fonts.h"
#include "core/print/statement_pdf.h"
#include "core/services/statement_service.h"
#include "modules/parties/parties_screen.h"
#include "modules/parties/party_list_model.h"
#include "modules/parties/party_statement.h"
#include "test_paths.h"

using namespace vantrel;

namespace {

constexpr int64_t kParties = 20000;     // every fifth one a supplier
constexpr int64_t kDocuments = 200000;  // 1 000 of them the statement customer's
constexpr int64_t kPayments = 200000;   // likewise
constexpr int64_t kNow = 1750000000;
constexpr int64_t kFiveYears = 5 * 365 * 24 * 3600;
const QString kStatementCustomer = QStringLiteral("c00000");

QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

Clock fixedClock() {
    return [] { return QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC); };
}

void makeStore() {
    db::AppDatabase db(QStringLiteral("parties"), storeDir().path(), fixedClock());
    db.transaction([](db::Session& s) {
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO parties (id, created_at, updated_at, kind, name, phone, opening_balance) "
                                   "SELECT printf('c%05d', i), 1500000000, 1500000000, "
                                   "CASE WHEN i % 5 = 4 THEN 'supplier' ELSE 'customer' END, "
                                   "'Party ' || printf('%05d', i), printf('0550 %02d %02d %02d', i / 10000, (i / 100) % 100, i % 100), "
                                   "1000 * (i % 3) FROM n"),
                    {kParties});
          // Every 200th document and payment is the statement customer's; the rest are spread.
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, total) "
                                   "SELECT printf('d%07d', i), ? - (i * ?) / ?, ? - (i * ?) / ?, "
                                   "CASE WHEN i % 3 = 0 THEN 'invoice' ELSE 'receipt' END, printf('TK-2025-%07d', i), "
                                   "CASE WHEN i % 200 = 0 THEN 'c00000' ELSE printf('c%05d', 1 + i % (? - 1)) END, "
                                   "? - (i * ?) / ?, 1000 + i % 50000 FROM n"),
                    {kDocuments, kNow, kFiveYears, kDocuments, kNow, kFiveYears, kDocuments, kParties, kNow, kFiveYears,
                     kDocuments});
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                   "INSERT INTO payments (id, created_at, updated_at, party_id, amount, direction, method, date) "
                                   "SELECT printf('y%07d', i), ? - (i * ?) / ? + 60, ? - (i * ?) / ? + 60, "
                                   "CASE WHEN i % 200 = 0 THEN 'c00000' ELSE printf('c%05d', 1 + i % (? - 1)) END, "
                                   "500 + i % 20000, 'in', CASE WHEN i % 4 = 0 THEN 'cheque' ELSE 'cash' END, "
                                   "? - (i * ?) / ? + 60 FROM n"),
                    {kPayments, kNow, kFiveYears, kPayments, kNow, kFiveYears, kPayments, kParties, kNow, kFiveYears,
                     kPayments});
      }).waitForFinished();
    db.close().waitForFinished();
}

struct OpenStore {
    db::AppDatabase db{QStringLiteral("parties"), storeDir().path(), fixedClock()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        bench::waitFor([&] { return scope.settings().isLoaded(); });
    }
};

// From a store just opened: the customers' list and every balance read, the screen built and its
// first frame painted.
void BM_CustomersFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<OpenStore>();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        auto& parties = store->scope.parties(db::partyKinds::customer);
        auto& balances = store->scope.balances();
        bench::waitFor([&] { return parties.isLoaded(); });
        const qint64 a = t.elapsed();
        bench::waitFor([&] { return balances.isLoaded(); });
        const qint64 b = t.elapsed();
        PartiesScreen screen(&store->scope, db::partyKinds::customer);
        const qint64 c = t.elapsed();
        if (qEnvironmentVariableIsSet("BENCH_TRACE")) std::fprintf(stderr, "parties %lld balances %lld screen %lld\n", a, b, c);
        screen.resize(1280, 720);
        screen.show();
        screen.repaint();
        if (screen.model()->rowCount() != 16000) state.SkipWithError("customers missing");
        state.PauseTiming();
        screen.hide();
        store.reset();
        state.ResumeTiming();
    }
}
// The live balances' first read alone, on the store's worker (its CPU time: the wall time on a
// shared machine also holds the waits for a core).
void BM_BalancesRead(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store.db);
        const auto balances = store.db.run([](db::Session& s) { return s.balances(); }).result();
        if (balances.size() != kParties) state.SkipWithError("balances missing");
        state.SetIterationTime((bench::workerCpuMs(store.db) - before) / 1e3);
    }
}
BENCHMARK(BM_BalancesRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The same balances as the live balances read them first: one row a party from the party sums
// the store keeps (BM_BalancesRead above is the plain SQL read of the same data beside it).
void BM_BalancesFromSums(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store.db);
        const auto balances = store.db.run([](db::Session& s) { return s.query(db::balancesFromSumsSql()); }).result();
        if (balances.size() != static_cast<size_t>(kParties)) state.SkipWithError("balances missing");
        state.SetIterationTime((bench::workerCpuMs(store.db) - before) / 1e3);
    }
}
BENCHMARK(BM_BalancesFromSums)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_CustomersFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);

struct OpenScreen {
    OpenStore store;
    PartiesScreen screen{&store.scope, db::partyKinds::customer};
    OpenScreen() {
        bench::waitFor([&] {
            return store.scope.parties(db::partyKinds::customer).isLoaded() && store.scope.balances().isLoaded();
        });
        screen.resize(1280, 720);
        screen.show();
        bench::waitFor([&] { return screen.model()->rowCount() == 16000; });
        screen.repaint();
    }
};

// One key typed in the search field (alternately adding and removing a letter), the list filtered
// and repainted.
void BM_SearchKeystroke(benchmark::State& state) {
    OpenScreen open;
    QLineEdit* field = open.screen.searchField();
    const QStringList steps{"p", "pa", "par", "part", "party 1", "party 12", "0550 0", "0550 01 2", ""};
    int i = 0;
    for (auto _ : state) {
        field->setText(steps[i++ % steps.size()]);
        open.screen.view()->viewport()->repaint();
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(45)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The party form's save of an edited customer (the service's write, as the form sends it).
void BM_PartySave(benchmark::State& state) {
    OpenStore store;
    int i = 0;
    for (auto _ : state) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::customer,
                                                              QStringLiteral("Party 00100 %1").arg(i++));
        c.id = QStringLiteral("c00100");
        c.phone = std::optional<QString>(QStringLiteral("0550 00 01 00"));
        c.openingBalance = 150050;
        store.scope.shopService().saveParty(c).waitForFinished();
    }
}
BENCHMARK(BM_PartySave)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// A payment recorded, and then until the list's badge shows the new balance (painted).
void BM_PaymentAndBadge(benchmark::State& state) {
    OpenScreen open;
    const QString id = QStringLiteral("c00101");
    for (auto _ : state) {
        const int64_t before = open.screen.model()->balanceOf(id);
        open.store.scope.shopService()
            .recordPayment(id, 1000, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt)
            .waitForFinished();
        bench::waitFor([&] { return open.screen.model()->balanceOf(id) == before - 1000; });
        open.screen.view()->viewport()->repaint();
    }
}
BENCHMARK(BM_PaymentAndBadge)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PaymentWrite(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        store.scope.shopService()
            .recordPayment(QStringLiteral("c00102"), 1000, std::nullopt, QStringLiteral("cash"), std::nullopt,
                           std::nullopt)
            .waitForFinished();
    }
}
BENCHMARK(BM_PaymentWrite)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true);

// The statement of the customer with 2 000 entries: the row read again, the entries, the PDF.
void BM_StatementPdf2000(benchmark::State& state) {
    OpenStore store;
    StatementService statements(store.db);
    const PdfFonts fonts = pdfFonts();
    const L l(Lang::Fr);
    for (auto _ : state) {
        const db::Party party = statements.party(kStatementCustomer).result().value();
        const std::vector<StatementEntry> entries = statements.statement(party).result();
        if (entries.size() != 2000) state.SkipWithError("not 2 000 entries");
        QElapsedTimer t;
        t.start();
        const QByteArray pdf = buildStatement(store.scope.settingsMap(), fonts, l, l.code(), party,
                                              statementRows(l, entries), fixedClock());
        if (qEnvironmentVariableIsSet("BENCH_TRACE")) std::fprintf(stderr, "build %lld ms\n", t.elapsed());
        benchmark::DoNotOptimize(pdf);
    }
}
BENCHMARK(BM_StatementPdf2000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("VANTREL_NO_SOUND", "1");
    QApplication app(argc, argv);
    setAssetDir(QStringLiteral(VANTREL_SOURCE_ASSETS));
    loadUiFonts();
    applyLanguage(Lang::Fr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    makeStore();
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        db::AppDatabase db(QStringLiteral("parties"), storeDir().path(), fixedClock());
        for (const auto& r : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + db::balancesSql()).result())
            std::fprintf(stderr, "%s\n", qPrintable(r.text(QStringLiteral("detail"))));
        db.close().waitForFinished();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
