// The main PC's side of a client's exchange when nothing changed: the request names the client
// and the letter it already holds and carries no rows, as a client sends every 20 s. The shop has
// 115 000 receipts under that letter (TKB-2026-000001 on), issued by that client and by a second
// PC selling under it in turns (one receipt in ten), and 5 000 under the main PC's own letter A.
// Each client's exchange takes the main PC's one store worker away from its own till for this
// long. The store is made once, outside the timing.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/shop_steps.h"
#include "core/sync/sync_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using namespace vantrel;

namespace {

constexpr int64_t kReceipts = 115000;
constexpr int64_t kOwnReceipts = 5000;
constexpr int64_t kStart = 1735689600;  // 1 January 2025

// VANTREL_BENCH_STORE_DIR (an empty folder) keeps the store there, to look into it afterwards.
QString storeDir() {
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VANTREL_BENCH_STORE_DIR");
    return kept.isEmpty() ? temporary.path() : kept;
}

struct Store {
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<sync::SyncService> sync;
    int64_t cursor = 0;  // the end of the main PC's log: the client has everything

    Store() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("hub"), storeDir());
        sync = std::make_unique<sync::SyncService>(*db);
        db->transaction([](db::Session& s) {
              s.setSetting(QStringLiteral("device_id"), QStringLiteral("hub"));
              s.setSetting(QStringLiteral("number_suffix"), QStringLiteral("A"));
              s.setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));
              s.setSetting(QStringLiteral("number_letter_B"), QStringLiteral("pc-b"));
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, date, status, "
                            "subtotal, total) SELECT printf('b%07d', i), ? + i * 240, ? + i * 240, "
                            "CASE WHEN i % 10 = 5 THEN 'pc-c' ELSE 'pc-b' END, 'receipt', printf('TKB-2026-%06d', i), "
                            "? + i * 240, 'final', 1500, 1500 FROM n"),
                        {kReceipts, kStart, kStart, kStart});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, date, status, "
                            "subtotal, total) SELECT printf('a%07d', i), ? + i * 5000, ? + i * 5000, 'hub', 'receipt', "
                            "printf('TKA-2026-%06d', i), ? + i * 5000, 'final', 900, 900 FROM n"),
                        {kOwnReceipts, kStart, kStart, kStart});
          }).waitForFinished();
        sync->ensureSetup().waitForFinished();
        cursor = db->run([](db::Session& s) {
                       return s.queryOne(QStringLiteral("SELECT MAX(seq) AS seq FROM sync_log"))->integer(QStringLiteral("seq"));
                   }).result();
    }
};

Store& store() {
    static Store s;
    return s;
}

void BM_HubExchangeOfAClientHoldingItsLetter(benchmark::State& state) {
    Store& st = store();
    const QJsonObject request{{QStringLiteral("since"), qint64(st.cursor)},
                              {QStringLiteral("rows"), QJsonArray()},
                              {QStringLiteral("device"), QStringLiteral("pc-b")},
                              {QStringLiteral("letter"), QStringLiteral("B")}};
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(*st.db);
        const QJsonObject answer = QJsonDocument::fromJson(st.sync->handle(request).result().toJson()).object();
        cpu += bench::workerCpuMs(*st.db) - before;
        if (answer.value(QLatin1String("letter")).toString() != QLatin1String("B") ||
            !answer.value(QLatin1String("rows")).toArray().isEmpty())
            state.SkipWithError("the client was not given its letter, or was sent rows");
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

}  // namespace

// Wall time: what the main PC's worker spends on one client's exchange before its own till.
BENCHMARK(BM_HubExchangeOfAClientHoldingItsLetter)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::benchMain(argc, argv, [] {
        registerShopSteps();  // the main PC gives letters, as in the program
        store();
    });
}
