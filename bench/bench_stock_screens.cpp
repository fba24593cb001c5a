// The reads behind the stock, expiry and activity screens on a busy shop: 100 000 tracked
// products, 1 000 000 stock movements (300 000 of them sales of a year of receipts), 20 000
// pharmacy batches and 1 000 000 audit rows, built once per run. The screens' own work on the
// result (the count's first list, a keystroke) is measured on the UI thread's side.
#include "bench_support.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/activity_log.h"
#include "core/services/pharmacy_service.h"
#include "core/services/stock_service.h"
#include "core/services/listed_products.h"
#include "modules/dashboard/dashboard_figures.h"
#include "modules/stock/stock_count_model.h"

#include <QTemporaryDir>

#include <memory>

using namespace vantrel;

namespace {

constexpr int64_t kProducts = 100000;
constexpr int64_t kReceipts = 100000;
constexpr int64_t kLinesPerReceipt = 3;
constexpr int64_t kMovements = 1000000;
// Batch i belongs to product i, so this must not exceed kProducts. Expiry dates advance by about 4
// 730 seconds a batch and are then cut to whole days, so some 18 batches share each date. The 3600
// subtracted turns midnight UTC into midnight at UTC+1: batch 1 gets 1718409600 - 3600 =
// 1718406000.
constexpr int64_t kBatches = 20000;
constexpr int64_t kAudit = 1000000;
// The database's clock and the origin of the receipt, batch and audit dates, so the spread of rows
// around "now" is the same on each run.
constexpr int64_t kNow = 1750000000;  // mid-June 2025, UTC
constexpr int64_t kYear = 365 * 24 * 3600;

// Holds no service: the benchmarks make their own on this database. The folder is declared first
// so that it is removed last, after the database is gone.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path(),
                                               [] { return QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC); });
        // One transaction for the whole seeding, waited for at the end, so no benchmark can start
        // on a half-filled store. The order inside matters: the sale movements are copied from the
        // document lines, which must exist by then.
        db->transaction([](db::Session& s) {
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, name, barcode, location, price, cost, "
                            "min_stock) SELECT printf('p%06d', i), 1700000000 + i, 1700000000 + i, 'Product ' || i, "
                            "printf('61%011d', i), 'R' || (i % 40), 100 + i % 5000, 50 + i % 2500, (i % 7) * 1000 "
                            "FROM n"),
                        {kProducts});
              // Receipt i lies i * kYear / kReceipts seconds before kNow, about 315 seconds apart:
              // the first is 315 seconds old and the last exactly one year.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, total) "
                            "SELECT printf('d%07d', i), ? - (i * ?) / ?, ? - (i * ?) / ?, "
                            "CASE WHEN i % 10 = 0 THEN 'invoice' ELSE 'receipt' END, printf('TK-%07d', i), "
                            "? - (i * ?) / ?, 1000 FROM n"),
                        {kReceipts, kNow, kYear, kReceipts, kNow, kYear, kReceipts, kNow, kYear, kReceipts});
              // Integer division puts rows 0 to 2 on receipt 1 and rows 3 to 5 on receipt 2.
              // Multiplying by 7919, which shares no factor with 100 000, scatters the products
              // while still giving each one exactly three lines.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, "
                            "qty, unit_price, line_total, position) "
                            "SELECT printf('l%07d', i), 1700000000, 1700000000, printf('d%07d', 1 + i / ?), "
                            "printf('p%06d', 1 + (i * 7919) % ?), 'Line', 1000 + (i % 3) * 1000, 100, 100, i % ? FROM n"),
                        {kReceipts * kLinesPerReceipt, kLinesPerReceipt, kProducts, kLinesPerReceipt});
              // Sales take stock away, so the line quantity is negated. The id is the line's own
              // with an 's' in front, which keeps it unique and clear of the 'm' ids below.
              s.execute(QStringLiteral(
                            "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind, document_id) "
                            "SELECT 's' || id, created_at, updated_at, product_id, -qty, 'sale', document_id "
                            "FROM document_lines"));
              // Fills the movements up to kMovements: 700 000 purchases, seven of 10000 for each
              // product. Less the 6000 sold, each product holds 64000 before any count is applied.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                            "SELECT printf('m%07d', i), 1700000000, 1700000000, printf('p%06d', 1 + i % ?), "
                            "10000, 'purchase' FROM n"),
                        {kMovements - kReceipts * kLinesPerReceipt, kProducts});
              // One batch for each of the first 20 000 products, expiring from a year back to two on,
              // at midnight (Algiers) as the reception dialog records them.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO batches (id, created_at, updated_at, product_id, batch_no, expiry, qty) "
                            "SELECT printf('b%06d', i), 1700000000, 1700000000, printf('p%06d', i), 'LOT-' || i, "
                            "((? - ? + (i * 3 * ?) / ?) / 86400) * 86400 - 3600, 5000 FROM n"),
                        {kBatches, kNow, kYear, kYear, kBatches});
              // Here time runs forward with i, about 31.5 seconds a row, and row 1 000 000 falls
              // exactly on kNow. The newest 500 rows are thus the last 500 inserted and cover a
              // little over four hours.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO audit_log (id, created_at, updated_at, entity, entity_id, action, user_id) "
                            "SELECT printf('a%07d', i), ? - ? + (i * ?) / ?, 1700000000, "
                            "CASE i % 4 WHEN 0 THEN 'user' WHEN 1 THEN 'document' WHEN 2 THEN 'cart' ELSE 'product' END, "
                            "'x', 'sale 1 000 DA', 'u1' FROM n"),
                        {kAudit, kNow, kYear, kYear, kAudit});
          }).waitForFinished();
    }
};

// Built at the first call and then shared. BM_ApplyThousandCounts writes to it, so the order of
// the benchmarks matters.
Store& store() {
    static Store s;
    return s;
}

// The activity screen's list: the 500 newest of a million events.
void BM_ActivityNewest(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        auto rows = st.db->run([](db::Session& s) { return ActivityLog::newestIn(s); }).takeResult();
        // The store holds far more than 500 events, so a shorter list means that rows were missed,
        // and a longer one that the limit was not applied.
        if (rows.size() != 500) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}

// One run of the shared batch list (the expiry screen and its tile).
void BM_BatchesRun(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        // The service is a temporary that lives until the end of this statement. takeResult waits
        // within the same statement, so the service is still there while the worker reads.
        auto rows = PharmacyService(*st.db, QString()).batches().takeResult();
        if (rows.empty()) state.SkipWithError("no batches");
        benchmark::DoNotOptimize(rows);
    }
}

// The yardstick: the batch list's rows (each live batch of a live product with the product's
// stock summed from its movements) as one plain SQL query, every row and column stepped on the
// worker, nothing built.
void BM_PlainSqlBatches(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        const int64_t rows = st.db->run([](db::Session& s) {
                                      int64_t n = 0;
                                      // Many batches share an expiry date and all have the same
                                      // created_at, so the id settles their order. The stock
                                      // subquery runs for each batch row, and each of these
                                      // products has ten movements to add: seven purchases and
                                      // three sales.
                                      s.forEach(QStringLiteral(
                                                    "SELECT b.*, p.id, p.name, p.barcode, p.price, p.cost, p.unit, "
                                                    "(SELECT SUM(m.qty) FROM stock_movements m WHERE m.product_id = p.id "
                                                    "AND m.deleted_at IS NULL) AS stock FROM batches b JOIN products p "
                                                    "ON p.id = b.product_id WHERE b.deleted_at IS NULL AND p.deleted_at IS NULL "
                                                    "ORDER BY b.expiry, b.created_at, b.id"),
                                                {}, [&n](const db::ResultRow& r) {
                                                    // Hands the values to the benchmark library so that
                                                    // reading the columns cannot be optimised away.
                                                    benchmark::DoNotOptimize(r.values());
                                                    ++n;
                                                    return true;
                                                });
                                      return n;
                                  }).result();
        // Each batch has a live product, so the inner join must lose none of the 20 000 rows.
        if (rows != kBatches) state.SkipWithError("wrong row count");
    }
}

// Read from the store once and kept for the whole run. Both count benchmarks call it before their
// loops, so the read is never timed. The lines are a snapshot: counts applied later do not change
// them.
std::vector<StockLine>& lines() {
    static std::vector<StockLine> all = StockService(*store().db, QString()).lines().takeResult();
    return all;
}

// The count's first list once the lines have arrived (what the UI thread does before painting).
void BM_CountFirstList(benchmark::State& state) {
    const std::vector<StockLine>& all = lines();
    for (auto _ : state) {
        // A new model for each iteration, so setLines starts from an empty one each time. Making
        // and destroying the model are part of the measured time.
        StockCountModel model;
        model.setLines(all);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// A keystroke in the count's search over 100 000 lines.
void BM_CountKeystroke(benchmark::State& state) {
    // The model is filled once, outside the timing, and kept between iterations, so only the
    // change of query is measured.
    StockCountModel model;
    model.setLines(lines());
    const QStringList typed{QStringLiteral("p"), QStringLiteral("pr"), QStringLiteral("product 12"),
                            QStringLiteral("6100000123"), QStringLiteral("r3")};
    int i = 0;
    for (auto _ : state) {
        // Cycles through the five texts. Neighbours differ, also from the last back to the first,
        // so the query is new at each step. The reported time is a mean over short and long texts,
        // not the cost of any one of them.
        model.setQuery(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// 1 000 counted products applied in one step (the counts alternate so every run records them).
void BM_ApplyThousandCounts(benchmark::State& state) {
    Store& st = store();
    StockService service(*st.db, QStringLiteral("bench-device"));
    // Starts at 0 in each repetition, so the counted quantity goes 0, 1000, 0, 1000 over the four
    // iterations. The next repetition then begins with 0 after a 1000, which is again a change; an
    // odd number of iterations would repeat the same count there.
    int64_t round = 0;
    for (auto _ : state) {
        StockCounts counts;
        // A step of 97 spreads the counts from p000097 to p097000, inside the 100 000 seeded
        // products. The padding to six digits must match the ids made by the seeding. Building
        // this list is inside the timed loop.
        for (int i = 1; i <= 1000; ++i) counts.emplace_back(QStringLiteral("p%1").arg(i * 97, 6, 10, QLatin1Char('0')), 1000 * (round % 2));
        ++round;
        auto applied = service.applyCount(counts, std::nullopt).takeResult();
        benchmark::DoNotOptimize(applied);
    }
}

// What the dashboard works out again after a sale: the low-stock list over 100 000 products (0)
// and the customers' debts over 20 000 balances (1).
void BM_DashboardFiguresAfterASale(benchmark::State& state) {
    Store& st = store();
    // Static, like the stock below: both are read at the first call and reused for both arguments
    // and all repetitions. The loop therefore times the calculation alone, without the store.
    static const ListedProducts products =
        st.db->run([](db::Session& s) { return readListedProducts(s); }).takeResult();
    // One grouped pass over the live movements gives the sum for each product, keyed by product id
    // as lowStock receives it.
    static const QHash<QString, qint64> stock = st.db->run([](db::Session& s) {
                                                      QHash<QString, qint64> out;
                                                      for (const db::ResultRow& r : s.query(QStringLiteral(
                                                               "SELECT product_id, SUM(qty) AS qty FROM stock_movements "
                                                               "WHERE deleted_at IS NULL GROUP BY product_id")))
                                                          out.insert(r.text(QStringLiteral("product_id")),
                                                                     r.integer(QStringLiteral("qty")));
                                                      return out;
                                                  }).takeResult();
    // The customers exist only in memory, since the seeding adds no parties. Only the id is set,
    // which is also the key in balances.
    std::vector<db::Party> customers(20000);
    QHash<QString, qint64> balances;
    for (int i = 0; i < 20000; ++i) {
        customers[static_cast<size_t>(i)].id = QStringLiteral("c%1").arg(i);
        // i % 3 - 1 gives -1, 0 or 1, so the balances are split almost evenly between -5000, 0 and
        // 5000, and the debts are worked out over a mix of signs.
        balances.insert(customers[static_cast<size_t>(i)].id, (i % 3 - 1) * 5000);
    }
    // The registered argument: 1 times the debts, 0 the low-stock list. It is read once, before
    // the loop.
    const bool debts = state.range(0) == 1;
    for (auto _ : state) {
        if (debts) {
            benchmark::DoNotOptimize(customerDebts(customers, balances));
        } else {
            auto low = lowStock(products, stock);
            benchmark::DoNotOptimize(low);
        }
    }
}

}  // namespace

// Store work runs on the worker thread: wall time is what the screen waits.
BENCHMARK(BM_ActivityNewest)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BatchesRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainSqlBatches)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CountFirstList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CountKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DashboardFiguresAfterASale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
// Registered last because it changes the shared store, so the benchmarks above read it as it was
// seeded. The iterations are fixed at an even number to keep the counts alternating from one
// repetition to the next.
BENCHMARK(BM_ApplyThousandCounts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] { store(); });
}
