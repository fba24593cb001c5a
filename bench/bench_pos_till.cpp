// The till's product area at shop scale (100 000 products): the filter while a cashier types, a
// new stock map after a sale, a new product list.
#include <benchmark/benchmark.h>


#include "bench_support.h"
#include "modules/pos/till/till_product_model.h"

namespace vantrel {
namespace {

// Picked by i % 10, so each word starts 10 000 of the 100 000 names; the list must keep at least
// ten entries.
const char* kWords[] = {"cola", "lait", "pain", "eau", "jus", "café", "sucre", "riz", "huile", "thé"};

std::vector<ListedProduct> makeProducts(int n) {
    std::vector<ListedProduct> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ListedProduct p;
        p.id = QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-%1").arg(i, 12, 10, QLatin1Char('0'));
        // Product 123 becomes "eau 26 123": word 3, then 123 % 97, then the index, which keeps
        // each name distinct.
        p.name = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kWords[i % 10])).arg(i % 97).arg(i);
        p.barcode = QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0'));
        p.unit = QStringLiteral("pcs");
        p.price = 1000 + i % 5000;
        // Every 50th product is inactive, 2 000 in all. Their indexes are multiples of 10 as well,
        // so they are all among the "cola" names.
        p.active = i % 50 != 0;
        p.trackStock = true;
        p.hasImage = i % 3 == 0;
        out.push_back(std::move(p));
    }
    return out;
}

QHash<QString, qint64> makeStock(const ListedProducts& products) {
    QHash<QString, qint64> stock;
    stock.reserve(static_cast<qsizetype>(products.size()));
    // Levels run from 0 to 39000 and start again every 40 products: product 0 has 0, product 41
    // has 1000.
    for (size_t i = 0; i < products.size(); ++i) stock.insert(products[i].id, static_cast<qint64>(i % 40) * 1000);
    return stock;
}

}  // namespace

// Built before any timing.
const ListedProducts& catalogueForBench() {
    // Built on the first call and shared by all the benchmarks, which therefore must not change
    // it.
    static const ListedProducts all(makeProducts(100000));
    return all;
}

namespace {

const ListedProducts& catalogue() { return catalogueForBench(); }

// One keystroke at a time, from an empty field; the time is per keystroke.
void typeInto(benchmark::State& state, const QString& word) {
    TillProductModel model;
    model.setProducts(catalogue());
    for (auto _ : state) {
        // "cola" is sent as "c", "co", "col", "cola", so each query extends the one before.
        // Clearing the field afterwards is untimed and gives the next pass the full list again.
        for (qsizetype i = 1; i <= word.size(); ++i) model.setQuery(word.left(i));
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.setQuery(QString());
        state.ResumeTiming();
    }
    // Seconds per keystroke (the iteration types the whole word).
    state.counters["s_per_keystroke"] = benchmark::Counter(static_cast<double>(word.size()),
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void BM_FilterTypingCola(benchmark::State& state) { typeInto(state, QStringLiteral("cola")); }
// Barcodes are 613 and a ten-digit index below 100 000, so all of them begin with 613000 and this
// prefix never narrows the list by barcode.
void BM_FilterTypingBarcodePrefix(benchmark::State& state) { typeInto(state, QStringLiteral("613000")); }

// A single keystroke on the full list (the first letter: no earlier result to narrow).
void BM_FilterFirstKeystroke(benchmark::State& state) {
    TillProductModel model;
    model.setProducts(catalogue());
    for (auto _ : state) {
        model.setQuery(QStringLiteral("c"));
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.setQuery(QString());
        state.ResumeTiming();
    }
}

void BM_ApplyStockAfterFiveLineSale(benchmark::State& state) {
    TillProductModel model;
    model.setProducts(catalogue());
    const QHash<QString, qint64> before = makeStock(catalogue());
    QHash<QString, qint64> after = before;
    // Products 1, 1001, 2001, 3001 and 4001 each start at 1000, since their index % 40 is 1, and
    // drop to 0.
    for (int i = 0; i < 5; ++i) after[catalogue()[static_cast<size_t>(i * 1000 + 1)].id] -= 1000;
    model.setStock(before);  // the levels shown before the sale
    int repaints = 0;
    // Counts signals, not rows: one dataChanged covering several rows adds one.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&repaints] { ++repaints; });
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The model holds before at the start, so the first pass applies after and the two then
        // alternate. Each timed call thus finds exactly five changed levels.
        QHash<QString, qint64> next = flip ? before : after;
        flip = !flip;
        state.ResumeTiming();
        model.setStock(std::move(next));
    }
    state.counters["rows_repainted_per_apply"] = static_cast<double>(repaints) / static_cast<double>(state.iterations());
}

void BM_ApplyNewProductList(benchmark::State& state) {
    TillProductModel model;
    const ListedProducts a = catalogue();
    std::vector<ListedProduct> changed = catalogue().rows();
    // The rows were copied first, so the shared catalogue keeps 1500 for product 500 while this
    // list has 1600.
    changed[500].price += 100;  // a price changed elsewhere
    const ListedProducts b(std::move(changed));
    model.setProducts(a);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Starts with b because the model already holds a; each pass then brings a list that
        // differs in one price.
        ListedProducts next = flip ? a : b;
        flip = !flip;
        state.ResumeTiming();
        model.setProducts(std::move(next));
    }
}

BENCHMARK(BM_FilterTypingCola)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterTypingBarcodePrefix)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterFirstKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyStockAfterFiveLineSale)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyNewProductList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vantrel

// Calling catalogueForBench here fills its static list, so no benchmark pays for building it.
int main(int argc, char** argv) { return vantrel::bench::benchMain(argc, argv, [] { vantrel::catalogueForBench(); }); }
