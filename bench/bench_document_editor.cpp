// The document editor's product picker on a store of 100 000 products: one keystroke in its search
// (the list filtered and its visible rows painted), the first keystroke on the whole list, and the
// sheet's content opening. The store is made once, outside the timing.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "modules/documents/editor/picker_model.h"
#include "modules/documents/editor/product_picker.h"
#include "bench_screen_main.h"

using namespace vantrel;

namespace {

constexpr int kProducts = 100000;
const char* kWords[] = {"cola", "lait", "pain", "eau", "jus", "café", "sucre", "riz", "huile", "thé"};

QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

void makeStore() {
    db::AppDatabase db(QStringLiteral("editor"), storeDir().path());
    auto done = db.transaction([](db::Session& s) {
        for (int i = 0; i < kProducts; ++i) {
            db::ProductsCompanion p = db::ProductsCompanion::insert(
                QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(kWords[i % 10])).arg(i % 97).arg(i));
            p.barcode = QStringLiteral("613%1").arg(i, 10, 10, QLatin1Char('0'));
            p.price = qint64(1000 + i % 5000);
            p.active = i % 50 != 0;
            s.table<db::ProductsTable>().insert(p);
        }
    });
    done.waitForFinished();
    db.close().waitForFinished();
}

struct OpenStore {
    db::AppDatabase db{QStringLiteral("editor"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        bench::waitFor([&] { return scope.settings().isLoaded() && scope.products().value().size() == kProducts; });
    }
};

OpenStore& store() {
    static OpenStore open;
    return open;
}

// The picker as the sheet shows it on a 1280 × 720 window.
struct ShownPicker {
    ProductPicker picker{&store().scope};
    ShownPicker() {
        picker.resize(1280, 612);
        picker.show();
        picker.repaint();
    }
    void type(const QString& text) {
        picker.searchField()->setText(text);
        picker.list()->viewport()->repaint();  // the rows now shown, painted
    }
};

// One keystroke at a time, from an empty field; the time is per keystroke.
void typeInto(benchmark::State& state, const QString& word) {
    if (store().scope.products().value().size() != kProducts) state.SkipWithError("products not loaded");
    ShownPicker shown;
    for (auto _ : state) {
        for (qsizetype i = 1; i <= word.size(); ++i) shown.type(word.left(i));
        benchmark::DoNotOptimize(shown.picker.model()->rowCount());
        state.PauseTiming();
        shown.type(QString());
        state.ResumeTiming();
    }
    // Seconds per keystroke (the iteration types the whole word).
    state.counters["s_per_keystroke"] = benchmark::Counter(
        static_cast<double>(word.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PickerTypingName(benchmark::State& state) { typeInto(state, QStringLiteral("cola 4")); }
void BM_PickerTypingBarcode(benchmark::State& state) { typeInto(state, QStringLiteral("6130000")); }

// The first letter: no earlier result to narrow, the whole list is searched.
void BM_PickerFirstKeystroke(benchmark::State& state) {
    ShownPicker shown;
    for (auto _ : state) {
        shown.type(QStringLiteral("c"));
        benchmark::DoNotOptimize(shown.picker.model()->rowCount());
        state.PauseTiming();
        shown.type(QString());
        state.ResumeTiming();
    }
}

// The sheet's content built over the list and painted once.
void BM_PickerOpen(benchmark::State& state) {
    for (auto _ : state) {
        auto shown = std::make_unique<ShownPicker>();
        benchmark::DoNotOptimize(shown->picker.model()->rowCount());
        state.PauseTiming();
        shown.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PickerTypingName)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PickerTypingBarcode)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PickerFirstKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return vantrel::bench::screenBenchMain(argc, argv, [] {
        makeStore();
        store();
    });
}
