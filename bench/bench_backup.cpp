// Backups of a busy store: 100 000 products and 1 000 000 stock movements (about 300 MB of JSON).
// Export into memory and into a file, and restore of that file (which first writes the copy of
// the current data, then replaces every row). Each is run five times, one run per repetition, so
// the first run (fresh memory) shows beside the median.
#include <benchmark/benchmark.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace vantrel;

namespace {

constexpr int kProducts = 100000;
constexpr int kMovements = 1000000;

struct Store {
    QTemporaryDir dir;
    QString docs;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<BackupService> backups;
    QString file;  // the backup the restore reads

    Store() {
        docs = dir.filePath(QStringLiteral("docs"));
        QDir().mkpath(docs);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("bench"), dir.path());
        backups = std::make_unique<BackupService>(*db, docs);
        db->transaction([](db::Session& s) {
              s.setSetting(QStringLiteral("company_name"), QStringLiteral("Supérette El Baraka"));
              // Counters in SQL: one transaction, no per-row round trips.
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, device_id, name, barcode, sku, price, cost, "
                            "deleted_at) SELECT printf('0190b2c4-%04x-7000-8000-%012d', i % 65536, i), 1700000000 + i, "
                            "1700000000 + i, 'pc-1', 'Produit ' || i || ' « test »', printf('61%011d', i), printf('%d', i), "
                            "100 + i % 5000, 50 + i % 2500, CASE WHEN i % 50 = 0 THEN 1700100000 END FROM n"),
                        {int64_t{kProducts}});
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                            "INSERT INTO stock_movements (id, created_at, updated_at, device_id, product_id, qty, kind, note) "
                            "SELECT printf('0190b2c5-%04x-7000-8000-%012d', i % 65536, i), 1700000000 + i, 1700000000 + i, "
                            "'pc-1', printf('0190b2c4-%04x-7000-8000-%012d', (1 + i % ?) % 65536, 1 + i % ?), "
                            "CASE WHEN i % 3 = 0 THEN -1000 ELSE 2500 END, 'purchase', NULL FROM n"),
                        {int64_t{kMovements}, int64_t{kProducts}, int64_t{kProducts}});
          }).waitForFinished();
        file = dir.filePath(QStringLiteral("bench-backup.json"));
        backups->exportBackupTo(file).waitForFinished();
    }

    void dropCopies() {
        for (const QString& name : QDir(docs).entryList(QDir::Files)) QFile::remove(QDir(docs).filePath(name));
    }
};

Store& store() {
    static Store s;
    return s;
}

// CPU seconds of the whole process (the store's worker and pool threads included): on a shared
// machine the wall time varies with the other load, this much less.
double processCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
double systemCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6;
}

void BM_ExportToMemory(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        const double cpu = processCpu();
        QByteArray bytes = st.backups->exportBackup().result();
        state.counters["cpu_s"] = processCpu() - cpu;
        state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ExportToFile(benchmark::State& state) {
    Store& st = store();
    const QString path = st.dir.filePath(QStringLiteral("export.json"));
    for (auto _ : state) {
        const double cpu = processCpu();
        st.backups->exportBackupTo(path).waitForFinished();
        state.counters["cpu_s"] = processCpu() - cpu;
    }
}

void BM_RestoreFile(benchmark::State& state) {
    Store& st = store();
    for (auto _ : state) {
        const double cpu = processCpu();
        const double sys = systemCpu();
        st.backups->restoreFile(st.file).waitForFinished();
        state.counters["cpu_s"] = processCpu() - cpu;
        state.counters["sys_s"] = systemCpu() - sys;
        state.PauseTiming();
        st.dropCopies();
        state.ResumeTiming();
    }
}

}  // namespace

// The work runs on the store's worker thread: wall time is what the user waits.
BENCHMARK(BM_ExportToMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ExportToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_RestoreFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto start = std::chrono::steady_clock::now();
    store();  // built before any timing
    std::fprintf(stderr, "store built and exported in %.1f s; backup %.0f MB\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 static_cast<double>(QFileInfo(store().file).size()) / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "peak resident memory %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
