// Returns made on two PCs before they synced, read on a shop-scale store: 200 000 documents over a
// year (receipts, invoices, quotes), 5 000 of them credit notes against sales (each bringing back
// one line of a two-line sale; one sale in ten of those had its other line brought back later
// too). The notices read the cases of the last 30 days again on the store's single worker after
// every change to documents or their lines (every sale); the data check reads them over the whole
// store. Three cases are recent (a cancelled sale with a return, a line returned twice, a refund
// beyond the sale) and three alike are 200 days old. The store is made once, outside the timing.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/return_cases.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

using namespace vantrel;

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kDocuments = 200000;
constexpr int64_t kNow = 1767225600;  // 1 January 2026: every generated document is older
// A year of documents, the newest an hour old.
constexpr int64_t kStep = 365 * kDay / kDocuments;
constexpr int kRecentCases = 3;
constexpr int kOldCases = 3;

int64_t dateOf(int64_t i) { return kNow - 3600 - (kDocuments - 1 - i) * kStep; }

// VANTREL_BENCH_STORE_DIR (an empty folder) keeps the store there, to look into it afterwards.
QString storeDir() {
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VANTREL_BENCH_STORE_DIR");
    return kept.isEmpty() ? temporary.path() : kept;
}

struct Store {
    std::unique_ptr<db::AppDatabase> db;

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), storeDir());
        db->transaction([](db::Session& s) {
              // Document i: a credit note when i % 40 = 39 (5 000 of them), else an invoice three in
              // ten, a quote one in ten, a receipt otherwise. Each sale has two lines of one price.
              s.execute(
                  QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                      "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, "
                      "total) SELECT printf('d%07d', i), d, d, k, printf('%s-%06d', CASE k WHEN 'receipt' THEN 'TK' "
                      "WHEN 'invoice' THEN 'FA' ELSE 'DV' END, i), d, 'final', p * 2, p * 2 "
                      "FROM (SELECT i, ? - 3600 - (? - 1 - i) * ? AS d, 1000 + (i % 500) * 100 AS p, "
                      "CASE WHEN i % 10 IN (0, 3, 6) THEN 'invoice' WHEN i % 10 = 1 THEN 'quote' "
                      "ELSE 'receipt' END AS k FROM n WHERE i % 40 <> 39)"),
                  {kDocuments, kNow, kDocuments, kStep});
              s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, "
                                       "qty, unit_price, line_total, position) SELECT 'l' || substr(d.id, 2) || '-' || "
                                       "k.k, d.created_at, d.created_at, d.id, 'Article', 1000, d.total / 2, "
                                       "d.total / 2, k.k FROM documents d, (SELECT 0 AS k UNION ALL SELECT 1) k"),
                        {});
              // Credit note i brings back the first line of the sale two or three documents before
              // it (a receipt or an invoice); one in ten brings back the second line of the sale
              // the credit note before it took from.
              s.execute(
                  QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 39 UNION ALL SELECT i + 40 FROM n WHERE i + 40 < ?) "
                      "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, subtotal, "
                      "total, sale_id) SELECT printf('d%07d', c.i), c.d, c.d, 'credit_note', printf('AV-%06d', c.i), "
                      "c.d, 'final', sd.total / 2, sd.total / 2, sd.id FROM (SELECT i, ? - 3600 - (? - 1 - i) * ? AS d, "
                      "CASE WHEN i % 400 = 399 THEN i - 40 ELSE i END AS j FROM n) c "
                      "JOIN documents sd ON sd.id = printf('d%07d', c.j - 2 - (c.j / 40) % 2)"),
                  {kDocuments, kNow, kDocuments, kStep});
              s.execute(QStringLiteral(
                            "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                            "unit_price, line_total, position, source_line_id) SELECT 'l' || substr(c.id, 2) || '-0', "
                            "c.created_at, c.created_at, c.id, 'Article', 1000, c.total, c.total, 0, 'l' || "
                            "substr(c.sale_id, 2) || CASE WHEN CAST(substr(c.id, 2) AS INTEGER) % 400 = 399 "
                            "THEN '-1' ELSE '-0' END FROM documents c WHERE c.kind = 'credit_note'"),
                        {});
              // The cases, each on a receipt no credit note took from (i % 40 = 2, 12, 22), its
              // credit notes made ten or twenty minutes after it.
              int extra = 0;
              const auto creditNote = [&](int64_t sale, int line, int64_t total) {
                  const QString id = QStringLiteral("x%1").arg(++extra);
                  const int64_t at = dateOf(sale) + 600 * (2 - extra % 2);
                  const QString saleId = QStringLiteral("d%1").arg(sale, 7, 10, QLatin1Char('0'));
                  s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, "
                                           "status, subtotal, total, sale_id) VALUES (?, ?, ?, 'credit_note', ?, ?, "
                                           "'final', ?, ?, ?)"),
                            {id, at, at, QStringLiteral("AVB-%1").arg(extra), at, total, total, saleId});
                  s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, "
                                           "label, qty, unit_price, line_total, position, source_line_id) "
                                           "SELECT ? || '-0', ?, ?, ?, 'Article', 1000, ?, ?, 0, 'l' || substr(?, 2) "
                                           "|| '-' || ?"),
                            {id, at, at, id, total, total, saleId, int64_t{line}});
              };
              const auto price = [](int64_t sale) { return 1000 + (sale % 500) * 100; };
              for (const int64_t daysAgo : {int64_t{5}, int64_t{200}}) {
                  int64_t base = kDocuments - 1 - daysAgo * kDay / kStep;
                  base -= base % 40;
                  // Cancelled on one PC while the other took its first line back.
                  s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"),
                            {QStringLiteral("d%1").arg(base + 2, 7, 10, QLatin1Char('0'))});
                  creditNote(base + 2, 0, price(base + 2));
                  // Its first line brought back on both PCs.
                  creditNote(base + 12, 0, price(base + 12));
                  creditNote(base + 12, 0, price(base + 12));
                  // Each line brought back once, the second paid back as if it were the whole sale.
                  creditNote(base + 22, 0, price(base + 22));
                  creditNote(base + 22, 1, price(base + 22) * 2);
              }
          }).waitForFinished();
    }
};

Store& store() {
    static Store s;
    return s;
}

// The notices' read after a sale: the cases of which a credit note is at most 30 days old.
void BM_ReturnCasesRecent(benchmark::State& state) {
    Store& st = store();
    const QDateTime since = QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC).addDays(-returnCaseDays);
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*st.db);
        const auto found = st.db->run([since](db::Session& s) { return returnCasesIn(s, since); }).result();
        cpu += bench::workerCpuMs(*st.db) - before;
        if (found.size() != static_cast<size_t>(kRecentCases)) state.SkipWithError("wrong number of recent cases");
        benchmark::DoNotOptimize(found);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The data check's read: every case in the store.
void BM_ReturnCasesAll(benchmark::State& state) {
    Store& st = store();
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*st.db);
        const auto found = st.db->run([](db::Session& s) { return returnCasesIn(s, std::nullopt); }).result();
        cpu += bench::workerCpuMs(*st.db) - before;
        if (found.size() != static_cast<size_t>(kRecentCases + kOldCases))
            state.SkipWithError("wrong number of cases");
        benchmark::DoNotOptimize(found);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Wall time: what the store's worker spends before it can serve the next screen.
BENCHMARK(BM_ReturnCasesRecent)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReturnCasesAll)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] { store(); });
}
