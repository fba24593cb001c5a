// The statement of a long-standing customer: 10 000 documents and 10 000 payments over five
// years, in a store of 1 000 parties holding 100 000 documents and 100 000 payments in all,
// built once per run.
#include "bench_support.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/statement_service.h"

#include <QTemporaryDir>

#include <memory>

using namespace vantrel;

namespace {

// Party 0 is the measured customer, so the rows of the others go to 1 + i % 999, which gives c0001
// to c0999 and never c0000. Row 1234 leaves 235 and goes to c0236; row 1230 meets the tenth-row
// rule first and goes to c0000.
constexpr int64_t kParties = 1000;
constexpr int64_t kDocuments = 100000;  // every tenth one is the customer's
constexpr int64_t kPayments = 100000;   // likewise
// A tenth of kDocuments and also of kPayments; it must change with them, because the count check
// in runStatement rests on it.
constexpr int64_t kEntriesOfCustomer = 10000;
// Serves as the database's clock and as the origin of the row dates, so the data do not depend on
// the day of the run. Document i lies i * kFiveYears / kDocuments whole seconds earlier: 1576 for
// i = 1, 3153 for i = 2.
constexpr int64_t kNow = 1750000000;
constexpr int64_t kFiveYears = 5 * 365 * 24 * 3600;

// Members are destroyed in reverse order: the service goes before the database it was built on,
// and the database before the folder that holds its file.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<StatementService> statements;
    db::Party customer;

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path(),
                                               [] { return QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC); });
        statements = std::make_unique<StatementService>(*db);
        customer = db->transaction([](db::Session& s) {
                         s.execute(QStringLiteral(
                                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                       "INSERT INTO parties (id, created_at, updated_at, kind, name, opening_balance) "
                                       "SELECT printf('c%04d', i), 1500000000, 1500000000, "
                                       "CASE WHEN i % 5 = 4 THEN 'supplier' ELSE 'customer' END, 'Party ' || i, "
                                       "1000 * (i % 3) FROM n"),
                                   {kParties});
                         // Party c0000 holds every tenth document and payment; the others share the rest.
                         // The rows of all parties are interleaved in time, as in a real shop.
                         s.execute(QStringLiteral(
                                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                       "INSERT INTO documents (id, created_at, updated_at, kind, number, party_id, date, "
                                       "total) "
                                       "SELECT printf('d%07d', i), ? - (i * ?) / ?, ? - (i * ?) / ?, "
                                       "CASE WHEN i % 50 = 0 THEN 'credit_note' WHEN i % 3 = 0 THEN 'invoice' "
                                       "ELSE 'receipt' END, printf('FA-%07d', i), "
                                       "CASE WHEN i % 10 = 0 THEN 'c0000' ELSE printf('c%04d', 1 + i % (? - 1)) END, "
                                       "? - (i * ?) / ?, 1000 + i % 50000 FROM n"),
                                   {kDocuments, kNow, kFiveYears, kDocuments, kNow, kFiveYears, kDocuments, kParties,
                                    kNow, kFiveYears, kDocuments});
                         // The party rule and the date step match those of the documents, so
                         // payment i belongs to the party of document i and falls 60 seconds after
                         // it. Each multiple of 40 is also a multiple of 10, so all 2 500 'out'
                         // payments are the customer's.
                         s.execute(QStringLiteral(
                                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                                       "INSERT INTO payments (id, created_at, updated_at, party_id, amount, direction, "
                                       "method, date) "
                                       "SELECT printf('y%07d', i), ? - (i * ?) / ? + 60, ? - (i * ?) / ? + 60, "
                                       "CASE WHEN i % 10 = 0 THEN 'c0000' ELSE printf('c%04d', 1 + i % (? - 1)) END, "
                                       "500 + i % 40000, CASE WHEN i % 40 = 0 THEN 'out' ELSE 'in' END, 'cash', "
                                       "? - (i * ?) / ? + 60 FROM n"),
                                   {kPayments, kNow, kFiveYears, kPayments, kNow, kFiveYears, kPayments, kParties,
                                    kNow, kFiveYears, kPayments});
                         // The dereference relies on c0000 having been inserted earlier in this
                         // same transaction.
                         return *s.parties().byId(QStringLiteral("c0000"));
                     })
                       .result();
    }
};

// A function-local static: the store is built at the first call, inside main, and later calls
// share it.
Store& store() {
    static Store s;
    return s;
}

void runStatement(benchmark::State& state) {
    Store& st = store();
    double cpu = 0;
    for (auto _ : state) {
        // takeResult blocks until the worker has finished, so the two CPU readings enclose the
        // whole statement.
        const double before = bench::workerCpuMs(*st.db);
        auto entries = st.statements->statement(st.customer).takeResult();
        cpu += bench::workerCpuMs(*st.db) - before;
        // One entry for each document and one for each payment: 10 000 + 10 000 = 20 000.
        if (entries.size() != static_cast<size_t>(2 * kEntriesOfCustomer)) state.SkipWithError("wrong entry count");
        benchmark::DoNotOptimize(entries);
    }
    // kAvgIterations divides the sum by the number of iterations, giving worker CPU per statement.
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_Statement(benchmark::State& state) { runStatement(state); }

// The same with an index on the documents' party, made in this throw-away store only.
void BM_StatementWithPartyIndex(benchmark::State& state) {
    // Made before the timed loop and waited for, so its cost is not measured. The library calls
    // this function again for each repetition, hence IF NOT EXISTS.
    store().db->run([](db::Session& s) {
          s.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_doc_party ON documents(party_id)"));
      }).waitForFinished();
    runStatement(state);
}

}  // namespace

// The work runs on the store's worker thread: wall time is what the parties screen waits.
BENCHMARK(BM_Statement)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
// Registered after BM_Statement because the index stays in the shared store once made; in the
// other order both would run with it.
BENCHMARK(BM_StatementWithPartyIndex)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] { store(); });
}
