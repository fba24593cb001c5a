// Period reports over a year of a busy shop: 300 receipts a day with 5 lines each (109 500
// documents, 547 500 lines, one document in 50 a credit note, a payment for each), 2 000
// products, built once per run. The same reports run again after each proposed index is added,
// in order, to show what each earns.
#include <benchmark/benchmark.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/more_reports.h"
#include "core/services/report_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace vantrel;

namespace {

constexpr int kDays = 365;
constexpr int kPerDay = 300;
constexpr int kDocuments = kDays * kPerDay;
constexpr int kProducts = 2000;

// 2025-01-01 00:00 UTC; documents from 08:00, one every two minutes.
constexpr int64_t kStart = 1735689600;

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<ReportService> reports;
    std::unique_ptr<MoreReports> more;
    std::unique_ptr<MoneyService> money;
    std::unique_ptr<CashService> cash;
    QDateTime from = QDateTime::fromSecsSinceEpoch(kStart - 86400);
    QDateTime to = QDateTime::fromSecsSinceEpoch(kStart + int64_t{kDays + 1} * 86400);

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        reports = std::make_unique<ReportService>(*db);
        more = std::make_unique<MoreReports>(*db);
        money = std::make_unique<MoneyService>(*db, QStringLiteral("bench-device"));
        cash = std::make_unique<CashService>(*db, QString());
        db->transaction([](db::Session& s) {
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, name, price, cost, category_id) "
                            "SELECT printf('p%05d', i), ?, ?, 'Product ' || i, 100 + i % 5000, 50 + i % 2500, NULL "
                            "FROM n"),
                        {int64_t{kProducts}, kStart, kStart});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, "
                            "subtotal, tax, discount, total, user_id) "
                            "SELECT printf('d%07d', i), ?, ?, CASE WHEN i % 50 = 49 THEN 'credit_note' ELSE 'receipt' "
                            "END, printf('TK-%07d', i), ? + (i / ?) * 86400 + 28800 + (i % ?) * 120, 'final', "
                            "5000, 950, 0, 5950 + i % 100, printf('u%d', i % 4) FROM n"),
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
                            "INSERT INTO payments (id, created_at, updated_at, document_id, amount, direction, method, "
                            "date) SELECT 'pay' || substr(id, 2), date, date, id, total, "
                            "CASE WHEN kind = 'credit_note' THEN 'out' ELSE 'in' END, "
                            "CASE WHEN rowid % 7 = 0 THEN 'card' ELSE 'cash' END, date FROM documents"));
          }).waitForFinished();
        db->run([](db::Session& s) { s.execute(QStringLiteral("ANALYZE")); }).waitForFinished();
    }
};

Store& store() {
    static Store s;
    return s;
}

void BM_Summary(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        auto r = st.reports->summary(st.from, st.to).result();
        if (r.sales == 0) state.SkipWithError("no sales");
        benchmark::DoNotOptimize(r);
    }
}

void BM_SalesByDay(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        auto r = st.reports->salesByDay(st.from, st.to).result();
        if (r.size() < kDays) state.SkipWithError("days missing");
        benchmark::DoNotOptimize(r);
    }
}

// The live register view of a one-day session late in the year: re-run after every sale.
void BM_CashSummaryOfADay(benchmark::State& state) {
    Store& st = store();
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

void BM_TopProducts(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) benchmark::DoNotOptimize(st.reports->topProducts(st.from, st.to).result());
}

void BM_VatByRate(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) benchmark::DoNotOptimize(st.more->vatByRate(st.from, st.to).result());
}

void BM_SalesByHour(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) benchmark::DoNotOptimize(st.more->salesByHour(st.from, st.to).result());
}

void BM_ProfitAndLoss(benchmark::State& state) {
    Store& st = store();
    const QDateTime until = QDateTime::fromSecsSinceEpoch(kStart + int64_t{kDays - 1} * 86400);
    for (auto _ : state) benchmark::DoNotOptimize(st.money->profitAndLoss(until).result());
}

// The proposed indexes, added one after the other to this throw-away store only.
void addIndex(const char* sql) {
    store().db->run([sql](db::Session& s) {
                    s.execute(QString::fromLatin1(sql));
                    s.execute(QStringLiteral("ANALYZE"));
                })
        .waitForFinished();
}
constexpr const char* kDocumentsCover =
    "CREATE INDEX IF NOT EXISTS idx_doc_kind_date_cover ON documents"
    "(kind, date, status, deleted_at, total, tax, discount, id)";
constexpr const char* kLinesCover =
    "CREATE INDEX IF NOT EXISTS idx_lines_doc_cover ON document_lines"
    "(document_id, deleted_at, product_id, qty, line_total, tax_rate)";
constexpr const char* kPaymentsDate = "CREATE INDEX IF NOT EXISTS idx_pay_date ON payments(date)";

void BM_CashSummaryOfADay_PaymentsDate(benchmark::State& state) {
    addIndex(kPaymentsDate);
    BM_CashSummaryOfADay(state);
}
void BM_Summary_DocumentsCover(benchmark::State& state) {
    addIndex(kDocumentsCover);
    BM_Summary(state);
}
void BM_SalesByDay_DocumentsCover(benchmark::State& state) {
    addIndex(kDocumentsCover);
    BM_SalesByDay(state);
}
void BM_Summary_DocumentsAndLinesCover(benchmark::State& state) {
    addIndex(kLinesCover);
    BM_Summary(state);
}
void BM_TopProducts_DocumentsAndLinesCover(benchmark::State& state) {
    addIndex(kLinesCover);
    BM_TopProducts(state);
}
void BM_VatByRate_DocumentsAndLinesCover(benchmark::State& state) {
    addIndex(kLinesCover);
    BM_VatByRate(state);
}
void BM_ProfitAndLoss_DocumentsAndLinesCover(benchmark::State& state) {
    addIndex(kLinesCover);
    BM_ProfitAndLoss(state);
}

}  // namespace

// The work runs on the store's worker thread: wall time is what the reports screen waits; the
// process CPU time (the worker included) is steadier on a busy machine.
#define VANTREL_REPORT_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
VANTREL_REPORT_BENCH(BM_Summary);
VANTREL_REPORT_BENCH(BM_SalesByDay);
VANTREL_REPORT_BENCH(BM_TopProducts);
VANTREL_REPORT_BENCH(BM_VatByRate);
VANTREL_REPORT_BENCH(BM_SalesByHour);
VANTREL_REPORT_BENCH(BM_ProfitAndLoss);
VANTREL_REPORT_BENCH(BM_CashSummaryOfADay);
VANTREL_REPORT_BENCH(BM_CashSummaryOfADay_PaymentsDate);
VANTREL_REPORT_BENCH(BM_Summary_DocumentsCover);
VANTREL_REPORT_BENCH(BM_SalesByDay_DocumentsCover);
VANTREL_REPORT_BENCH(BM_Summary_DocumentsAndLinesCover);
VANTREL_REPORT_BENCH(BM_TopProducts_DocumentsAndLinesCover);
VANTREL_REPORT_BENCH(BM_VatByRate_DocumentsAndLinesCover);
VANTREL_REPORT_BENCH(BM_ProfitAndLoss_DocumentsAndLinesCover);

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
