#pragma once
// What the store benchmarks share: the worker thread's CPU time, a scan's yardstick, a wait on the
// event loop and a main() that builds the benchmark's store before any timing.

#include <benchmark/benchmark.h>

#include <functional>

class QString;

namespace vantrel::db {
class AppDatabase;
}

namespace vantrel::bench {

// CPU time of the store's worker thread so far, in milliseconds. On a shared machine the wall
// time also holds the waits for a core; the worker's CPU time holds only the work.
double workerCpuMs(db::AppDatabase& db);

// A scan's yardstick: the row of a generated barcode ("61" and 11 digits, product 1 to `products`)
// looked up with SQLite alone on this thread, one prepared statement on a read-only connection of
// its own, every column stepped over, nothing built and no hop to the worker.
void rawBarcodeLookups(benchmark::State& state, const QString& storeFile, int products);

// Runs the event loop until pred() holds or the time is up; returns pred().
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 60000);

// Runs the registered benchmarks after `build` has made the store.
int benchMain(int argc, char** argv, const std::function<void()>& build);

}  // namespace vantrel::bench
