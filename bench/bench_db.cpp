// Costs of the store database's two everyday paths: a read that goes through the worker and
// back, a small write transaction (BEGIN IMMEDIATE, one insert, COMMIT to disk), and the hand-off of
// an empty unit of work back to the UI thread.
#include "core/async/continue_on.h"
#include "core/db/app_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantrel::db;

namespace {

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(QStringLiteral("bench"), dir.path());
    QStringList ids;

    Store() {
        db->transaction([this](Session& s) {
              for (int i = 0; i < 1000; ++i)
                  ids << s.users().insertReturning(UsersCompanion::insert(QStringLiteral("user %1").arg(i),
                                                                          QStringLiteral("p2$hash")))
                             .id;
          })
            .waitForFinished();
    }
};

void BM_ReadByIdRoundTrip(benchmark::State& state) {
    Store store;
    int i = 0;
    for (auto _ : state) {
        auto f = store.db->users().byId(store.ids[i++ % store.ids.size()]);
        benchmark::DoNotOptimize(f.result());
    }
}
BENCHMARK(BM_ReadByIdRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_OneRowWriteTransaction(benchmark::State& state) {
    Store store;
    int i = 0;
    for (auto _ : state) {
        store.db
            ->transaction([n = i++](Session& s) {
                s.settings().insertOrUpdate(SettingsCompanion::insert(QStringLiteral("k%1").arg(n % 100),
                                                                      QStringLiteral("v")));
            })
            .waitForFinished();
    }
}
BENCHMARK(BM_OneRowWriteTransaction)->Unit(benchmark::kMicrosecond);

// An empty unit of work on the worker, continued on this thread: the cost every screen pays after
// each read or write, through the program's hand-off.
void BM_EmptyRoundTripHandOff(benchmark::State& state) {
    Store store;
    QObject context;
    for (auto _ : state) {
        bool done = false;
        (void)vantrel::continueOn(&context, store.db->run([](Session&) {})).then([&done] { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_EmptyRoundTripHandOff)->Unit(benchmark::kMicrosecond);

// The same through Qt's own continuation with a context, which the hand-off replaced: the yardstick
// for the hand-off's cost. On Qt 6.4 it crashes the program within thousands of round trips (a
// continuation started twice), so it runs only when VANTREL_BENCH_QT_THEN is set.
void BM_EmptyRoundTripQtThen(benchmark::State& state) {
    Store store;
    QObject context;
    for (auto _ : state) {
        bool done = false;
        store.db->run([](Session&) {}).then(&context, [&done] { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_QT_THEN"))
        benchmark::RegisterBenchmark("BM_EmptyRoundTripQtThen", BM_EmptyRoundTripQtThen)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
