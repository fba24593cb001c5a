// The credit notes that name no sale on a shop-scale store holding 5 000 of them: the schema-14
// shop of old_stores.h with 8 000 credit notes, every note empty, opened once by this program (its
// links tie each credit note that one sale alone could hold and leave the returns of walk-in sales,
// which thousands of walk-in sales of a staple could hold, for the owner), its list of credit notes
// to link kept to the first 5 000.
//
// BM_NoticesReadOfReturnCases: what the notices read after every sale (the returns of the last 30
// days and every credit note to link, with the sales that can still hold it), on the store's
// worker. BM_OpenTheList: from the click on the notice's "See the list" to the list's first paint:
// the goods of the 5 000 credit notes read, the model filled, the first rows laid out and painted.
// BM_ListToItsLastRow: Ctrl+End in the open list until its last row is painted; BM_MeasureEveryRow:
// the part of it that lays every row out (its height at the list's width). BM_SearchKeystroke:
// a customer's name typed into the search until the rows left are painted. BM_CheckTheData: "Check
// the data" read from the store, its cases filled into their list and painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include "app/assist/notices_model.h"
#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/return_cases.h"
#include "old_stores.h"

using namespace vantrel;

namespace {

constexpr int64_t kUndecided = 5000;
const QString kStore = QStringLiteral("undecided");

int64_t listedIn(db::Session& s) {
    return s.queryOne(QStringLiteral("SELECT COALESCE((SELECT json_array_length(value) FROM settings WHERE key = ?), 0) "
                                     "AS v"),
                      {QString::fromLatin1(db::undecidedCreditNotesKey)})
        ->integer(QStringLiteral("v"));
}

void makeStore() {
    bench::copyOldStore(bench::schema14Template(8000, true), kStore);
    db::AppDatabase store(kStore, bench::oldStoreDir());
    const int64_t listed = store.transaction([](db::Session& s) {
                                    // The first 5 000 the links listed, in their order.
                                    s.execute(QStringLiteral("UPDATE settings SET value = (SELECT json_group_array(json(value)) "
                                                             "FROM (SELECT value FROM json_each(settings.value) ORDER BY key "
                                                             "LIMIT ?)) WHERE key = ?"),
                                              {kUndecided, QString::fromLatin1(db::undecidedCreditNotesKey)});
                                    return listedIn(s);
                                })
                               .result();
    store.close().waitForFinished();
    std::fprintf(stderr, "credit notes to link: %lld\n", static_cast<long long>(listed));
}

// The store open with the program's shared state, its notices read.
struct OpenStore {
    db::AppDatabase db{kStore, bench::oldStoreDir()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        bench::waitFor([&] { return scope.settings().isLoaded(); });
        bench::waitFor([&] {
            for (const Notice& n : NoticesModel::of(&scope).notices().value())
                if (n.key.startsWith(QLatin1String("returnCases:undecided:"))) return true;
            return false;
        });
    }
    int64_t undecided() {
        int64_t n = 0;
        for (const ReturnCase& c : NoticesModel::of(&scope).returnCases().value())
            n += inReturnCaseGroup(c, ReturnCaseGroup::Undecided) ? 1 : 0;
        return n;
    }
};

OpenStore& openStore() {
    static OpenStore store;
    return store;
}

// The list as the notice's button opens it, once its rows are painted; nullptr when it never shows them.
ReturnCasesDialog* openList(OpenStore& store) {
    ReturnCasesDialog* list = showReturnCases(&store.scope, ReturnCaseGroup::Undecided, nullptr);
    list->resize(960, 612);
    if (!bench::waitFor([&] { return list->panel()->isLoaded(); })) return nullptr;
    list->repaint();
    return list;
}

void closeList(ReturnCasesDialog* list) {
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_NoticesReadOfReturnCases(benchmark::State& state) {
    OpenStore& store = openStore();
    const QDateTime since = QDateTime::fromSecsSinceEpoch(bench::kOldShopNow - returnCaseDays * 86400, Qt::UTC);
    double cpu = 0, told = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store.db);
        const std::vector<ReturnCase> found =
            store.db.run([since](db::Session& s) { return returnCasesIn(s, since); }).result();
        cpu += bench::workerCpuMs(store.db) - before;
        told += static_cast<double>(found.size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["told"] = benchmark::Counter(told, benchmark::Counter::kAvgIterations);
}

void BM_OpenTheList(benchmark::State& state) {
    OpenStore& store = openStore();
    double rows = 0;
    for (auto _ : state) {
        ReturnCasesDialog* list = openList(store);
        if (list == nullptr) {
            state.SkipWithError("the list never showed its rows");
            break;
        }
        state.PauseTiming();
        rows += list->panel()->model()->rowCount();
        closeList(list);
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}

void BM_ListToItsLastRow(benchmark::State& state) {
    OpenStore& store = openStore();
    for (auto _ : state) {
        state.PauseTiming();
        ReturnCasesDialog* list = openList(store);
        ReturnCaseList* view = list ? list->panel()->list() : nullptr;
        if (view == nullptr) {
            state.SkipWithError("the list never showed its rows");
            break;
        }
        view->setFocus();
        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        state.ResumeTiming();
        const bool reached = bench::waitFor([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(view, &press);
            const QRect r = view->visualRect(last);
            return r.isValid() && view->viewport()->rect().contains(r);
        });
        view->viewport()->repaint();
        state.PauseTiming();
        if (!reached) state.SkipWithError("the last row never showed");
        closeList(list);
        state.ResumeTiming();
    }
}

// What laying the whole list out costs (a jump to its end waits for it; a batch at a time otherwise):
// every row measured at the list's width.
void BM_MeasureEveryRow(benchmark::State& state) {
    OpenStore& store = openStore();
    ReturnCasesDialog* list = openList(store);
    if (list == nullptr) {
        state.SkipWithError("the list never showed its rows");
        return;
    }
    ReturnCaseList* view = list->panel()->list();
    for (auto _ : state) {
        view->caseDelegate()->forget({});
        int height = 0;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            height += view->caseDelegate()->layoutOf(row, view->viewport()->width(), view->font()).height;
        benchmark::DoNotOptimize(height);
    }
    closeList(list);
}

void BM_SearchKeystroke(benchmark::State& state) {
    OpenStore& store = openStore();
    ReturnCasesDialog* list = openList(store);
    if (list == nullptr) {
        state.SkipWithError("the list never showed its rows");
        return;
    }
    QLineEdit* search = list->panel()->searchField();
    int n = 0;
    double rows = 0;
    ReturnCaseList* view = list->panel()->list();
    for (auto _ : state) {
        search->setText(QStringLiteral("Customer %1").arg(1 + n++ % 50));
        // The rows left laid out (the first batch) and painted.
        bench::waitFor([&] { return view->model()->rowCount() == 0 || view->visualRect(view->model()->index(0, 0)).isValid(); });
        view->viewport()->repaint();
        rows += view->model()->rowCount();
    }
    state.counters["rows_shown"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    closeList(list);
}

void BM_CheckTheData(benchmark::State& state) {
    OpenStore& store = openStore();
    double cases = 0;
    for (auto _ : state) {
        const HealthReport report = store.db.run([](db::Session& s) { return BackupService::checkIn(s); }).result();
        ReturnCasePanel panel(&store.scope);
        panel.resize(900, 560);
        panel.setCases(report.returnCases);
        panel.show();
        if (!bench::waitFor([&] { return panel.isLoaded(); })) state.SkipWithError("the cases never showed");
        panel.repaint();
        cases += static_cast<double>(report.returnCases.size());
    }
    state.counters["cases"] = benchmark::Counter(cases, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_NoticesReadOfReturnCases)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenTheList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListToItsLastRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MeasureEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckTheData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::screenBenchMain(argc, argv, [] {
        makeStore();
        std::fprintf(stderr, "undecided in the notices: %lld\n", static_cast<long long>(openStore().undecided()));
    });
}
