/*
 * Reads the store worker's CPU time, times barcode lookups in plain SQLite, waits with the event
 * loop turning, and frames a benchmark program from start to end. The CPU clock is read by a job
 * on the worker itself, while the plain lookups stay on the calling thread with their own
 * connection. benchMain creates the application object first and builds the store before any
 * benchmark runs, so the build is reported separately and never timed as part of one.
 */
#include "bench_support.h"

#include "core/db/app_database.h"
#include "core/services/shop_steps.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <ctime>

#include <sqlite3.h>

namespace vantrel::bench {

double workerCpuMs(db::AppDatabase& db) {
    return db.run([](db::Session&) {
                 timespec t{};
                 // This clock belongs to the thread that asks, so it must be read inside the job;
                 // outside it would measure the caller. 2 s and 500 000 000 ns give 2500.
                 clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                 return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
             })
        .result();
}

void rawBarcodeLookups(benchmark::State& state, const QString& storeFile, int products) {
    sqlite3* conn = nullptr;
    sqlite3_open_v2(QFile::encodeName(storeFile).constData(), &conn, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(conn, "SELECT * FROM products WHERE barcode = ? LIMIT 1", -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray code =
            QStringLiteral("61%1").arg(1 + (i++ * 7919) % products, 11, 10, QLatin1Char('0')).toUtf8();
        // SQLite takes its own copy, as `code` is gone after this iteration.
        sqlite3_bind_text(stmt, 1, code.constData(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("barcode not found");
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        // A statement that has been stepped must be reset before the next value can be bound.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(conn);
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

int benchMain(int argc, char** argv, const std::function<void()>& build) {
    QCoreApplication app(argc, argv);
    registerShopSteps();  // stores of earlier versions are upgraded as the program upgrades them
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto start = std::chrono::steady_clock::now();
    build();
    std::fprintf(stderr, "store built in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vantrel::bench
