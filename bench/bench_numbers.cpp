// A PC's first number of a series and year it holds no counter of (a letter just taken, a kind it
// never issued, a new year), on a store where another PC of the shop issued 115 000 receipts
// under the same letter that year, and 500 repair jobs: the counter starts past the highest of
// them, read from the numbers' indexes. Beside it, a number of a series whose counter this PC
// holds. The store is made once, outside the timing.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/number_counters.h"
#include "core/db/session.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

using namespace vantrel;

namespace {

constexpr int64_t kReceipts = 115000;
constexpr int64_t kJobs = 500;

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
};

std::unique_ptr<Store>& store() {
    static std::unique_ptr<Store> made;
    return made;
}

void build() {
    store() = std::make_unique<Store>();
    store()->db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), store()->dir.path());
    store()->db
        ->transaction([](db::Session& s) {
            const int64_t thisYear = QDate::currentDate().year();
            s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                     "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, date, "
                                     "status, total) SELECT printf('r%07d', i), i, i, 'other-pc', 'receipt', "
                                     "printf('TKD-2026-%04d', i), i, 'final', 10000 FROM n"),
                      {kReceipts});
            s.execute(QStringLiteral("INSERT INTO parties (id, created_at, updated_at, kind, name) "
                                     "VALUES ('c1', 1, 1, 'customer', 'Karim')"));
            s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                     "INSERT INTO jobs (id, created_at, updated_at, device_id, number, party_id, device, "
                                     "issue) SELECT printf('j%05d', i), i, i, 'other-pc', printf('RPD-2026-%04d', i), "
                                     "'c1', 'Phone', 'Screen' FROM n"),
                      {kJobs});
            s.execute(QStringLiteral("INSERT INTO sequences (series, year, next) VALUES ('FA', ?, 42)"), {thisYear});
        })
        .waitForFinished();
}

void BM_FirstNumberOfASeriesPastTheStoresNumbers(benchmark::State& state) {
    const QString series = QString::fromLatin1(state.range(0) == 0 ? "TKD" : "RPD");
    const int64_t expected = (state.range(0) == 0 ? kReceipts : kJobs) + 1;
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*store()->db);
        const int64_t first =
            store()->db->run([series](db::Session& s) { return db::firstCounterIn(s, series, 2026); }).result();
        cpu += bench::workerCpuMs(*store()->db) - before;
        if (first != expected) state.SkipWithError("the first counter is not past the store's numbers");
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The number of a series this PC already numbers in: what every sale pays, for comparison.
void BM_NextNumberOfAHeldCounter(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*store()->db);
        const QString number =
            store()->db->run([](db::Session& s) { return s.nextNumber(QStringLiteral("FA")); }).result();
        cpu += bench::workerCpuMs(*store()->db) - before;
        benchmark::DoNotOptimize(number);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Arg 0: the receipts' series (115 000 numbers in the range); 1: the repair jobs' (500).
BENCHMARK(BM_FirstNumberOfASeriesPastTheStoresNumbers)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NextNumberOfAHeldCounter)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, build);
}
