// Period reports over a year of a busy shop: 300 receipts a day with 5 lines each (109 500
// documents, 547 500 lines, one document in 50 a credit note, a payment for each), 20 000
// products. Three copies of the store are built once per run: as the schema makes it, with the
// covering index on documents, and with every proposed index; each report runs on each copy,
// the repetitions interleaved at random so that a busy machine weighs on all of them alike.
#include <benchmark/benchmark.h>

#include "core/db/app_database.h"
#include "core/db/report_sums.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/period_report.h"
#include "core/services/more_reports.h"
#include "core/services/report_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace vantrel;

namespace {

constexpr int kDays = 365;
constexpr int kPerDay = 300;
constexpr int kDocuments = kDays * kPerDay;
constexpr int kProducts = 20000;

// 2025-01-01 00:00 UTC; documents from 08:00, one every two minutes.
constexpr int64_t kStart = 1735689600;

// The indexes proposed for the store's list of query indexes.
constexpr const char* kDocumentsCover =
    "CREATE INDEX IF NOT EXISTS idx_doc_kind_date_cover ON documents"
    "(kind, date, status, deleted_at, total, tax, discount, id)";
constexpr const char* kLinesCover =
    "CREATE INDEX IF NOT EXISTS idx_lines_doc_cover ON document_lines"
    "(document_id, deleted_at, product_id, qty, line_total, tax_rate)";
constexpr const char* kPaymentsDate = "CREATE INDEX IF NOT EXISTS idx_pay_date ON payments(date)";

// The copies of the store, by the indexes they hold beyond the schema's.
enum Indexes { kSchemaOnly = 0, kWithDocumentsCover = 1, kWithAll = 2 };

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<ReportService> reports;
    std::unique_ptr<MoreReports> more;
    std::unique_ptr<MoneyService> money;
    std::unique_ptr<CashService> cash;
    QDateTime from = QDateTime::fromSecsSinceEpoch(kStart - 86400);
    QDateTime to = QDateTime::fromSecsSinceEpoch(kStart + int64_t{kDays + 1} * 86400);

    explicit Store(int indexes) {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        reports = std::make_unique<ReportService>(*db);
        more = std::make_unique<MoreReports>(*db);
        money = std::make_unique<MoneyService>(*db, QStringLiteral("bench-device"));
        cash = std::make_unique<CashService>(*db, QString());
        // Raw INSERT … SELECT over a counter: one transaction, no per-row round trips. The report
        // sums are made once at the end, as a restore makes them, rather than row by row.
        db->transaction([](db::Session& s) {
              db::dropReportSums(s);
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, name, price, cost) "
                            "SELECT printf('p%05d', i), ?, ?, 'Product ' || i, 100 + i % 5000, 50 + i % 2500 FROM n"),
                        {int64_t{kProducts}, kStart, kStart});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, "
                            "subtotal, tax, discount, total, user_id) "
                            "SELECT printf('d%07d', i), ?, ?, CASE WHEN i % 50 = 49 THEN 'credit_note' ELSE 'receipt' "
                            "END, printf('TK-%07d', i), ? + (i / ?) * 86400 + 28800 + (i % ?) * 120, 'final', "
                            "5000, 950, CASE WHEN i % 20 = 0 THEN 100 ELSE 0 END, 5950 + i % 100, "
                            "printf('u%d', i % 4) FROM n"),
                        {int64_t{kDocuments}, kStart, kStart, kStart, int64_t{kPerDay}, int64_t{kPerDay}});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < ? - 1) "
                            "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, "
                            "qty, unit_price, tax_rate, line_total, position) "
                            "SELECT printf('l%07d', j), ?, ?, printf('d%07d', j / 5), "
                            "printf('p%05d', 1 + (j * 7919) % ?), 'Line', 1000 * (1 + j % 3), 1190, "
                            "CASE WHEN j % 2 = 0 THEN 1900 ELSE 0 END, 1190 * (1 + j % 3), j % 5 FROM n"),
                        {int64_t{kDocuments} * 5, kStart, kStart, int64_t{kProducts}});
              s.execute(QStringLiteral(
                  "INSERT INTO payments (id, created_at, updated_at, document_id, amount, direction, method, date) "
                  "SELECT 'pay' || substr(id, 2), date, date, id, total, "
                  "CASE WHEN kind = 'credit_note' THEN 'out' ELSE 'in' END, "
                  "CASE WHEN rowid % 7 = 0 THEN 'card' ELSE 'cash' END, date FROM documents"));
              db::ensureReportSums(s);
          }).waitForFinished();
        db->run([indexes](db::Session& s) {
              if (indexes >= kWithDocumentsCover) s.execute(QString::fromLatin1(kDocumentsCover));
              if (indexes >= kWithAll) {
                  s.execute(QString::fromLatin1(kLinesCover));
                  s.execute(QString::fromLatin1(kPaymentsDate));
              }
              s.execute(QStringLiteral("ANALYZE"));
          }).waitForFinished();
    }
};

Store& store(int indexes) {
    static std::array<std::unique_ptr<Store>, 3> stores;
    auto& s = stores.at(static_cast<size_t>(indexes));
    if (!s) s = std::make_unique<Store>(indexes);
    return *s;
}

void BM_Summary(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = st.reports->summary(st.from, st.to).result();
        if (r.sales == 0) state.SkipWithError("no sales");
        benchmark::DoNotOptimize(r);
    }
}

void BM_SalesByDay(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = st.reports->salesByDay(st.from, st.to).result();
        if (r.size() < kDays) state.SkipWithError("days missing");
        benchmark::DoNotOptimize(r);
    }
}

void BM_TopProducts(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(st.reports->topProducts(st.from, st.to).result());
}

void BM_VatByRate(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(st.more->vatByRate(st.from, st.to).result());
}

void BM_SalesByHour(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(st.more->salesByHour(st.from, st.to).result());
}

void BM_ProfitAndLoss(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    const QDateTime until = QDateTime::fromSecsSinceEpoch(kStart + int64_t{kDays - 1} * 86400);
    for (auto _ : state) benchmark::DoNotOptimize(st.money->profitAndLoss(until).result());
}

// The live register view of a one-day session late in the year: re-run after every sale.
void BM_CashSummaryOfADay(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    db::CashSession session;
    session.id = QStringLiteral("bench-session");
    session.openedAt = QDateTime::fromSecsSinceEpoch(kStart + int64_t{kDays - 2} * 86400);
    session.closedAt = session.openedAt.addDays(1);
    for (auto _ : state) {
        auto r = st.cash->summary(session).result();
        if (r.sales == 0) state.SkipWithError("no sales");
        benchmark::DoNotOptimize(r);
    }
}

// The whole reports screen's report of the year: every query, one unit of work after another.
void BM_YearReport(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = computePeriodReport(*st.db, st.from, st.to).result();
        if (r.summary.sales == 0) state.SkipWithError("no sales");
        benchmark::DoNotOptimize(r);
    }
}

// The yardstick: one plain SQL aggregate over the same documents and lines of the year (revenue
// and cost), the least any report that reads every line would take.
void BM_PlainAggregate(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    const std::vector<db::SqlValue> binds = {st.from.toSecsSinceEpoch(), st.to.toSecsSinceEpoch()};
    for (auto _ : state) {
        const auto r = st.db->run([&binds](db::Session& s) {
                              return s.queryOne(
                                  QStringLiteral(
                                      "SELECT COUNT(*) AS n, COALESCE(SUM(l.line_total), 0) AS revenue, "
                                      "COALESCE(SUM(l.qty * p.cost / 1000), 0) AS cost FROM documents d "
                                      "JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                                      "LEFT JOIN products p ON p.id = l.product_id WHERE d.deleted_at IS NULL "
                                      "AND d.status = 'final' AND d.kind IN ('receipt', 'invoice', 'credit_note') "
                                      "AND d.date >= ? AND d.date < ?"),
                                  binds);
                          }).result();
        if (!r || r->integer(QStringLiteral("n")) == 0) state.SkipWithError("no lines");
        benchmark::DoNotOptimize(r);
    }
}

// A small write queued while the year report is being computed: how long the till waits. Each
// report query is its own unit, so the write waits for one query at most.
void BM_CheckoutDuringYearReport(benchmark::State& state) {
    Store& st = store(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto report = computePeriodReport(*st.db, st.from, st.to);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the report under way
        state.ResumeTiming();
        st.db->run([i = ++n](db::Session& s) {
              s.execute(QStringLiteral("INSERT INTO settings (key, value, updated_at) VALUES (?, '1', 0) "
                                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                        {QStringLiteral("bench_sale_%1").arg(i % 10)});
          }).waitForFinished();
        state.PauseTiming();
        report.waitForFinished();
        state.ResumeTiming();
    }
}

}  // namespace

// The work runs on the store's worker thread: wall time is what the reports screen waits; the
// process CPU time (the worker included) is shown beside it. The argument is the store copy.
#define VANTREL_REPORT_BENCH(fn)                                                                        \
    BENCHMARK(fn)->ArgName("indexes")->Arg(kSchemaOnly)->Arg(kWithDocumentsCover)->Arg(kWithAll)       \
        ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(7)          \
        ->ReportAggregatesOnly(true)
VANTREL_REPORT_BENCH(BM_Summary);
VANTREL_REPORT_BENCH(BM_SalesByDay);
VANTREL_REPORT_BENCH(BM_TopProducts);
VANTREL_REPORT_BENCH(BM_VatByRate);
VANTREL_REPORT_BENCH(BM_SalesByHour);
VANTREL_REPORT_BENCH(BM_ProfitAndLoss);
VANTREL_REPORT_BENCH(BM_CashSummaryOfADay);
VANTREL_REPORT_BENCH(BM_YearReport);
VANTREL_REPORT_BENCH(BM_PlainAggregate);
VANTREL_REPORT_BENCH(BM_CheckoutDuringYearReport);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Interleaved repetitions unless the caller says otherwise.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0) given = true;
    if (!given) args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i : {kSchemaOnly, kWithDocumentsCover, kWithAll}) store(i);  // built before any timing
    std::fprintf(stderr, "stores built in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
