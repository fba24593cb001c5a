// The credit notes that name no sale on a shop-scale store holding 5 000 of them: the schema-14
// shop of old_stores.h with 8 000 credit notes, every note empty, opened once by this program (its
// links tie each credit note that one sale alone could hold and leave the returns of walk-in sales,
// which thousands of walk-in sales of a staple could hold, for the owner), its list of credit notes
// to link kept to the first 5 000.
//
// Every list is timed from the click to the text of its first row painted in its window (not the
// model's count, not the first paint of the list still empty); hold_to_rows_ms is the longest the
// screen's thread held without turning its event loop from the click to those rows (a timer due
// every 10 ms, its gaps), longest_hold_ms the longest it held after them until the rest of the list
// was laid out with its goods (and, for the data check, until the whole check was in), laid_out_ms
// the time from the click until the list was laid out with its goods.
//
// BM_NoticesReadOfReturnCases: what the notices read after every sale (the returns of the last 30
// days and every credit note to link, with the sales that can still hold it), on the store's
// worker. BM_SeeTheList: from the click on the notice's "See the list" to its first row painted:
// the notices' sheet closing, the list's window made and shown, the goods of its first credit notes
// read on the worker, the model filled, the first rows laid out and painted. BM_SeeTheListInTheProgram
// and BM_CheckTheDataInTheProgram: the same clicks in the whole program (its main window, the owner
// signed in, the bell's sheet of notices, the settings' "Check the data"), as a user makes them, with
// 5 000 credit notes to link and with 50 000 (the shop below with ten times as many).
// BM_DragToTheMiddleInTheProgram: the list opened the same way and dragged by its scroll bar to its
// middle as soon as its first rows show, before their goods are read there: the time until the rows
// in view show their goods, the longest hold until every row is laid out with its goods, and the
// row brought to the top must still be there then. BM_ListToItsLastRow:
// Ctrl+End in the open list until its last row is painted; BM_MeasureEveryRow: the part of it that
// lays every row out (its height at the list's width). BM_SearchKeystroke: a customer's name typed
// into the search until the rows left are painted. BM_CheckTheData: from the click on "Check the
// data" to the first case painted: its window made with the cases the notices know, their goods
// read on the worker, the rows painted (whole_check_ms: from the click until the whole check, read on
// the worker after them, filled the report).
//
// The owner's buttons, on the same shop with 5 000 other credit notes listed in its place, each held
// by one invoice of its own customer and one walk-in sale (a price of its own): what each costs the
// store's worker, in one transaction undone after each run (so that every run finds the same list).
// BM_TieEachToItsOwnCustomersSale: the 5 000 tied at once; BM_LinkOneInAListOf5000: one "Link to …".
// BM_TieEachInTheProgram: the same 5 000 tied from the open list in the whole program, from the
// click on "Confirm" to the message.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QPaintEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

#include "app/assist/notices_model.h"
#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/assist/notices_sheet.h"
#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/stores/store_host.h"
#include "runner/main_window.h"
#include "runner/start_up.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/return_cases.h"
#include "modules/settings/backup_section.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "l10n/return_case_texts.h"
#include "old_stores.h"
#include "owner_list_program.h"

using namespace vantrel;

namespace {

constexpr int64_t kUndecided = 5000;
const QString kStore = QStringLiteral("undecided");

void makeStore() {
    bench::copyOldStore(bench::schema14Template(8000, true), kStore);
    db::AppDatabase store(kStore, bench::oldStoreDir());
    const int64_t listed = store.transaction([](db::Session& s) {
                                    // The first 5 000 the links listed, in their order.
                                    s.execute(QStringLiteral("UPDATE settings SET value = (SELECT json_group_array(json(value)) "
                                                             "FROM (SELECT value FROM json_each(settings.value) ORDER BY key "
                                                             "LIMIT ?)) WHERE key = ?"),
                                              {kUndecided, QString::fromLatin1(db::undecidedCreditNotesKey)});
                                    return bench::listedCreditNotesIn(s);
                                })
                               .result();
    store.close().waitForFinished();
    std::fprintf(stderr, "credit notes to link: %lld\n", static_cast<long long>(listed));
}

using bench::kBigList;
using bench::kBigListStore;
using bench::kTies;
using bench::kTieStore;
using bench::tieInvoice;
using bench::tieNote;

// The store whose list of credit notes to link holds `count` of them (5 000 or 50 000).
QString listStoreOf(int64_t count) { return count >= kBigList ? kBigListStore : kStore; }

db::AppDatabase& tieStore() {
    static db::AppDatabase store(kTieStore, bench::oldStoreDir());
    return store;
}

// Thrown at the end of a measured transaction, so that it is undone and the next run finds the
// store as it was.
struct Undone {
    int done = 0;
};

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

using bench::RowsPainted;

// The longest the screen's thread went without turning its event loop while it runs: a timer due
// every 10 ms notes the gaps between its ticks (a gap of 10 ms is no hold at all).
class LongestHold : public QObject {
public:
    LongestHold() {
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(10);
    }
    double ms() {
        tick();
        return static_cast<double>(longest_);
    }

private:
    void tick() {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

// Whether the goods of every credit note of `view`'s rows were read.
bool everyGoodsRead(ReturnCaseList* view) {
    const ReturnCaseModel* model = view->caseModel();
    // From the end: the list's last rows are read last.
    for (int row = model->rowCount() - 1; row >= 0; --row)
        for (const QString& id : model->caseAt(row).creditNoteIds)
            if (model->goodsOf(id) == nullptr) return false;
    return true;
}

// Whether every row of `view` is laid out with its goods: each at its own height, its last one
// placed and found there.
bool laidOut(ReturnCaseList* view) {
    const int rows = view->model()->rowCount();
    if (rows == 0) return true;
    if (!view->isMeasured() || !everyGoodsRead(view)) return false;
    const QRect last = view->visualRect(view->model()->index(rows - 1, 0));
    return last.isValid() && view->indexAt(last.center()).row() == rows - 1;
}

// What the list's benchmarks add up over their clicks, beside the time to the first row's text.
struct LayoutTimes {
    double rows = 0;          // the rows of the list
    double holdToRowsMs = 0;  // the longest hold of the screen's thread from the click to the first rows
    double holdMs = 0;        // the longest hold of the screen's thread after the first rows, until all laid out
    double laidOutMs = 0;     // from the click until every row is laid out with its goods

    void count(benchmark::State& state, const char* rowsName = "rows") const {
        state.counters[rowsName] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
        state.counters["hold_to_rows_ms"] = benchmark::Counter(holdToRowsMs, benchmark::Counter::kAvgIterations);
        state.counters["longest_hold_ms"] = benchmark::Counter(holdMs, benchmark::Counter::kAvgIterations);
        state.counters["laid_out_ms"] = benchmark::Counter(laidOutMs, benchmark::Counter::kAvgIterations);
    }
};

// After the first rows: the rest of `view` laid out while the event loop turns, and `more` (what else
// the window waits for) in, the longest hold and the time from `clicked` until laid out noted. False
// when it never was.
bool restLaidOut(ReturnCaseList* view, const QElapsedTimer& clicked, LayoutTimes& times,
                 const std::function<bool()>& more = [] { return true; }) {
    LongestHold hold;
    double laidOutAt = -1;
    const bool done = bench::waitFor([&] {
        if (laidOutAt < 0 && laidOut(view)) laidOutAt = static_cast<double>(clicked.elapsed());
        return laidOutAt >= 0 && more();
    }, 60000);
    times.laidOutMs += laidOutAt;
    times.holdMs += hold.ms();
    return done;
}

ReturnCasesDialog* shownList() { return bench::shownCaseList(); }

// The click on `open` timed to the text of the list's first row painted, timing paused before and
// after; the rest of the list laid out, its rows added to `times`, the list closed. False, the
// benchmark told why, when it never painted them.
bool timeListOpenedBy(benchmark::State& state, QPushButton* open, LayoutTimes& times) {
    RowsPainted painted;
    QElapsedTimer clicked;
    auto toRows = std::make_unique<LongestHold>();
    state.ResumeTiming();
    clicked.start();
    open->click();
    const bool shown = bench::waitFor([&] { return painted.seen; }, 60000);
    state.PauseTiming();
    times.holdToRowsMs += toRows->ms();
    toRows.reset();
    ReturnCasesDialog* list = shownList();
    if (!shown || list == nullptr) {
        state.SkipWithError("the list never painted its rows");
        return false;
    }
    if (!restLaidOut(painted.list, clicked, times)) {
        state.SkipWithError("the list was never laid out whole");
        return false;
    }
    times.rows += list->panel()->model()->rowCount();
    closeList(list);
    return true;
}

// What the data check's benchmarks add up over their clicks.
struct CheckTimes : LayoutTimes {
    double wholeMs = 0;  // from the click to the whole check in
};

// The click on "Check the data" timed to the text of the first case painted, timing paused before
// and after; the rest of the cases laid out, the whole check waited for (its read would otherwise
// hold the next click's) and the report closed. False, the benchmark told why, when the cases or
// the whole check never came.
bool timeCheckOpenedBy(benchmark::State& state, QPushButton* check, CheckTimes& times) {
    RowsPainted painted;
    QElapsedTimer clicked;
    auto toRows = std::make_unique<LongestHold>();
    state.ResumeTiming();
    clicked.start();
    check->click();
    const bool shown = bench::waitFor([&] { return painted.seen; }, 60000);
    state.PauseTiming();
    times.holdToRowsMs += toRows->ms();
    toRows.reset();
    QDialog* report = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("dataCheckDialog")) report = qobject_cast<QDialog*>(w);
    auto* list = report ? report->findChild<ReturnCaseList*>() : nullptr;
    if (!shown || list == nullptr) {
        state.SkipWithError("the check never painted its cases");
        return false;
    }
    // The longest hold until the cases are laid out and the whole check is in, whichever comes last.
    double checkedAt = -1;
    if (!restLaidOut(list, clicked, times, [&] {
            if (checkedAt < 0 && report->property("checked").toBool()) checkedAt = static_cast<double>(clicked.elapsed());
            return checkedAt >= 0;
        })) {
        state.SkipWithError("the cases were never laid out whole, or the whole check never came in");
        return false;
    }
    times.rows += list->model()->rowCount();
    times.wholeMs += checkedAt;
    report->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return true;
}

void BM_SeeTheList(benchmark::State& state) {
    OpenStore& store = openStore();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    LayoutTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        NoticesSheet* sheet = showNotices(&store.scope, &window);
        QPushButton* open = nullptr;
        bench::waitFor([&] {
            open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
            return open != nullptr && open->isVisible();
        });
        if (open == nullptr) {
            state.SkipWithError("the notice offers no list");
            break;
        }
        if (!timeListOpenedBy(state, open, times)) break;
        state.ResumeTiming();
    }
    times.count(state);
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
    _DataCare care(&store.scope);
    care.resize(900, 200);
    care.show();
    auto* check = care.findChild<QPushButton*>(QStringLiteral("dataCheck"));
    CheckTimes times;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = bench::workerCpuMs(store.db);
        if (!timeCheckOpenedBy(state, check, times)) break;
        cpu += bench::workerCpuMs(store.db) - before;
        state.ResumeTiming();
    }
    times.count(state, "cases");
    state.counters["whole_check_ms"] = benchmark::Counter(times.wholeMs, benchmark::Counter::kAvgIterations);
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

using bench::Program;

Program& program(const QString& store = kStore) { return bench::program(store); }

// The bell of the program's window clicked, and the notices' "See the list" button it shows; none
// when the shell did not open or the notices offer no list (said to the benchmark).
QPushButton* seeTheListButton(benchmark::State& state, Program& p) {
    QToolButton* bell = p.shell() ? p.shell()->findChild<QToolButton*>(QStringLiteral("noticesButton")) : nullptr;
    if (bell == nullptr) {
        state.SkipWithError("the program's shell did not open");
        return nullptr;
    }
    bell->click();
    QPushButton* open = nullptr;
    bench::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<NoticesSheet*>(w); sheet && sheet->isVisible())
                open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
        return open != nullptr && open->isVisible();
    });
    if (open == nullptr) state.SkipWithError("the notices offer no list");
    return open;
}

void BM_SeeTheListInTheProgram(benchmark::State& state) {
    Program& p = program(listStoreOf(state.range(0)));
    LayoutTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        QPushButton* open = seeTheListButton(state, p);
        if (open == nullptr) break;
        if (!timeListOpenedBy(state, open, times)) break;
        state.ResumeTiming();
    }
    times.count(state);
}

// The owner's way through a long list that is still filling, in the whole program: "See the list",
// and as soon as its first rows show, its scroll bar dragged to the middle, where no goods are read
// yet. goods_in_view_ms: from the drag until every row in view shows its goods; longest_hold_ms: the
// longest the screen held from the drag until every row is laid out with its goods. The row the drag
// brought to the top must still be there then (else the benchmark says the list moved).
void BM_DragToTheMiddleInTheProgram(benchmark::State& state) {
    Program& p = program(listStoreOf(state.range(0)));
    double inViewMs = 0, holdMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPushButton* open = seeTheListButton(state, p);
        if (open == nullptr) break;
        RowsPainted painted;
        open->click();
        ReturnCasesDialog* list = nullptr;
        if (!bench::waitFor([&] { return painted.seen && (list = shownList()) != nullptr; }, 60000)) {
            state.SkipWithError("the list never painted its rows");
            break;
        }
        ReturnCaseList* view = painted.list;
        QScrollBar* bar = view->verticalScrollBar();
        const QPoint top(view->viewport()->width() / 2, 0);
        const auto keyAt = [&](QPoint at) { return view->caseModel()->keyAt(view->indexAt(at).row()); };
        const auto inViewHaveGoods = [&] {
            const auto [first, last] = view->rowsInView();
            for (int row = first; row >= 0 && row <= last; ++row)
                for (const QString& id : view->caseModel()->caseAt(row).creditNoteIds)
                    if (view->caseModel()->goodsOf(id) == nullptr) return false;
            return first >= 0;
        };
        state.ResumeTiming();
        QElapsedTimer dragged;
        dragged.start();
        auto hold = std::make_unique<LongestHold>();
        bar->setValue(bar->maximum() / 2);
        const QString shown = keyAt(top);
        const bool goodsShown = bench::waitFor(inViewHaveGoods, 60000);
        state.PauseTiming();
        inViewMs += static_cast<double>(dragged.elapsed());
        const bool done = bench::waitFor([&] { return laidOut(view); }, 60000);
        holdMs += hold->ms();
        hold.reset();
        if (!goodsShown || !done) {
            state.SkipWithError("the rows in view never showed their goods, or the list was never laid out");
            break;
        }
        if (keyAt(top) != shown) {
            state.SkipWithError("the list moved by itself under the user");
            break;
        }
        closeList(list);
        state.ResumeTiming();
    }
    state.counters["goods_in_view_ms"] = benchmark::Counter(inViewMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_hold_ms"] = benchmark::Counter(holdMs, benchmark::Counter::kAvgIterations);
}

void BM_CheckTheDataInTheProgram(benchmark::State& state) {
    Program& p = program(listStoreOf(state.range(0)));
    p.root->app()->router()->go(QStringLiteral("/settings"));
    // The button as the settings show it now (their page is made again as the store changes), the
    // group "data" opened as a click on its title opens it.
    const auto checkButton = [&p] {
        QPushButton* check = nullptr;
        bench::waitFor([&] {
            if (auto* settings = p.window->findChild<SettingsScreen*>())
                if (SettingsGroup* data = settings->group(QStringLiteral("data"))) data->setExpanded(true);
            check = p.window->findChild<QPushButton*>(QStringLiteral("dataCheck"));
            return check != nullptr && check->isVisible() && check->isEnabled();
        });
        return check;
    };
    CheckTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        QPushButton* check = checkButton();
        if (check == nullptr) {
            state.SkipWithError("the settings show no data check");
            break;
        }
        if (!timeCheckOpenedBy(state, check, times)) break;
        state.ResumeTiming();
    }
    times.count(state, "cases");
    state.counters["whole_check_ms"] = benchmark::Counter(times.wholeMs, benchmark::Counter::kAvgIterations);
    p.root->app()->router()->go(QStringLiteral("/pos"));
}

// The owner's "Tie each to its own customer's sale" in the whole program on a copy of the store with
// 5 000 or 50 000 of them listed, from the click on "Confirm" to the message saying how many were tied (the
// owner is signed in: no approval asked); a fresh copy for each run. longest_hold_ms: the longest the
// screen held meanwhile.
void BM_TieEachInTheProgram(benchmark::State& state) {
    bench::closePrograms();
    const int ties = static_cast<int>(state.range(0));
    double holdMs = 0, tied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Program>(ties >= kBigList ? kBigListStore : kTieStore);
        QPushButton* open = seeTheListButton(state, *p);
        if (open == nullptr) break;
        open->click();
        ReturnCasesDialog* list = nullptr;
        bench::waitFor([&] { return (list = shownList()) != nullptr && list->panel()->isLoaded(); }, 60000);
        if (list == nullptr || list->panel()->model()->rowCount() != ties || !bench::waitFor([&] {
                return laidOut(list->panel()->list());
            }, 60000)) {
            state.SkipWithError("the list of credit notes to tie never showed");
            break;
        }
        list->findChild<QPushButton*>(QStringLiteral("tieEachToOwnCustomersSale"))->click();
        QPushButton* confirm = nullptr;
        bench::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("confirmDialog") && w->isVisible())
                    confirm = w->findChild<QPushButton*>(QStringLiteral("confirmOk"));
            return confirm != nullptr;
        });
        if (confirm == nullptr) {
            state.SkipWithError("the owner was not asked to confirm");
            break;
        }
        const QString said = texts::tiedToOwnCustomersSale(currentL(), ties);
        std::unique_ptr<LongestHold> hold;
        state.ResumeTiming();
        hold = std::make_unique<LongestHold>();
        confirm->click();
        const bool told = bench::waitFor([&] { return Toast::current() != nullptr && Toast::current()->message() == said; },
                                         60000);
        state.PauseTiming();
        holdMs += hold->ms();
        hold.reset();
        if (!told) {
            state.SkipWithError("the owner was never told the credit notes were tied");
            break;
        }
        tied += ties;
        Toast::current()->dismiss();
        list->close();
        p.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_hold_ms"] = benchmark::Counter(holdMs, benchmark::Counter::kAvgIterations);
    state.counters["tied"] = benchmark::Counter(tied, benchmark::Counter::kAvgIterations);
}

void BM_TieEachToItsOwnCustomersSale(benchmark::State& state) {
    db::AppDatabase& store = tieStore();
    double cpu = 0, tied = 0;
    for (auto _ : state) {
        const double before = bench::workerCpuMs(store);
        try {
            store.transaction([](db::Session& s) -> int {
                     throw Undone{static_cast<int>(tieEachToItsOwnCustomersSaleIn(s, std::nullopt, QStringLiteral("pc-a")).size())};
                 })
                .waitForFinished();
        } catch (const Undone& undone) {
            tied += undone.done;
        }
        cpu += bench::workerCpuMs(store) - before;
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["tied"] = benchmark::Counter(tied, benchmark::Counter::kAvgIterations);
}

void BM_LinkOneInAListOf5000(benchmark::State& state) {
    db::AppDatabase& store = tieStore();
    double cpu = 0, linked = 0;
    int k = 0;
    for (auto _ : state) {
        const QString note = tieNote(k % kTies), sale = tieInvoice(k % kTies);
        ++k;
        const double before = bench::workerCpuMs(store);
        try {
            store.transaction([note, sale](db::Session& s) -> int {
                     linkCreditNoteToSaleIn(s, note, sale, std::nullopt, QStringLiteral("pc-a"));
                     throw Undone{1};
                 })
                .waitForFinished();
        } catch (const Undone& undone) {
            linked += undone.done;
        }
        cpu += bench::workerCpuMs(store) - before;
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["linked"] = benchmark::Counter(linked, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_NoticesReadOfReturnCases)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SeeTheList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ListToItsLastRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MeasureEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SeeTheListInTheProgram)->Arg(5000)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragToTheMiddleInTheProgram)->Arg(5000)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckTheDataInTheProgram)->Arg(5000)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckTheData)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TieEachToItsOwnCustomersSale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TieEachInTheProgram)->Arg(kTies)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_LinkOneInAListOf5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::screenBenchMain(argc, argv, [] {
        installModules();  // the menu, the routes and the screens, as the program has them
        makeStore();
        bench::makeTieStore();
        bench::makeTieStore(kBigListStore, kBigList);
        std::fprintf(stderr, "undecided in the notices: %lld\n", static_cast<long long>(openStore().undecided()));
    });
}
