// The catalogue screens on a shop of 100 000 products (20 categories, every product with a
// barcode) and 1 000 000 stock movements: the products screen's first paint, a keystroke in its
// search and a category chip, a product saved with its duplicate check and 3 other codes, the
// labels dialog opened over every product, a bulk change of every price, and the import of
// 10 000 rows with and without its progress report. The store is made once, outside the timing.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/product_form_save.h"
#include "core/services/product_import.h"
#include "core/services/stock_service.h"
#include "modules/products/labels_dialog.h"
#include "modules/products/product_list_model.h"
#include "modules/products/products_screen.h"
#include "bench_screen_main.h"

#include <atomic>
#include <memory>

using namespace vantrel;

namespace {

// The stock movements in makeStore repeat this number as a literal, i % 100000, so the two must
// change together. The checks on list sizes compare with the constant.
constexpr int kProducts = 100000;

QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

void makeStore() {
    db::AppDatabase db(QStringLiteral("catalogue"), storeDir().path());
    db.transaction([](db::Session& s) {
          s.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                                   "INSERT INTO categories (id, created_at, updated_at, name) "
                                   "SELECT printf('c%02d', i), 1700000000, 1700000000, 'Category ' || i FROM n"));
          // Product 777 shows the pattern: id p000777, barcode 6100000000777, category c18 (1 +
          // 777 % 20), price 877, cost 827 and a minimum stock of 7000. BM_SaveWithThreeExtraCodes
          // relies on that id and barcode.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                        "INSERT INTO products (id, created_at, updated_at, name, barcode, category_id, price, cost, "
                        "min_stock) SELECT printf('p%06d', i), 1700000000, 1700000000, 'Product ' || i, "
                        "printf('61%011d', i), printf('c%02d', 1 + i % 20), 100 + i % 5000, 50 + i % 2500, "
                        "(i % 10) * 1000 FROM n"),
                    {int64_t{kProducts}});
          // i % 100000 hands the million movements out evenly, ten to each product. A quantity is
          // at least 1000, so a product's movements add up to 10 000 or more, above the largest
          // minimum stock of 9000.
          s.execute(QStringLiteral(
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
              "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
              "SELECT printf('m%07d', i), 1700000000 + i, 1700000000 + i, printf('p%06d', 1 + i % 100000), "
              "1000 + i % 7, 'opening' FROM n"));
      }).waitForFinished();
    db.close().waitForFinished();
}

// db comes before scope, which is built on it and must be destroyed first. The constructor waits
// for the live lists, with all the products in them, so that a screen built afterwards finds its
// data there.
struct OpenStore {
    db::AppDatabase db{QStringLiteral("catalogue"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        bench::waitFor([&] {
            return scope.settings().isLoaded() && scope.products().isLoaded() && scope.categories().isLoaded() &&
                   scope.stock().isLoaded() && scope.products().value().size() == kProducts;
        });
    }
};

// Shared by several benchmarks, so the 100 000 products are loaded once. The object is never
// deleted, which keeps its database and scope out of the static destruction after main returns.
// The bulk price change writes to this store, so its new prices stay.
OpenStore& store() {
    static OpenStore* s = new OpenStore;
    return *s;
}

// store() has already waited for the lists, so the screen is expected to be full at its first
// repaint with no wait in between; the row count checks that.
void BM_ProductsFirstPaint(benchmark::State& state) {
    OpenStore& s = store();
    for (auto _ : state) {
        ProductsScreen screen(&s.scope);
        screen.resize(1280, 720);
        screen.show();
        screen.repaint();
        if (screen.model()->rowCount() != kProducts) state.SkipWithError("not every product listed");
        state.PauseTiming();
        screen.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductsFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One key typed into the search (growing "Product 4", then cleared), the list repainted.
void BM_FilterKeystroke(benchmark::State& state) {
    OpenStore& s = store();
    ProductsScreen screen(&s.scope);
    screen.resize(1280, 720);
    screen.show();
    // Neighbouring texts differ, also from the empty last one back to the first, because QLineEdit
    // signals no change when the same text is set again. Fifty iterations go through the five
    // texts ten times.
    const QStringList texts{QStringLiteral("p"), QStringLiteral("pr"), QStringLiteral("product 4"),
                            QStringLiteral("product 42"), QString()};
    int i = 0;
    for (auto _ : state) {
        screen.searchField()->setText(texts[i++ % texts.size()]);
        screen.repaint();
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CategoryChip(benchmark::State& state) {
    OpenStore& s = store();
    ProductsScreen screen(&s.scope);
    screen.resize(1280, 720);
    screen.show();
    int i = 0;
    for (auto _ : state) {
        // 0 stands for no category, the whole list, and 1 to 20 for c01 to c20, padded to two
        // digits as in makeStore. The 42 iterations are two rounds of these 21 choices.
        const int k = i++ % 21;
        screen.chooseCategory(k == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("c%1").arg(k, 2, 10, QLatin1Char('0'))));
        screen.repaint();
    }
}
BENCHMARK(BM_CategoryChip)->Unit(benchmark::kMillisecond)->Iterations(42)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An existing product saved from the form: its barcode and 3 other codes checked against the
// catalogue, the row, a price history row, the audit row and the 3 codes, in one transaction.
// On a copy of the store without the shared state, so that the live lists re-read after each
// save (the whole catalogue, on the same worker) are not counted as the save's own time.
void BM_SaveWithThreeExtraCodes(benchmark::State& state) {
    QTemporaryDir dir;
    // The copy must be called copy.sqlite for the database named "copy" to open it. Each
    // repetition starts from a fresh copy, so the extra codes can begin at the same numbers again
    // without clashing.
    QFile::copy(storeDir().filePath(QStringLiteral("catalogue.sqlite")), dir.filePath(QStringLiteral("copy.sqlite")));
    db::AppDatabase db(QStringLiteral("copy"), dir.path());
    ProductFormStore forms(db, QStringLiteral("bench"));
    // A first read, so that opening the copy falls neither into the loop nor into the CPU count.
    forms.product(QStringLiteral("p000777")).waitForFinished();
    const double cpuBefore = bench::workerCpuMs(db);
    int i = 0;
    for (auto _ : state) {
        ++i;
        ProductFormSave save;
        save.values.id = QStringLiteral("p000777");
        save.values.name = QStringLiteral("Product 777");
        // The barcode this product already has, so the duplicate check must not take the product
        // itself for a conflict.
        save.values.barcode = std::optional<QString>(QStringLiteral("6100000000777"));
        // Alternates between 1001 and 1000, so each save changes the price and has a history row
        // to write.
        save.values.price = 1000 + i % 2;
        // Three codes not used before: the first save takes 7000000000003 to 7000000000005, and
        // the next goes on from 6. The leading 7 keeps them apart from the catalogue's own
        // barcodes, which start with 61.
        save.extraBarcodes = {QStringLiteral("7%1").arg(i * 3, 12, 10, QLatin1Char('0')),
                              QStringLiteral("7%1").arg(i * 3 + 1, 12, 10, QLatin1Char('0')),
                              QStringLiteral("7%1").arg(i * 3 + 2, 12, 10, QLatin1Char('0'))};
        const ProductFormSaved saved = forms.save(save).result();
        if (saved.conflict || saved.ids.size() != 1) state.SkipWithError("not saved");
    }
    state.counters["worker_cpu_ms"] = (bench::workerCpuMs(db) - cpuBefore) / double(state.iterations());
    db.close().waitForFinished();
}
BENCHMARK(BM_SaveWithThreeExtraCodes)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LabelsDialogOverEveryProduct(benchmark::State& state) {
    OpenStore& s = store();
    const std::vector<ListedProduct> all(s.scope.products().value().begin(), s.scope.products().value().end());
    for (auto _ : state) {
        auto* dialog = new LabelsDialog(&s.scope, all);
        dialog->show();
        dialog->repaint();
        if (dialog->current().size() != kProducts) state.SkipWithError("not every product");
        state.PauseTiming();
        delete dialog;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LabelsDialogOverEveryProduct)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every price up 1 % and back (a change per product, its history and audit rows).
void BM_BulkChangeOfEveryPrice(benchmark::State& state) {
    OpenStore& s = store();
    StockService stock(s.db, QString());
    int i = 0;
    for (auto _ : state) {
        const int changed = stock.bulkPriceChange(std::nullopt, 0, std::nullopt, (i++ % 2) ? -1.0 : 1.0).result();
        if (changed < kProducts / 2) state.SkipWithError("few prices changed");
    }
}
// The change is made behind a future while this thread waits in result(), so the wall clock is
// reported; this thread's CPU time would miss the work.
BENCHMARK(BM_BulkChangeOfEveryPrice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The import of 10 000 new rows, with and without the progress report the dialog reads.
void runImport(benchmark::State& state, bool withProgress) {
    QTemporaryDir dir;
    QByteArray csv = ImportService::templateCsv(QStringLiteral("en"));
    // Only the template's header line is kept, with its line break, so the rows below must follow
    // its column order. Row 1 is "Imported 1" with barcode 6200000000001 and price 101.
    csv.truncate(csv.indexOf("\r\n") + 2);
    for (int i = 1; i <= 10000; ++i)
        csv += "Imported " + QByteArray::number(i) + ";" + QByteArray::number(6200000000000LL + i) + ";" +
               QByteArray::number(100 + i % 900) + ";50;" + QByteArray::number(1 + i % 50) + ";Category " +
               QByteArray::number(i % 20) + ";pcs;19;1\r\n";
    const SheetData sheet = ImportService::read(csv, QStringLiteral("products.csv"));
    const ImportMapping mapping = ImportService::guessMapping(sheet.header);
    int run = 0;
    std::atomic<int> done{0};
    for (auto _ : state) {
        state.PauseTiming();
        // A new database for each run, so that all 10 000 rows are created instead of meeting
        // those of an earlier run.
        auto db = std::make_unique<db::AppDatabase>(QStringLiteral("i%1").arg(run++), dir.path());
        // Waits for a trivial query, so the database is open before the clock starts again.
        db->run([](db::Session& s) { return s.queryOne(QStringLiteral("SELECT 1 AS x")); }).waitForFinished();
        ImportService importer(*db, QStringLiteral("bench"));
        state.ResumeTiming();
        const ImportResult r =
            withProgress ? importer.importProducts(sheet, mapping, 1900, std::nullopt,
                                                   [&done](int rows, int) { done.store(rows); })
                               .result()
                         : importer.importProducts(sheet, mapping, 1900, std::nullopt).result();
        if (r.created != 10000) state.SkipWithError("not every row was created");
        state.PauseTiming();
        db->close().waitForFinished();
        db.reset();
        state.ResumeTiming();
    }
}
void BM_ImportWithoutProgress(benchmark::State& state) { runImport(state, false); }
void BM_ImportWithProgress(benchmark::State& state) { runImport(state, true); }
BENCHMARK(BM_ImportWithoutProgress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ImportWithProgress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
