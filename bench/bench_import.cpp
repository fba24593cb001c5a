// A product list of 10 000 rows in the template's columns (new products with stock, 20
// categories) read, mapped and imported into a store that already holds 10 000 products.
#include <benchmark/benchmark.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/product_import.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

using namespace vantrel;

namespace {

constexpr int kExisting = 10000;
constexpr int kRows = 10000;

QByteArray productList() {
    QByteArray csv = ImportService::templateCsv(QStringLiteral("en"));
    csv.truncate(csv.indexOf("\r\n") + 2);  // the titles only
    for (int i = 1; i <= kRows; ++i) {
        csv += "Imported product " + QByteArray::number(i) + ";" + QByteArray::number(6200000000000LL + i) + ";" +
               QByteArray::number(100 + i % 900) + "," + QByteArray::number(i % 100) + ";" +
               QByteArray::number(50 + i % 400) + ";" + QByteArray::number(1 + i % 50) + ";Category " +
               QByteArray::number(i % 20) + ";pcs;19;" + QByteArray::number(i % 7) + "\r\n";
    }
    return csv;
}

// CPU time of every thread of the process: the import runs on the store's worker, so this is what
// the machine spent whatever else it was running at the time.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The store before the import, built once; every run imports into a copy of it.
struct BaseStore {
    QTemporaryDir dir;
    QString path;

    BaseStore() {
        db::AppDatabase db(QStringLiteral("base"), dir.path());
        db.transaction([](db::Session& s) {
              s.execute(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO products (id, created_at, updated_at, name, barcode, price, cost) "
                            "SELECT printf('p%06d', i), 1700000000, 1700000000, 'Product ' || i, "
                            "printf('61%011d', i), 100 + i % 5000, 50 + i % 2500 FROM n"),
                        {int64_t{kExisting}});
          }).waitForFinished();
        db.close().waitForFinished();
        path = db.filePath();
    }
};

BaseStore& baseStore() {
    static BaseStore base;
    return base;
}

void BM_ImportTenThousandRows(benchmark::State& state) {
    const QString& base = baseStore().path;
    QTemporaryDir dir;
    const QByteArray csv = productList();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString id = QStringLiteral("run%1").arg(run++);
        QFile::copy(base, dir.path() + QLatin1Char('/') + id + QStringLiteral(".sqlite"));
        auto db = std::make_unique<db::AppDatabase>(id, dir.path());
        db->run([](db::Session& s) { return s.queryOne(QStringLiteral("SELECT 1 AS x")); }).waitForFinished();
        ImportService importer(*db, QStringLiteral("bench-device"));
        const double cpuBefore = processCpuSeconds();
        state.ResumeTiming();

        const SheetData sheet = ImportService::read(csv, QStringLiteral("products.csv"));
        const ImportResult r =
            importer.importProducts(sheet, ImportService::guessMapping(sheet.header), 1900, std::nullopt).result();
        if (r.created != kRows) state.SkipWithError("not every row was created");

        state.PauseTiming();
        state.counters["process_cpu_s"] = processCpuSeconds() - cpuBefore;
        db->close().waitForFinished();
        db.reset();
        state.ResumeTiming();
    }
}

// The reading and mapping alone, without the store.
void BM_ReadTenThousandRows(benchmark::State& state) {
    const QByteArray csv = productList();
    for (auto _ : state) {
        const SheetData sheet = ImportService::read(csv, QStringLiteral("products.csv"));
        benchmark::DoNotOptimize(ImportService::guessMapping(sheet.header));
    }
}

}  // namespace

BENCHMARK(BM_ReadTenThousandRows)->Unit(benchmark::kMillisecond);
// Wall time: the import runs on the store's worker thread, the reading on the caller's.
BENCHMARK(BM_ImportTenThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
