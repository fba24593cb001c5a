// The reorder list of a busy shop: 100 000 tracked products, 1 000 000 stock movements and a
// year of sales (100 000 receipts of 3 lines, whose 300 000 sale movements are among the
// million), built once per run.
#include "bench_support.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/stock_service.h"

#include <QTemporaryDir>

#include <memory>

using namespace vantrel;

namespace {

constexpr int64_t kProducts = 100000;
constexpr int64_t kReceipts = 100000;
constexpr int64_t kLinesPerReceipt = 3;
// Counts the sale movements too: 300 000 come from the receipt lines and the remaining 700 000 are
// purchases. It must not fall below kReceipts * kLinesPerReceipt, whose product is subtracted from
// it when seeding.
constexpr int64_t kMovements = 1000000;
// The database's clock, the date the receipts count back from and the end of the 30-day window in
// BM_PlainSqlLines. All three must use the same value for the recent sales to fall inside the
// window.
constexpr int64_t kNow = 1750000000;  // mid-June 2025, UTC
constexpr int64_t kYear = 365 * 24 * 3600;

// The declaration order matters: the service is destroyed before the database it was built on, and
// the database before its temporary folder.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<StockService> stock;

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path(),
                                               [] { return QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC); });
        stock = std::make_unique<StockService>(*db, QStringLiteral("bench-device"));
        // Raw INSERT … SELECT over a counter: one transaction, no per-row round trips.
        db->transaction([](db::Session& s) {
              // Ids run from p000001 to p100000, and the later inserts build the same text with
              // the same printf format to refer to them. min_stock cycles through 0 to 6000, so
              // every seventh product has a minimum of 0.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, name, barcode, price, cost, min_stock) "
                            "SELECT printf('p%06d', i), 1700000000 + i, 1700000000 + i, 'Product ' || i, "
                            "printf('61%011d', i), 100 + i % 5000, 50 + i % 2500, (i % 7) * 1000 FROM n"),
                        {kProducts});
              // Receipts spread over the last year, the newest at "now".
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, total) "
                            "SELECT printf('d%07d', i), ? - (i * ?) / ?, ? - (i * ?) / ?, "
                            "CASE WHEN i % 10 = 0 THEN 'invoice' ELSE 'receipt' END, printf('TK-%07d', i), "
                            "? - (i * ?) / ?, 1000 FROM n"),
                        {kReceipts, kNow, kYear, kReceipts, kNow, kYear, kReceipts, kNow, kYear, kReceipts});
              // Three consecutive rows make one receipt: row 4 is position 1 of d0000002, with
              // product p031677 and quantity 2000. 7919 shares no factor with 100 000, so each run
              // of 100 000 rows meets every product once, in scattered order. Each product
              // therefore gets three lines, with quantities 1000, 2000 and 3000 in some order,
              // 6000 in all.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, "
                            "qty, unit_price, line_total, position) "
                            "SELECT printf('l%07d', i), 1700000000, 1700000000, printf('d%07d', 1 + i / ?), "
                            "printf('p%06d', 1 + (i * 7919) % ?), 'Line', 1000 + (i % 3) * 1000, 100, 100, i % ? FROM n"),
                        {kReceipts * kLinesPerReceipt, kLinesPerReceipt, kProducts, kLinesPerReceipt});
              // Each line becomes one movement with its quantity negated, since stock is the plain
              // sum of the movements. The 's' prefix keeps these ids apart from the 'm' ids of the
              // purchases.
              s.execute(QStringLiteral(
                            "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind, document_id) "
                            "SELECT 's' || id, created_at, updated_at, product_id, -qty, 'sale', document_id "
                            "FROM document_lines"));
              // 700 000 purchases over 100 000 products give seven of 10000 each. With 6000 sold,
              // each product ends at 70000 - 6000 = 64000, above the highest minimum of 6000.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                            "SELECT printf('m%07d', i), 1700000000, 1700000000, printf('p%06d', 1 + i % ?), "
                            "10000, 'purchase' FROM n"),
                        {kMovements - kReceipts * kLinesPerReceipt, kProducts});
          }).waitForFinished();
    }
};

// Built at the first call and shared by the benchmarks, so whatever one of them changes in the
// store stays for the next.
Store& store() {
    static Store s;
    return s;
}

// Shared by the runs with and without the index, so that they differ only in the state of the
// store.
void runLines(benchmark::State& state) {
    Store& st = store();
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*st.db);
        auto lines = st.stock->lines().takeResult();
        // The lines have arrived by now, because takeResult waits for the worker, so the
        // difference holds the CPU of this one read.
        cpu += bench::workerCpuMs(*st.db) - before;
        // Each seeded product must come back, so a read that drops some is reported as an error
        // instead of as a fast time.
        if (lines.size() != static_cast<size_t>(kProducts)) state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(lines);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_Lines(benchmark::State& state) { runLines(state); }

// The same with a covering index of the live movements by product, made in this throw-away
// store only.
void BM_LinesWithStockIndex(benchmark::State& state) {
    // With qty in the index, a stock sum can be answered without visiting the table. Being
    // partial, the index serves only queries that themselves ask for deleted_at IS NULL. It is
    // built and waited for before the timing starts.
    store().db->run([](db::Session& s) {
          s.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_mov_live_product_qty ON stock_movements(product_id, qty) "
                                   "WHERE deleted_at IS NULL"));
      }).waitForFinished();
    runLines(state);
}

// The yardstick: the same figures (each tracked product with its stock, latest sale and sales of
// the last 30 days) as one plain SQL query over the movements, documents and lines, every row
// and column stepped on the worker, nothing built.
void BM_PlainSqlLines(benchmark::State& state) {
    Store& st = store();
    // The start of the 30-day window, 2 592 000 seconds before kNow. Receipts lie about 315
    // seconds apart, so numbers 1 to 8219 fall inside it.
    const std::vector<db::SqlValue> binds = {kNow - 30 * 24 * 3600};
    for (auto _ : state) {
        const int64_t rows = st.db->run([&binds](db::Session& s) {
                                      int64_t n = 0;
                                      // The sales are grouped by product once and joined, while
                                      // the stock is summed by a subquery for each product. The
                                      // LEFT JOIN keeps products without a matching sale, with
                                      // null sales figures, so the row count depends on the
                                      // products alone.
                                      s.forEach(QStringLiteral(
                                                    "SELECT p.id, p.created_at, p.name, p.barcode, p.location, p.unit, "
                                                    "p.price, p.cost, p.min_stock, (SELECT SUM(m.qty) FROM stock_movements m "
                                                    "WHERE m.product_id = p.id AND m.deleted_at IS NULL) AS stock, "
                                                    "x.last_sale, x.sold30 FROM products p LEFT JOIN (SELECT l.product_id AS pid, "
                                                    "MAX(d.date) AS last_sale, SUM(CASE WHEN d.date >= ? THEN l.qty ELSE 0 END) "
                                                    "AS sold30 FROM document_lines l JOIN documents d ON d.id = l.document_id "
                                                    "WHERE d.deleted_at IS NULL AND d.status = 'final' AND d.kind IN "
                                                    "('receipt', 'invoice') AND l.product_id IS NOT NULL AND l.deleted_at IS NULL "
                                                    "GROUP BY l.product_id) x ON x.pid = p.id "
                                                    "WHERE p.deleted_at IS NULL AND p.track_stock = 1 ORDER BY p.created_at, p.id"),
                                                binds, [&n](const db::ResultRow& r) {
                                                    // Touching the values keeps the compiler from
                                                    // dropping the read of the columns.
                                                    benchmark::DoNotOptimize(r.values());
                                                    ++n;
                                                    return true;
                                                });
                                      return n;
                                  }).result();
        if (rows != kProducts) state.SkipWithError("wrong row count");
    }
}

}  // namespace

// The work runs on the store's worker thread: wall time is what the stock screen waits.
BENCHMARK(BM_Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainSqlLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
// Must stay last: the index remains in the shared store, and the two benchmarks above are meant to
// run without it.
BENCHMARK(BM_LinesWithStockIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] { store(); });
}
