// The store layer on a busy shop's data: live totals after a sale, scale-code scans, the till's
// product list, and checkout and scans against bare SQL on the same store in the same run.
//
// Store shapes (built once per run, in a temporary folder):
//   shop:     1 000 000 products, 1 000 000 stock movements, 2 000 customers, 100 000 documents
//   pictures:   100 000 products, each with a 20 KB picture
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/services/shop_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

#include <sqlite3.h>

using namespace vantrel;

namespace {

constexpr int64_t kCustomers = 2000;
constexpr int64_t kDocuments = 100000;
constexpr int64_t kMovements = 1000000;

// SQLite generates all the rows itself in one statement, so the fill doesn't step through a loop
// out here. The barcode is '61' and the row number padded to 11 digits, and the scan benchmarks
// rebuild exactly that form. For i = 12345 the row gets barcode 6100000012345, sku '12345', price
// 100 + 2345 = 2445 and cost 50 + 2345 = 2395. With `pictures` set, 10240 random bytes become
// 20480 hex characters; otherwise the image stays NULL.
void fillProducts(db::Session& s, int64_t count, bool pictures) {
    s.execute(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO products (id, created_at, updated_at, name, barcode, sku, price, cost, image) "
                  "SELECT printf('p%07d', i), 1700000000, 1700000000, 'Product ' || i, printf('61%011d', i), "
                  "printf('%d', i), 100 + i % 5000, 50 + i % 2500, "
                  "CASE WHEN ? THEN hex(randomblob(10240)) END FROM n"),
              {count, int64_t{pictures ? 1 : 0}});
}

// Member order matters here. The folder is declared first and so destroyed last, after the
// database that lives in it, and the service goes before the database it was built on.
struct Shop {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<ShopService> shop;
    std::vector<db::Product> sellable;
    QObject owner;
    // Both stay null until watchTotals() opens them, and Shop itself never deletes them.
    db::LiveQuery<QHash<QString, qint64>>* balances = nullptr;
    db::LiveQuery<QHash<QString, qint64>>* stock = nullptr;

    explicit Shop(int64_t products) {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        shop = std::make_unique<ShopService>(*db, QStringLiteral("bench-device"));
        // All four fills share one transaction, so the build pays for one commit rather than
        // several, and the wait makes sure the rows exist before the products are read back below.
        db->transaction([products](db::Session& s) {
              fillProducts(s, products, false);
              // The count runs from 0 to kMovements - 1 and deals the movements out in turn: with
              // 100 000 products each one gets ten, with 1 000 000 each gets one. A sale line
              // takes 1000 out of the 100000 that a movement brings in, so even a single movement
              // covers a hundred lines of its product.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                            "SELECT printf('m%07d', i), 1700000000, 1700000000, printf('p%07d', 1 + i % ?), "
                            "100000, 'purchase' FROM n"),
                        {kMovements, products});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO parties (id, created_at, updated_at, kind, name) "
                            "SELECT printf('c%05d', i), 1700000000, 1700000000, 'customer', 'Client ' || i FROM n"),
                        {kCustomers});
              // Customers are dealt out the same way, which gives each of the 2 000 exactly 50
              // invoices. Totals run from 1000 to 1899.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, party_id, status, total) "
                            "SELECT printf('d%07d', i), 1700000000, 1700000000, 'invoice', printf('FA-%d', i), 1700000000, "
                            "printf('c%05d', 1 + i % ?), 'final', 1000 + i % 900 FROM n"),
                        {kDocuments, kCustomers});
          }).waitForFinished();
        // Only the columns named here are asked for, and only for the first 5000 rows, so the
        // sales of every benchmark draw on this small part of the catalogue.
        sellable = db->run([](db::Session& s) {
                         return s.products().selectColumns({QStringLiteral("name"), QStringLiteral("price"),
                                                            QStringLiteral("track_stock"), QStringLiteral("tax_rate")},
                                                           {}, {}, QStringLiteral("rowid"), 5000);
                     }).result();
    }

    // Opens both live totals and waits for their first results.
    void watchTotals() {
        // Several benchmarks share one shop and each repetition calls this again. Without the
        // check every call would open another pair of live queries, and their refreshes would add
        // to the later timings.
        if (balances) return;
        balances = db->watchBalances(&owner);
        stock = db->watchStockLevels(&owner);
        // The first results have to be in before a benchmark counts changes, or the initial load
        // could be taken for the effect of a sale.
        waitFor([this] { return balances->hasValue() && stock->hasValue(); });
    }

    // Each pass sleeps until an event arrives or 5 ms have gone by, then tests again. There is no
    // time limit, so use it only for conditions that are certain to come true.
    template <class Pred>
    static void waitFor(Pred done) {
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    // Takes five products in a row and moves `next` on by five, so the caller's following sale
    // gets other products. Started at 1000 it uses indexes 1000 to 1004 and leaves 1005; past the
    // end of `sellable` it wraps to the start. Naming a customer also turns the sale into a credit
    // sale.
    Sale sale(size_t& next, const std::optional<QString>& customer = std::nullopt) const {
        Sale s;
        for (int k = 0; k < 5; ++k) {
            const db::Product& p = sellable[next++ % sellable.size()];
            s.cart.push_back(CartLine{p, 1000, p.price, 0});
        }
        if (customer) {
            s.customerId = customer;
            s.credit = true;
        }
        return s;
    }
};

// Built on the first call and kept until the process ends, so a run filtered to other benchmarks
// doesn't pay for this store. The benchmarks call it ahead of their loops, which keeps the build
// out of the timing.
Shop& shop100k() {
    static Shop s(100000);
    return s;
}
// Sales made by one benchmark stay in this store for those that run after it, so nothing may rely
// on exact row counts or on stock being untouched.
Shop& shop1m() {
    static Shop s(1000000);
    return s;
}

// Holds products only; no movements, customers or documents are written.
struct Pictures {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    Pictures() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("pictures"), dir.path());
        db->transaction([](db::Session& s) { fillProducts(s, 100000, true); }).waitForFinished();
    }
};
Pictures& pictures() {
    static Pictures p;
    return p;
}

// A credit sale to one of 2 000 customers, then the time until the live balances hold it.
void BM_LiveBalancesAfterSale(benchmark::State& state) {
    Shop& st = shop1m();
    st.watchTotals();
    size_t next = 0;
    int64_t c = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Must match the ids written by Shop, a 'c' and five digits. The counter gives c00001
        // first, c02000 at c = 1999, and then starts again at c00001.
        const QString customer = QStringLiteral("c%1").arg(1 + c++ % kCustomers, 5, 10, QLatin1Char('0'));
        int seen = 0;
        // Connected before the sale, so that a change signalled early is still counted.
        auto conn = QObject::connect(st.balances, &db::LiveQueryBase::changed, [&seen] { ++seen; });
        st.shop->checkout(st.sale(next, customer)).waitForFinished();
        // The sale has already finished here, so only the delay from its end to the refreshed
        // total is timed, not the checkout.
        state.ResumeTiming();
        Shop::waitFor([&seen] { return seen > 0; });
        // The slot holds a reference to `seen`, which ends with this iteration. Left connected, a
        // later change would write to a dead variable.
        QObject::disconnect(conn);
    }
}

// A sale, then the time until the live stock levels hold it (1 000 000 movements).
void BM_LiveStockAfterSale(benchmark::State& state) {
    Shop& st = shop1m();
    st.watchTotals();
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int seen = 0;
        auto conn = QObject::connect(st.stock, &db::LiveQueryBase::changed, [&seen] { ++seen; });
        // Without a customer the sale isn't on credit; its five lines are what moves the stock
        // levels.
        st.shop->checkout(st.sale(next)).waitForFinished();
        state.ResumeTiming();
        Shop::waitFor([&seen] { return seen > 0; });
        QObject::disconnect(conn);
    }
}

// Item 12345 (found) or item 00000, which no product carries (not found).
void BM_ScaleScan(benchmark::State& state) {
    // The first argument picks the shop by size, the second says whether the item should be found.
    Shop& st = state.range(0) == 1000000 ? shop1m() : shop100k();
    // The item number sits in digits three to seven: 12345 in the first code, 00000 in the second.
    // Both shops hold a product with sku '12345', while skus count from 1 without padding, so none
    // reads 00000.
    const QString code = state.range(1) ? QStringLiteral("2012345012509") : QStringLiteral("2000000012509");
    const bool wantFound = state.range(1) != 0;
    for (auto _ : state) {
        auto r = st.shop->findForScan(code, QStringLiteral("price")).result();
        // A wrong answer stops the benchmark with an error, so a lookup that quietly misses can't
        // pass for a fast one.
        if (r.has_value() != wantFound) state.SkipWithError("unexpected scan result");
        benchmark::DoNotOptimize(r);
    }
}

// The till's list: id, name, barcode, price and stock of 100 000 products that carry pictures.
void BM_TillProductList(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        // The list is built and freed inside the job on the worker, and only its size comes back,
        // so the time holds the reading and joining but no hand-over of 100 000 rows.
        auto rows = p.db->run([](db::Session& s) {
                            struct Item {
                                db::Product product;
                                qint64 stock;
                            };
                            // Stock is read once into a hash and joined by id below, instead of
                            // one query per product. value() gives 0 for a product that has no
                            // entry.
                            const QHash<QString, qint64> levels = s.stockLevels();
                            std::vector<Item> out;
                            out.reserve(100000);
                            // The image column is not among those asked for, so the 20 KB pictures
                            // don't end up in the list.
                            s.products().forEach({QStringLiteral("name"), QStringLiteral("barcode"),
                                                  QStringLiteral("price")},
                                                 QStringLiteral("deleted_at IS NULL"), {}, QStringLiteral("name"),
                                                 [&](const db::Product& row) {
                                                     out.push_back({row, levels.value(row.id)});
                                                     return true;
                                                 });
                            return out.size();
                        }).result();
        benchmark::DoNotOptimize(rows);
    }
}

// The store worker's CPU time per iteration, beside the wall time: the wall time of a sale is
// mostly the disk's sync, which the bare SQL pays alike, and the CPU time is the work itself.
struct WorkerCpu {
    db::AppDatabase& db;
    // Read when the object is made, so create it after the store and its live totals are ready and
    // just before the loop; otherwise their set-up would count as work.
    double start = bench::workerCpuMs(db);
    // Call this after the loop, when iterations() is final. 50 ms of worker time over 200
    // iterations gives 50 * 1000 / 200 = 250 us. Work the worker does while timing is paused is
    // included, unlike in the wall time.
    void report(benchmark::State& state) const {
        state.counters["worker_cpu_us"] =
            benchmark::Counter((bench::workerCpuMs(db) - start) * 1000.0 / static_cast<double>(state.iterations()));
    }
};

// Checkout with both live totals open, against the same five lines written as bare SQL.
void BM_Checkout5Lines(benchmark::State& state) {
    Shop& st = shop1m();
    st.watchTotals();
    // The bare SQL version starts at 3000, so the two begin on different products.
    size_t next = 1000;
    const WorkerCpu cpu{*st.db};
    for (auto _ : state) {
        auto doc = st.shop->checkout(st.sale(next)).result();
        benchmark::DoNotOptimize(doc);
        // Let the live totals catch up outside the timing, as the UI would between sales.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    cpu.report(state);
}

void BM_Checkout5LinesBareSql(benchmark::State& state) {
    Shop& st = shop1m();
    size_t next = 3000;
    static int64_t n = 0;  // ids stay unique over repetitions
    const WorkerCpu cpu{*st.db};
    for (auto _ : state) {
        Sale sale = st.sale(next);
        // `n` is copied into the job before it is raised, while `sale` is only referenced; that
        // works because result() blocks until the job is done.
        auto done = st.db->run([&sale, n = n++](db::Session& s) {
                              // Takes the write lock at once and puts all the rows into one
                              // commit, so the disk is synced for the sale as a whole and not for
                              // each insert.
                              s.execute(QStringLiteral("BEGIN IMMEDIATE"));
                              const QString doc = QStringLiteral("bare-d%1").arg(n);
                              s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, "
                                                       "number, date, total) VALUES (?, 1, 1, 'receipt', ?, 1, 0)"),
                                        {doc, doc});
                              for (size_t k = 0; k < sale.cart.size(); ++k) {
                                  const CartLine& l = sale.cart[k];
                                  const QString id = doc + QStringLiteral("-%1").arg(k);
                                  // The unit price doubles as the line total because a quantity of
                                  // 1000 stands for one unit.
                                  s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, "
                                                           "document_id, product_id, label, qty, unit_price, "
                                                           "line_total) VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?)"),
                                            {id, doc, l.product.id, l.product.name, l.qty, l.unitPrice, l.unitPrice});
                                  // Goods going out are negative, against the positive purchases
                                  // of the fill. The movement can reuse the line's id since it
                                  // goes into another table.
                                  s.execute(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, "
                                                           "product_id, qty, kind) VALUES (?, 1, 1, ?, ?, 'sale')"),
                                            {id, l.product.id, -l.qty});
                              }
                              s.execute(QStringLiteral("INSERT INTO payments (id, created_at, updated_at, "
                                                       "document_id, amount, date) VALUES (?, 1, 1, ?, 100, 1)"),
                                        {doc, doc});
                              s.execute(QStringLiteral("COMMIT"));
                              return 0;
                          }).result();
        benchmark::DoNotOptimize(done);
    }
    cpu.report(state);
}

void BM_ScanBarcode(benchmark::State& state) {
    Shop& st = shop1m();
    int i = 0;
    const WorkerCpu cpu{*st.db};
    for (auto _ : state) {
        // Stepping by 7919 scatters the lookups over the table instead of reading neighbouring
        // rows. i = 0 gives 6100000000001 and i = 1 gives 6100000007920, in the form fillProducts
        // wrote.
        const QString code = QStringLiteral("61%1").arg(1 + (i++ * 7919) % 1000000, 11, 10, QLatin1Char('0'));
        auto r = st.shop->findForScan(code, QStringLiteral("weight")).result();
        if (!r) state.SkipWithError("barcode not found");
        benchmark::DoNotOptimize(r);
    }
    cpu.report(state);
}

void BM_ScanBarcodeBareSql(benchmark::State& state) {
    Shop& st = shop1m();
    int i = 0;
    const WorkerCpu cpu{*st.db};
    for (auto _ : state) {
        // The same sequence of codes as in BM_ScanBarcode, so both look up the same rows.
        const QString code = QStringLiteral("61%1").arg(1 + (i++ * 7919) % 1000000, 11, 10, QLatin1Char('0'));
        auto r = st.db->run([&code](db::Session& s) {
                         return s.queryOne(QStringLiteral("SELECT * FROM products WHERE barcode = ? LIMIT 1"), {code});
                     }).result();
        if (!r) state.SkipWithError("barcode not found");
        benchmark::DoNotOptimize(r);
    }
    cpu.report(state);
}

// The same rows with SQLite alone, on this thread: a prepared statement on a connection of its
// own, each column of the row stepped over, nothing built and no hop to the worker.
void BM_ScanBarcodeRawLookup(benchmark::State& state) {
    // The count must not exceed the products in the store, or some generated codes would match no
    // row.
    vantrel::bench::rawBarcodeLookups(state, shop1m().db->filePath(), 1000000);
}

}  // namespace

// The work runs on the store's worker thread: wall time is what a cashier waits.
BENCHMARK(BM_LiveBalancesAfterSale)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_LiveStockAfterSale)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
// Four runs: each shop size with an item that is found (1) and one that is not (0).
BENCHMARK(BM_ScaleScan)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_TillProductList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Checkout5Lines)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_Checkout5LinesBareSql)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ScanBarcode)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ScanBarcodeBareSql)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ScanBarcodeRawLookup)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();

int main(int argc, char** argv) {
    // Has to exist before the benchmarks run, since they turn its event loop to receive live
    // results.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags it knows, so anything left is a mistake, and the program
    // ends before a store is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
