// The till's product area at shop scale (100 000 products): the filter while a cashier types, a
// new stock map after a sale, a new product list.
#include <benchmark/benchmark.h>


#include "bench_support.h"
#include "modules/pos/till/till_product_model.h"

namespace vantrel {
namespace {

const char* kWords[] = {"cola", "lait", "pain", "eau", "jus", "café", "sucre", "riz", "huile", "thé"};

TillProducts makeProducts(int n) {
    TillProducts out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        TillProduct p;
        p.product.id = QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-%1").arg(i, 12, 10, QLatin1Char('0'));
        p.product.name = QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kWords[i % 10])).arg(i % 97).arg(i);
        p.product.barcode = QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0'));
        p.product.unit = QStringLiteral("pcs");
        p.product.price = 1000 + i % 5000;
        p.product.active = i % 50 != 0;
        p.product.trackStock = true;
        p.hasImage = i % 3 == 0;
        out.push_back(std::move(p));
    }
    return out;
}

QHash<QString, qint64> makeStock(const TillProducts& products) {
    QHash<QString, qint64> stock;
    stock.reserve(static_cast<qsizetype>(products.size()));
    for (size_t i = 0; i < products.size(); ++i) stock.insert(products[i].product.id, static_cast<qint64>(i % 40) * 1000);
    return stock;
}

}  // namespace

// Built before any timing.
const TillProducts& catalogueForBench() {
    static const TillProducts all = makeProducts(100000);
    return all;
}

namespace {

const TillProducts& catalogue() { return catalogueForBench(); }

// One keystroke at a time, from an empty field; the time is per keystroke.
void typeInto(benchmark::State& state, const QString& word) {
    TillProductModel model;
    model.setProducts(catalogue());
    for (auto _ : state) {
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
    for (int i = 0; i < 5; ++i) after[catalogue()[static_cast<size_t>(i * 1000 + 1)].product.id] -= 1000;
    model.setStock(before);  // the levels shown before the sale
    int repaints = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&repaints] { ++repaints; });
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        QHash<QString, qint64> next = flip ? before : after;
        flip = !flip;
        state.ResumeTiming();
        model.setStock(std::move(next));
    }
    state.counters["rows_repainted_per_apply"] = static_cast<double>(repaints) / static_cast<double>(state.iterations());
}

void BM_ApplyNewProductList(benchmark::State& state) {
    TillProductModel model;
    TillProducts a = catalogue();
    TillProducts b = catalogue();
    b[500].product.price += 100;  // a price changed elsewhere
    model.setProducts(a);
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        TillProducts next = flip ? a : b;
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

int main(int argc, char** argv) { return vantrel::bench::benchMain(argc, argv, [] { vantrel::catalogueForBench(); }); }
