// Costs of the store database's two everyday paths: a read that goes through the worker and
// back, and a small write transaction (BEGIN IMMEDIATE, one insert, COMMIT to disk).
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
