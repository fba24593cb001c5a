// The check for restaurant orders paid twice, read again after every change to documents or orders
// on the store's single worker, on a restaurant of 2 100, 21 000 and 105 000 paid bills (a week, ten
// weeks and a year at 300 a day). Each paid order has two dishes, its receipt with two lines, its
// bill and what the bill took off each dish; in the last week five orders were paid twice on two
// PCs, one of them with the guest's other dish refunded since. The stores are made once, outside
// the timing.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/restaurant_paid_twice.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace vantrel;

namespace {

// Fills one database per size with restaurant bills in plain SQL, then times paidTwiceIn over the
// last seven days of each. The Store constructor does its inserts in one transaction whose
// statements read rows written by earlier ones, so their order matters. Ids carry the bill number
// i in seven digits after a letter, and later statements find their rows by rebuilding those ids.
// main fills the map behind stores(), where BM_PaidTwice looks its store up by size and checks the
// result against kPaidTwice.
constexpr int64_t kDay = 86400;
constexpr int kPaidTwice = 5;

struct Store {
    QTemporaryDir dir;
    // Declared after dir, so destroyed before it: the database goes before its folder is deleted.
    std::unique_ptr<db::AppDatabase> db;

    explicit Store(int64_t bills) {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        const int64_t now = QDateTime::currentSecsSinceEpoch();
        // 300 bills a day, the newest a minute ago.
        const int64_t step = kDay / 300;
        // waitForFinished below blocks the constructor until the transaction is over, so a Store
        // is not handed out half filled.
        db->transaction([bills, now, step](db::Session& s) {
              const auto run = [&](const char* sql, std::vector<db::SqlValue> binds) {
                  s.execute(QString::fromUtf8(sql), binds);
              };
              run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                  "INSERT INTO products (id, created_at, updated_at, name, price) "
                  "SELECT printf('p%04d', i), 1, 1, printf('Plat %d', i), 50000 + i * 100 FROM n",
                  {});
              // Bill i is dated now - 60 - i * 288 seconds, so bill 1 is 348 seconds old and bill
              // 2100 seven days and a minute. The pair now, step is bound three times, once for
              // each date column.
              run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total) "
                  "SELECT printf('r%07d', i), ? - 60 - i * ?, ? - 60 - i * ?, 'receipt', printf('TK-%07d', i), "
                  "? - 60 - i * ?, 'final', 100000 FROM n",
                  {bills, now, step, now, step, now, step});
              // Reads documents without a filter, so it must run while they hold only the first
              // receipts. The product number stays within 1 to 200: bill 37 gets p0075 and p0076,
              // bill 100 wraps round to p0001 and p0002. Two lines of 50000 make up the receipt's
              // total of 100000.
              run("INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, qty, "
                  "unit_price, line_total, position) SELECT d.id || '-' || k.k, d.created_at, d.created_at, d.id, "
                  "printf('p%04d', 1 + (CAST(substr(d.id, 2) AS INTEGER) * 2 + k.k) % 200), 'Plat', 1000, 50000, "
                  "50000, k.k FROM documents d, (SELECT 0 AS k UNION ALL SELECT 1) k",
                  {});
              run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO orders (id, created_at, updated_at, table_id, status, document_id) "
                  "SELECT printf('o%07d', i), ? - 1800 - i * ?, ? - 60 - i * ?, NULL, 'paid', printf('r%07d', i) FROM n",
                  {bills, now, step, now, step});
              // A bill is itself a row of orders, with the paid order's id in its note: b0000037
              // points to o0000037 and shares its receipt.
              run("INSERT INTO orders (id, created_at, updated_at, status, note, document_id) "
                  "SELECT 'b' || substr(id, 2), updated_at, updated_at, 'bill', id, document_id FROM orders "
                  "WHERE status = 'paid'",
                  {});
              // The filter on 'paid' keeps the bill rows just added to orders from getting dishes
              // of their own. The product formula is that of the receipt lines, so dish o0000037-0
              // matches line r0000037-0.
              run("INSERT INTO order_items (id, created_at, updated_at, order_id, product_id, label, qty, unit_price, "
                  "status, paid_qty) SELECT o.id || '-' || k.k, o.created_at, o.updated_at, o.id, "
                  "printf('p%04d', 1 + (CAST(substr(o.id, 2) AS INTEGER) * 2 + k.k) % 200), 'Plat', 0, 50000, "
                  "'served', 1000 FROM orders o, (SELECT 0 AS k UNION ALL SELECT 1) k WHERE o.status = 'paid'",
                  {});
              // Each first bill takes the whole dish, 1000 of 1000 ordered.
              run("INSERT INTO bill_items (id, created_at, updated_at, order_id, order_item_id, document_id, qty, "
                  "ordered_qty) SELECT 'bi' || i.id, i.updated_at, i.updated_at, i.order_id, i.id, o.document_id, "
                  "1000, 1000 FROM order_items i JOIN orders o ON o.id = i.order_id",
                  {});
              // Orders of the last week each paid a second time, on another PC, for their first dish.
              for (int k = 1; k <= kPaidTwice; ++k) {
                  // Gives o0000037, o0000074, o0000111, o0000148 and o0000185, which exist even in
                  // the smallest store.
                  const QString order = QStringLiteral("o%1").arg(k * 37, 7, 10, QLatin1Char('0'));
                  const QString again = QStringLiteral("x%1").arg(k);
                  // The second payments are 130 to 530 seconds old, later than the first ones:
                  // order 37 was first paid 10716 seconds ago.
                  const int64_t at = now - 30 - k * 100;
                  s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, "
                                           "status, total) VALUES (?, ?, ?, 'receipt', ?, ?, 'final', 50000)"),
                            {again, at, at, QStringLiteral("TKB-%1").arg(k), at});
                  s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, "
                                           "product_id, label, qty, unit_price, line_total) SELECT ?, ?, ?, ?, "
                                           "product_id, label, 1000, 50000, 50000 FROM order_items WHERE id = ?"),
                            {again + QStringLiteral("-0"), at, at, again, order + QStringLiteral("-0")});
                  s.execute(QStringLiteral("INSERT INTO orders (id, created_at, updated_at, status, note, "
                                           "document_id) VALUES (?, ?, ?, 'bill', ?, ?)"),
                            {QStringLiteral("bx%1").arg(k), at, at, order, again});
                  // Makes the dish paid twice: with the first bill's row, 2000 is now billed on a
                  // dish of which 1000 was ordered.
                  s.execute(QStringLiteral("INSERT INTO bill_items (id, created_at, updated_at, order_id, "
                                           "order_item_id, document_id, qty, ordered_qty) "
                                           "VALUES (?, ?, ?, ?, ?, ?, 1000, 1000)"),
                            {QStringLiteral("bix%1").arg(k), at, at, order, order + QStringLiteral("-0"), again});
              }
              // The first of them: the guest's other dish refunded on the first receipt.
              const QString first = QStringLiteral("r%1").arg(37, 7, 10, QLatin1Char('0'));
              s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, "
                                       "total) VALUES ('cn1', ?, ?, 'credit_note', 'AV-1', ?, 'final', 50000)"),
                        {now - 10, now - 10, now - 10});
              // Credits line r0000037-1 through source_line_id. The dish paid twice is the one
              // ending in -0, so the refund leaves it billed twice and the order still counts
              // among the five.
              s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, "
                                       "product_id, label, qty, unit_price, line_total, source_line_id) "
                                       "SELECT 'cn1-0', ?, ?, 'cn1', product_id, label, 1000, 50000, 50000, id "
                                       "FROM document_lines WHERE id = ?"),
                        {now - 10, now - 10, first + QStringLiteral("-1")});
          }).waitForFinished();
    }
};

// Built on the first call and kept until the program ends, so the repetitions of a size share one
// store.
std::map<int64_t, std::unique_ptr<Store>>& stores() {
    static std::map<int64_t, std::unique_ptr<Store>> all;
    return all;
}

const int64_t kSizes[] = {2100, 21000, 105000};

void BM_PaidTwice(benchmark::State& state) {
    Store& st = *stores().at(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*st.db);
        const QDateTime since = QDateTime::currentDateTimeUtc().addDays(-7);
        // result() waits for the worker, so the wall time covers the trip there and back as well
        // as the read.
        const auto found = st.db->run([since](db::Session& s) { return paidTwiceIn(s, since); }).result();
        cpu += bench::workerCpuMs(*st.db) - before;
        // A fast but wrong answer must not pass as a timing.
        if (found.size() != static_cast<size_t>(kPaidTwice)) state.SkipWithError("wrong number of orders paid twice");
        benchmark::DoNotOptimize(found);
    }
    // kAvgIterations divides the sum by the number of iterations, giving the worker's CPU time for
    // one check.
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Wall time: what the store's worker spends before it can serve the next screen.
BENCHMARK(BM_PaidTwice)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] {
        // Must cover each size given to BENCHMARK, since at() throws for a size that has no store.
        for (const int64_t n : kSizes) stores()[n] = std::make_unique<Store>(n);
    });
}
