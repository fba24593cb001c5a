// A new PC joining a busy shop: the join is tried on a copy of its first-run store, and the copy,
// holding the whole shop once the sync went through, takes the store's place in one step. Timed:
// the copy each Connect makes (of a first-run store), and the putting in place of a shop of
// 100 000 products and 1 000 000 stock movements, with the process's peak memory.
#include <benchmark/benchmark.h>

#include "core/db/app_database.h"
#include "core/db/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace vantrel;

namespace {

constexpr int kProducts = 100000;
constexpr int kMovements = 1000000;

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The shop as the join's copy holds it at the end: its store file, closed.
struct Shop {
    QTemporaryDir dir;
    QString file;

    Shop() {
        db::AppDatabase shop(QStringLiteral("shop"), dir.path());
        shop.transaction([](db::Session& s) {
                s.setSetting(QStringLiteral("company_name"), QStringLiteral("Supérette El Baraka"));
                s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                         "INSERT INTO products (id, created_at, updated_at, device_id, name, barcode, price, cost) "
                                         "SELECT printf('0190c0de-%04x-7000-8000-%012d', i % 65536, i), 1700000000 + i, "
                                         "1700000000 + i, 'main-pc', 'Article ' || i, printf('62%011d', i), 200 + i % 900, "
                                         "150 + i % 700 FROM n"),
                          {int64_t{kProducts}});
                s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                         "INSERT INTO stock_movements (id, created_at, updated_at, device_id, product_id, qty, kind) "
                                         "SELECT printf('0190c0df-%04x-7000-8000-%012d', i % 65536, i), 1700000000 + i, "
                                         "1700000000 + i, 'main-pc', printf('0190c0de-%04x-7000-8000-%012d', "
                                         "(1 + i % ?) % 65536, 1 + i % ?), CASE WHEN i % 4 = 0 THEN -1000 ELSE 3000 END, "
                                         "'purchase' FROM n"),
                          {int64_t{kMovements}, int64_t{kProducts}, int64_t{kProducts}});
            })
            .waitForFinished();
        shop.close().waitForFinished();
        file = QDir(dir.path()).filePath(QStringLiteral("shop.sqlite"));
    }
};

Shop* gShop = nullptr;

// A new PC's store at first run, opened and set up.
std::unique_ptr<db::AppDatabase> firstRunStore(const QTemporaryDir& dir) {
    auto store = std::make_unique<db::AppDatabase>(QStringLiteral("newpc"), dir.path());
    store->setSetting(QStringLiteral("lang"), QStringLiteral("ar")).waitForFinished();
    return store;
}

void BM_CopyAFirstRunStore(benchmark::State& state) {
    QTemporaryDir dir;
    auto store = firstRunStore(dir);
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("copy.sqlite"));
    for (auto _ : state) store->run([copy](db::Session& s) { s.saveCopy(copy); }).waitForFinished();
    state.counters["MB"] = static_cast<double>(QFileInfo(copy).size()) / 1e6;
}
BENCHMARK(BM_CopyAFirstRunStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Wall time is what the user waits with "Syncing…" on the join dialog.
void BM_PutAJoinedShopInPlace(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = firstRunStore(dir);
        state.ResumeTiming();
        store->run([file = gShop->file](db::Session& s) { s.replaceContents(file); }).waitForFinished();
        state.PauseTiming();
        const int64_t products =
            store->queryOne(QStringLiteral("SELECT count(*) AS n FROM products")).result()->integer(QStringLiteral("n"));
        if (products != kProducts) state.SkipWithError("the shop's products are not all in place");
        store->close().waitForFinished();
        state.counters["peak_MB"] = peakMb();
        state.ResumeTiming();
    }
    state.counters["shop_MB"] = static_cast<double>(QFileInfo(gShop->file).size()) / 1e6;
}
BENCHMARK(BM_PutAJoinedShopInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto start = std::chrono::steady_clock::now();
    Shop shop;
    gShop = &shop;
    std::fprintf(stderr, "shop built in %.1f s; %.0f MB; peak resident memory so far %.0f MB\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 static_cast<double>(QFileInfo(shop.file).size()) / 1e6, peakMb());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
