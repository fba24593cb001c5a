// The workshop on a busy repair shop: 50 000 jobs over three years (600 still open, 300 of them
// older than the newest 500), 20 000 customers and 100 000 products. The jobs screen is measured
// from its construction to its first painted frame with its rows in it, a search keystroke to the
// list refiltered, a warranty look-up, a job saved with its deposit, a job sheet opened with its
// parts and its product picker, and the technician report of the month.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/services/workshop_service.h"
#include "modules/workshop/job_dialog.h"
#include "modules/workshop/jobs_screen.h"
#include "modules/workshop/new_job_dialog.h"
#include "modules/workshop/technician_report.h"

using namespace vantrel;

namespace {

constexpr int kJobs = 50000;
// Bound into no query: it is only what the check in OpenStore expects. The rows come from i % 83 =
// 0, which for 50 000 jobs gives 603 open ones (i = 0, 83, ... 49 966), so a change to kJobs or to
// the 83 needs a new value here.
constexpr int kOpen = 600;
constexpr int kCustomers = 20000;
constexpr int kProducts = 100000;
constexpr int64_t kSpan = 3 * 365 * 86400;

// Made on the first call and kept until the program exits, when the directory is removed with the
// store in it. makeStore and every OpenStore reach the same file through it.
QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

// Fills the store in one transaction. The lambda may capture locals by reference because
// waitForFinished holds this function until the worker is done with them.
void makeStore() {
    db::AppDatabase db(QStringLiteral("workshop"), storeDir().path());
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    const int64_t start = now - kSpan;
    db.transaction([&](db::Session& s) {
          // The recursion stops at i = count - 1, so the ids run from p000000 to p099999. Prices
          // cycle from 1000 to 5999.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO products (id, created_at, updated_at, name, price, cost) "
                        "SELECT printf('p%06d', i), ?, ?, 'Part ' || i, 1000 + i % 5000, 500 FROM n"),
                    {int64_t{kProducts}, start, start});
          // Ids c00000 to c19999; the jobs below pick theirs with i % kCustomers, so the
          // five-digit padding must be the same in both statements.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO parties (id, created_at, updated_at, kind, name, phone) "
                        "SELECT printf('c%05d', i), ?, ?, 'customer', 'Customer ' || i, printf('0550%06d', i) FROM n"),
                    {int64_t{kCustomers}, start, start});
          // Jobs evenly over the span, the newest a minute ago. Every 83rd is still open (about 600,
          // spread over the whole span); the others were delivered a day after they came in.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO jobs (id, created_at, updated_at, number, party_id, device, serial, issue, "
                        "status, estimate, deposit, technician, delivered_at) "
                        "SELECT printf('j%06d', i), ? + i * ? / ?, ? + i * ? / ?, printf('RP-%06d', i), "
                        "printf('c%05d', i % ?), 'Device ' || (i % 300), 'IMEI' || i, 'Screen', "
                        "CASE WHEN i % 83 = 0 THEN CASE i % 4 WHEN 0 THEN 'received' WHEN 1 THEN 'in_progress' "
                        "WHEN 2 THEN 'waiting_parts' ELSE 'ready' END ELSE 'delivered' END, 200000, 50000, "
                        "'Tech ' || (i % 8), CASE WHEN i % 83 = 0 THEN NULL ELSE ? + i * ? / ? + 86400 END FROM n"),
                    {int64_t{kJobs}, start, kSpan - 60, int64_t{kJobs}, start, kSpan - 60, int64_t{kJobs},
                     int64_t{kCustomers}, start, kSpan - 60, int64_t{kJobs}});
          // One part for each job, its id taken from the job's: j000123 gets jp000123. rowid %
          // 1000 keeps the parts on products p000000 to p000999, which all exist.
          s.execute(QStringLiteral(
              "INSERT INTO job_parts (id, created_at, updated_at, job_id, product_id, label, qty, unit_price) "
              "SELECT 'jp' || substr(id, 2), created_at, created_at, id, printf('p%06d', rowid % 1000), 'Part', "
              "1000, 2500 FROM jobs"));
          // Run after the rows are in, so that the query planner's statistics describe the full
          // tables and not empty ones.
          s.execute(QStringLiteral("ANALYZE"));
      }).waitForFinished();
    // Waited for, so that the file is closed before a benchmark opens it again.
    db.close().waitForFinished();
}

// The store as a running program holds it. db is declared before scope because scope is built on
// it, and so is also destroyed after it.
struct OpenStore {
    db::AppDatabase db{QStringLiteral("workshop"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        // Loads the shared lists here, before a benchmark's loop starts, so that their first read
        // is not counted in its time.
        bench::waitFor([&] {
            return scope.settings().isLoaded() && scope.parties(QStringLiteral("customer")).isLoaded() &&
                   scope.products().isLoaded() && scope.openJobs().isLoaded() && scope.jobs().isLoaded();
        });
        // The margin of 10 lets the seeded 603 pass. A shortfall is only printed; the benchmark
        // still runs.
        if (scope.openJobs().value().size() < kOpen - 10) std::fprintf(stderr, "open jobs missing\n");
    }
};

// The store is opened once per repetition, but the screen is built anew in each iteration, so its
// construction is part of the time.
void BM_JobsScreenFirstPaint(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        JobsScreen screen(&store.scope);
        screen.resize(1280, 720);
        screen.show();
        // More than 400 rows means the list is filled, not merely started. SkipWithError does not
        // leave the body: the repaint below still runs, and the loop ends after it.
        if (!bench::waitFor([&] { return screen.list()->rowModel()->rowCount() > 400; }))
            state.SkipWithError("the jobs did not load");
        // repaint paints at once, where update would leave the frame to the event loop, outside
        // the iteration.
        screen.repaint();
    }
}
BENCHMARK(BM_JobsScreenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_JobsSearchKeystroke(benchmark::State& state) {
    OpenStore store;
    JobsScreen screen(&store.scope);
    screen.resize(1280, 720);
    screen.show();
    bench::waitFor([&] { return screen.list()->rowModel()->rowCount() > 400; });
    const QStringList typed{QStringLiteral("c"), QStringLiteral("cu"), QStringLiteral("cus"), QStringLiteral("cust"),
                            QStringLiteral("custo"), QStringLiteral("custom"), QStringLiteral("customer 1")};
    int i = 0;
    for (auto _ : state) {
        // Seven texts over 14 iterations: each is typed twice, and going from the last back to "c"
        // widens the list again.
        screen.searchField()->setText(typed[i++ % typed.size()]);
        screen.repaint();
    }
}
BENCHMARK(BM_JobsSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(14)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Asks for a different recent serial each time: i = 1 gives IMEI49998 and i = 50 gives IMEI49949.
// One of them, IMEI49966 at i = 33, belongs to a job still open, since 49 966 is 83 × 602.
void BM_WarrantyCheck(benchmark::State& state) {
    OpenStore store;
    WorkshopService ws = store.scope.workshopService();
    int i = 1;
    for (auto _ : state) {
        auto found = ws.underWarranty(QStringLiteral("IMEI%1").arg(kJobs - 1 - (i++ % 200))).result();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WarrantyCheck)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// These jobs stay in the shared store: 20 iterations in 5 repetitions add 100, which the
// benchmarks registered after this one find there. The customer c00042 is one that makeStore made.
void BM_JobSave(benchmark::State& state) {
    OpenStore store;
    WorkshopService ws = store.scope.workshopService();
    for (auto _ : state) {
        NewJob job;
        job.partyId = QStringLiteral("c00042");
        job.device = QStringLiteral("Galaxy A12");
        job.issue = QStringLiteral("No power");
        job.deposit = 50000;
        benchmark::DoNotOptimize(ws.createJob(job).result());
    }
}
BENCHMARK(BM_JobSave)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_JobSheetOpen(benchmark::State& state) {
    OpenStore store;
    // The same job for every iteration, read before the loop so that choosing it is not timed.
    const QString id = store.scope.openJobs().value().front().id;
    for (auto _ : state) {
        JobDialog sheet(&store.scope, id, nullptr);
        sheet.show();
        if (!bench::waitFor([&] { return sheet.partsLoaded(); })) state.SkipWithError("no parts");
        sheet.repaint();
    }
}
// Times the form's construction, show and first paint only; unlike the job sheet, it waits for no
// data to arrive.
void BM_NewJobOpen(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        NewJobDialog form(&store.scope, nullptr, nullptr);
        form.show();
        form.repaint();
    }
}
BENCHMARK(BM_NewJobOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_JobSheetOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TechnicianReport(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        TechnicianReport report(&store.scope, nullptr);
        report.show();
        if (!bench::waitFor([&] { return report.loaded(); })) state.SkipWithError("no answer");
        // An empty report would paint quickly and give a flattering time, so it counts as an
        // error. The seeded jobs lie about 1 892 seconds apart, some 45 a day.
        if (report.lines().empty()) state.SkipWithError("a quiet month");
        report.repaint();
    }
}
BENCHMARK(BM_TechnicianReport)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// makeStore is handed over as the preparation step: each OpenStore relies on the file it leaves
// behind.
int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
