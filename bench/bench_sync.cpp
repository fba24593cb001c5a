// Replication's bulk path: reading 10 000 logged product rows from one store and applying them,
// recorded again, into another, empty one (what a new PC joining a shop goes through).
#include "core/db/app_database.h"
#include "core/services/shop_steps.h"
#include "core/sync/sync_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vantrel;

namespace {

constexpr int kRows = 10000;

struct Store {
    // The folder is declared first, so its path is ready when the database is made, and the
    // database in turn is ready for the sync service.
    explicit Store(const QString& name) : db(std::make_unique<db::AppDatabase>(name, dir.path())), sync(*db) {}
    // Waits for the database to close before the members go, so its files are no longer open when
    // the temporary folder is removed.
    ~Store() { db->close().waitForFinished(); }
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    sync::SyncService sync;
};

// The store read from: 10 000 products written before replication is set up, so that the set-up
// seeds them into the log. Made in main(), where the application object lives.
Store* gSource = nullptr;
// Valid only once main() has set the pointer.
Store& source() { return *gSource; }

void fill(Store& store) {
    store.db
        ->transaction([](db::Session& s) {
            for (int i = 0; i < kRows; ++i) {
                db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Product %1").arg(i));
                // '613' and ten digits make a 13-digit code that is different for each product: i
                // = 42 gives 6130000000042.
                p.barcode = std::optional<QString>(QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0')));
                p.price = int64_t{10000 + i};
                p.cost = int64_t{8000 + i};
                p.deviceId = QStringLiteral("pc-1");
                s.products().insert(p);
            }
        })
        .waitForFinished();
    store.sync.ensureSetup().waitForFinished();
}

void BM_ChangesSinceThenApplyIntoAnEmptyStore(benchmark::State& state) {
    Store& from = source();
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh store each time, because a second apply into the same one would meet rows that
        // are already there. Creating it and setting up its replication stay outside the timing.
        auto to = std::make_unique<Store>(QStringLiteral("target"));
        to->sync.ensureSetup().waitForFinished();
        state.ResumeTiming();

        // Reads from the start of the log, with a limit just large enough for all the products in
        // one batch. The source is never written to after fill(), so each repetition copies the
        // same rows.
        const sync::SyncBatch batch = from.sync.changesSince(0, kRows).result();
        const int skipped = to->sync.apply(sync::toJsonArray(batch.rows), true).result();

        state.PauseTiming();
        // A short batch or a skipped row would make the copy look faster than it is, so either one
        // turns the result into an error.
        if (batch.rows.size() != static_cast<size_t>(kRows) || skipped != 0)
            state.SkipWithError("the batch did not carry every product");
        // Closing the target and deleting its folder happen while timing is paused.
        to.reset();
        state.ResumeTiming();
    }
}
// One iteration is one full copy, repeated five times. The CPU figure covers the whole process, so
// work on the stores' worker threads is counted too.
BENCHMARK(BM_ChangesSinceThenApplyIntoAnEmptyStore)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

// The two halves on their own.
void BM_ChangesSince(benchmark::State& state) {
    Store& from = source();
    for (auto _ : state) benchmark::DoNotOptimize(from.sync.changesSince(0, kRows).result());
}
BENCHMARK(BM_ChangesSince)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_RowsToJson(benchmark::State& state) {
    // Read once before the loop, so only the conversion to JSON is timed.
    const sync::SyncBatch batch = source().sync.changesSince(0, kRows).result();
    for (auto _ : state) benchmark::DoNotOptimize(sync::toJsonArray(batch.rows));
}
BENCHMARK(BM_RowsToJson)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_ApplyIntoAnEmptyStore(benchmark::State& state) {
    // Prepared ahead of the loop, which leaves the apply alone in the timing.
    const QJsonArray rows = sync::toJsonArray(source().sync.changesSince(0, kRows).result().rows);
    for (auto _ : state) {
        state.PauseTiming();
        auto to = std::make_unique<Store>(QStringLiteral("target"));
        to->sync.ensureSetup().waitForFinished();
        state.ResumeTiming();
        benchmark::DoNotOptimize(to->sync.apply(rows, true).result());
        state.PauseTiming();
        to.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyIntoAnEmptyStore)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vantrel::registerShopSteps();  // the apply runs the shop's steps, as in the program
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Lives on main's stack until after the last benchmark, and is destroyed before `app`, so the
    // store closes while the application object still exists.
    Store from(QStringLiteral("source"));
    fill(from);
    gSource = &from;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
