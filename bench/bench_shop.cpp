// Scan lookups and a five-line checkout on a large store: 100 000 products and
// 1 000 000 stock movements, built once per run.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/shop_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

#include <sqlite3.h>

using namespace vantrel;

namespace {

constexpr int kProducts = 100000;
constexpr int kMovements = 1000000;

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<ShopService> shop;
    std::vector<db::Product> sellable;

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        shop = std::make_unique<ShopService>(*db, QStringLiteral("bench-device"));
        // Raw INSERT … SELECT over a counter: one transaction, no per-row round trips.
        db->transaction([](db::Session& s) {
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, name, barcode, sku, price, cost) "
                            "SELECT printf('p%06d', i), 1700000000, 1700000000, 'Product ' || i, "
                            "printf('61%011d', i), printf('%d', i), 100 + i % 5000, 50 + i % 2500 FROM n"),
                        {int64_t{kProducts}});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                            "SELECT printf('m%07d', i), 1700000000, 1700000000, printf('p%06d', 1 + i % ?), "
                            "1000, 'purchase' FROM n"),
                        {int64_t{kMovements}, int64_t{kProducts}});
          }).waitForFinished();
        sellable = db->transaction([](db::Session& s) { return s.products().select(); }).result();
    }
};

Store& store() {
    static Store s;
    return s;
}

void BM_ScanBarcode(benchmark::State& state) {
    Store& st = store();
    int i = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("61%1").arg(1 + (i++ * 7919) % kProducts, 11, 10, QLatin1Char('0'));
        auto r = st.shop->findForScan(code, QStringLiteral("weight")).result();
        if (!r) state.SkipWithError("barcode not found");
        benchmark::DoNotOptimize(r);
    }
}

// The same rows looked up with SQLite alone on this thread: one prepared statement on a connection
// of its own, every column of the row stepped over, nothing built. The yardstick of a scan.
void BM_ScanBarcodeRawLookup(benchmark::State& state) {
    vantrel::bench::rawBarcodeLookups(state, store().db->filePath(), kProducts);
}

// What the worker spends on one scan, without the hop: 100 scans in one unit of work.
void BM_ScanBarcodeWorkerSide(benchmark::State& state) {
    Store& st = store();
    int i = 0;
    for (auto _ : state) {
        st.db->run([&](db::Session& s) {
              for (int k = 0; k < 100; ++k) {
                  const QString code = QStringLiteral("61%1").arg(1 + (i++ * 7919) % kProducts, 11, 10, QLatin1Char('0'));
                  benchmark::DoNotOptimize(st.shop->findForScanIn(s, code, QStringLiteral("weight")));
              }
          }).waitForFinished();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// The hop alone: an empty unit of work on the worker, waited for.
void BM_WorkerHop(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) benchmark::DoNotOptimize(st.db->run([](db::Session&) { return 0; }).result());
}

void BM_ScanScaleCode(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        // Item 12345 (the sku of product 12345), 1,25 kg.
        auto r = st.shop->findForScan(QStringLiteral("2012345012509"), QStringLiteral("price")).result();
        if (!r) state.SkipWithError("scale code not found");
        benchmark::DoNotOptimize(r);
    }
}

// The same scan with an index on products(sku), made in this throw-away store only, to
// show what the item-code lookup would cost with one.
void BM_ScanScaleCodeWithSkuIndex(benchmark::State& state) {
    Store& st = store();
    st.db->run([](db::Session& s) {
          s.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS bench_prod_sku ON products(sku)"));
      }).waitForFinished();
    for (auto _ : state) {
        auto r = st.shop->findForScan(QStringLiteral("2012345012509"), QStringLiteral("price")).result();
        if (!r) state.SkipWithError("scale code not found");
        benchmark::DoNotOptimize(r);
    }
}

void BM_Checkout5Lines(benchmark::State& state) {
    Store& st = store();
    size_t next = 0;
    for (auto _ : state) {
        Sale sale;
        for (int k = 0; k < 5; ++k) {
            const db::Product& p = st.sellable[next++ % st.sellable.size()];
            sale.cart.push_back(CartLine{p, 1000, p.price, 0});
        }
        auto doc = st.shop->checkout(sale).result();  // the commit is part of the operation
        benchmark::DoNotOptimize(doc);
    }
}

}  // namespace

// The work runs on the store's worker thread: wall time is what a cashier waits.
BENCHMARK(BM_ScanBarcode)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ScanBarcodeRawLookup)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ScanBarcodeWorkerSide)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WorkerHop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ScanScaleCode)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Checkout5Lines)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ScanScaleCodeWithSkuIndex)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto start = std::chrono::steady_clock::now();
    store();  // built before any timing
    std::fprintf(stderr, "store built in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
