#pragma once
// What the store benchmarks share: the worker thread's CPU time, and a main() that builds the
// benchmark's store before any timing.

#include <benchmark/benchmark.h>

#include "core/db/app_database.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

namespace vantrel::bench {

// CPU time of the store's worker thread so far, in milliseconds. On a shared machine the wall
// time also holds the waits for a core; the worker's CPU time holds only the work.
inline double workerCpuMs(db::AppDatabase& db) {
    return db.run([](db::Session&) {
                 timespec t{};
                 clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                 return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
             })
        .result();
}

// Runs the event loop until pred() holds or the time is up; returns pred().
inline bool waitFor(const std::function<bool()>& pred, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

// Runs the registered benchmarks after `build` has made the store.
template <class Build>
int benchMain(int argc, char** argv, Build build) {
    QCoreApplication app(argc, argv);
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
