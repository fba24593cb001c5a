// The owner's list of credit notes left to link at 50 000 of them, as the owner meets it on a
// screen: the whole program on a virtual X display with the openbox window manager (started for
// the run when the program is not already on one), the pointer moved and pressed through XTest by a
// hand of its own that keeps its own time, and the program's window pinged every 10 ms
// (_NET_WM_PING): held_* is how late the latest answer came, the longest the screen was held.
//
// BM_SeeTheListOnScreen: the bell, then "See the list" clicked (the clock runs from that click to
// the first rows painted); 0,5 s later the thumb of the scroll bar dragged to the middle, where no
// goods are read yet; what the third row in view offers is read 0,15 s after the release, and its
// "Link to …" pressed 0,35 s after it. The press must tie that row's credit note to that sale (the
// message says which): one tied elsewhere stops the benchmark. held_opening_ms: the first 0,8 s
// after the click; held_ms: from the click until a second after the message.
// BM_CheckTheDataOnScreen: Settings ▸ "Check the data" clicked (the clock to its first rows), the
// thumb dragged 1 s after, the third row aimed at, and pressed the moment the whole check is in;
// held_ms until a second after the message, whole_check_ms from the click; held_opening_ms the
// first 0,8 s after the click, held_as_checked_ms from 0,3 s before the whole check is in until a
// second after the message.
// BM_TieEachOnScreen: the list opened, "Tie each to its own customer's sale" and "Confirm" clicked
// (the clock from Confirm to the message saying how many were tied); held_ms until a second after
// it. A fresh copy of the store each time.
//
// On a busy machine, as the owner's PC is: run it beside a few busy loops, and read the load.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "app/assist/notices_sheet.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/assist/return_cases_dialog.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "l10n/return_case_texts.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "on_screen_user.h"
#include "owner_list_program.h"
#include "runner/main_window.h"
#include "runner/start_up.h"

using namespace vantrel;
using namespace vantrel::bench;
using std::chrono::milliseconds;

namespace {

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until `when` (the program answers meanwhile, as it does for a user).
void waitUntilTime(SteadyClock::time_point when) {
    bench::waitFor([when] { return SteadyClock::now() >= when; }, 600000);
}

QWidget* shownWindowNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name) return w;
    return nullptr;
}

// Where the thumb of `bar` is, and where the middle of its groove is, on the screen.
std::pair<QPoint, QPoint> thumbAndMiddle(QScrollBar* bar) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    o.subControls = QStyle::SC_All;
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, bar);
    return {onScreen(bar, thumb.center()), onScreen(bar, QPoint(thumb.center().x(), groove.center().y()))};
}

// The third row in view of `list` whose "Link to …" shows whole (the last such when fewer show), as
// the owner aims at it: where that button is on the screen, and the message a press on it brings.
struct Aim {
    QPoint at;
    QString said;
};

std::optional<Aim> aimAtTheThirdRow(ReturnCaseList* list) {
    std::optional<Aim> aim;
    int seen = 0;
    const auto [first, last] = list->rowsInView();
    for (int row = first; row >= 0 && row <= last && seen < 3; ++row) {
        const auto buttons = list->buttonsOf(row);
        const ReturnCase& c = list->caseModel()->caseAt(row);
        if (buttons.empty() || c.candidateSales.isEmpty() || !list->viewport()->rect().contains(buttons.front().rect)) continue;
        aim = Aim{onScreen(list->viewport(), buttons.front().rect.center()),
                  texts::creditNoteLinked(currentL(), c.creditNotes.value(0), c.candidateSales.value(0))};
        ++seen;
    }
    return aim;
}

// The run stopped, and why, said at once: the benchmark library reports only the aggregates of the
// repetitions, and the one installed here can fail computing them once a repetition stopped.
void skip(benchmark::State& state, const char* why) {
    std::fprintf(stderr, "stopped: %s\n", why);
    state.SkipWithError(why);
}

// What a user in front of the program has: a hand and the window's ping, or why not. The welcome
// of a first start (the tour, what is new) is skipped as the user skips it.
struct User {
    Hand hand;
    std::unique_ptr<WindowPing> ping;
    explicit User(QWidget* window) : ping(std::make_unique<WindowPing>(window->winId())) {
        for (const auto& [name, button] : {std::pair{"tour", "tourSkip"}, std::pair{"whatsNew", "whatsNewClose"}}) {
            bench::waitFor([&] {
                QWidget* shown = shownWindowNamed(QString::fromLatin1(name));
                if (shown == nullptr) return true;
                if (auto* b = shown->findChild<QPushButton*>(QString::fromLatin1(button)); b && b->isVisible() && hand.idle())
                    hand.clickAt(onScreen(b, b->rect().center()), SteadyClock::now());
                return false;
            }, 5000);
        }
    }
    bool ok() const { return hand.ok() && ping->ok(); }
};

// The program's bell clicked, and the notices' "See the list" button it shows; none, the run told
// why, when the shell or the list is not there.
QPushButton* seeTheListOnScreen(User& user, Program& program, benchmark::State& state) {
    QToolButton* bell = program.shell() ? program.shell()->findChild<QToolButton*>(QStringLiteral("noticesButton")) : nullptr;
    if (bell == nullptr) {
        skip(state, "the program's shell did not open");
        return nullptr;
    }
    user.hand.clickAt(onScreen(bell, bell->rect().center()), SteadyClock::now());
    QPushButton* open = nullptr;
    bench::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<NoticesSheet*>(w); sheet && sheet->isVisible())
                open = sheet->findChild<QPushButton*>(QStringLiteral("noticeOpenList"));
        return open != nullptr && open->isVisible();
    });
    if (open == nullptr) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                std::fprintf(stderr, "shown: %s %s\n", w->metaObject()->className(), qPrintable(w->objectName()));
        for (const Notice& n : NoticesModel::of(program.root->scope()).notices().value())
            std::fprintf(stderr, "notice: %s\n", qPrintable(n.key));
        skip(state, "the notices offer no list");
    }
    return open;
}

// The message of a toast, once one says something; empty when none did within `ms`.
QString toastWithin(int ms) {
    QString said;
    bench::waitFor([&] {
        if (Toast* t = Toast::current()) said = t->message();
        return !said.isEmpty();
    }, ms);
    if (Toast* t = Toast::current()) t->dismiss();
    return said;
}

// The press on the aimed row answered: false (the benchmark told why) when it tied another row or
// nothing.
bool tiedAsAimed(benchmark::State& state, const Aim& aim) {
    const QString said = toastWithin(20000);
    if (said == aim.said) return true;
    std::fprintf(stderr, "aimed: %s\nsaid:  %s\n", qPrintable(aim.said), qPrintable(said));
    skip(state, said.isEmpty() ? "the press on the aimed row tied nothing"
                                       : "the press tied a row the owner did not aim at");
    return false;
}

void BM_SeeTheListOnScreen(benchmark::State& state) {
    Program& p = program(kBigListStore);
    User user(p.window.get());
    if (!user.ok()) {
        skip(state, "no X display with XTest to press on");
        return;
    }
    double rowsMs = 0, heldOpening = 0, held = 0;
    for (auto _ : state) {
        QPushButton* open = seeTheListOnScreen(user, p, state);
        if (open == nullptr) break;
        waitUntilTime(SteadyClock::now() + milliseconds(400));  // the owner reads the notice
        RowsPainted painted;
        const SteadyClock::time_point pressed = SteadyClock::now() + milliseconds(20);
        user.hand.clickAt(onScreen(open, open->rect().center()), pressed);
        const SteadyClock::time_point clicked = pressed + milliseconds(80);  // a button acts on its release
        if (!bench::waitFor([&] { return painted.seen; }, 60000)) {
            skip(state, "the list never painted its rows");
            break;
        }
        const SteadyClock::time_point rows = SteadyClock::now();
        ReturnCaseList* list = painted.list;
        // Half a second after the click, the thumb dragged to the middle.
        waitUntilTime(clicked + milliseconds(500));
        const auto [thumb, middle] = thumbAndMiddle(list->verticalScrollBar());
        const SteadyClock::time_point dragged = SteadyClock::now();
        user.hand.dragAt(thumb, middle, dragged);
        const SteadyClock::time_point released = dragged + milliseconds(220);
        // What the third row offers, as shown 0,15 s after the release; pressed 0,35 s after it.
        waitUntilTime(released + milliseconds(150));
        const std::optional<Aim> aim = aimAtTheThirdRow(list);
        if (!aim) {
            skip(state, "no third row to aim at");
            break;
        }
        user.hand.clickAt(aim->at, released + milliseconds(350));
        const bool right = tiedAsAimed(state, *aim);
        const SteadyClock::time_point told = SteadyClock::now();
        waitUntilTime(told + milliseconds(1000));
        rowsMs += msBetween(clicked, rows);
        heldOpening += user.ping->longestDelayMs(clicked, clicked + milliseconds(800));
        held += user.ping->longestDelayMs(clicked, told + milliseconds(1000));
        state.SetIterationTime(msBetween(clicked, rows) / 1000.0);
        if (ReturnCasesDialog* shown = shownCaseList()) shown->close();
        bench::waitFor([] { return shownCaseList() == nullptr; });
        waitUntilTime(SteadyClock::now() + milliseconds(500));
        if (!right) break;
    }
    state.counters["rows_ms"] = benchmark::Counter(rowsMs, benchmark::Counter::kAvgIterations);
    state.counters["held_opening_ms"] = benchmark::Counter(heldOpening, benchmark::Counter::kAvgIterations);
    state.counters["held_ms"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
}

void BM_CheckTheDataOnScreen(benchmark::State& state) {
    Program& p = program(kBigListStore);
    User user(p.window.get());
    if (!user.ok()) {
        skip(state, "no X display with XTest to press on");
        return;
    }
    p.root->app()->router()->go(QStringLiteral("/settings"));
    double rowsMs = 0, held = 0, whole = 0, heldOpening = 0, heldAsChecked = 0;
    for (auto _ : state) {
        QPushButton* check = nullptr;
        const auto checkInView = [&] {
            // The settings shown now (a screen left before may wait to be deleted), their data opened.
            for (auto* settings : p.window->findChildren<SettingsScreen*>())
                if (SettingsGroup* data = settings->isVisible() ? settings->group(QStringLiteral("data")) : nullptr)
                    data->setExpanded(true);
            check = nullptr;
            for (auto* b : p.window->findChildren<QPushButton*>(QStringLiteral("dataCheck")))
                if (b->isVisible()) check = b;
            if (check == nullptr || !check->isEnabled()) return false;
            // Scrolled into view, as the owner scrolls the settings to it, once the group opened
            // and the page was laid out again.
            for (QWidget* w = check->parentWidget(); w != nullptr; w = w->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(check);
            return QApplication::widgetAt(check->mapToGlobal(check->rect().center())) == check &&
                   QGuiApplication::primaryScreen()->geometry().contains(onScreen(check, check->rect().center()));
        };
        bench::waitFor(checkInView);
        if (check == nullptr) {
            skip(state, "the settings show no data check");
            break;
        }
        waitUntilTime(SteadyClock::now() + milliseconds(400));
        // Where the page settled once the owner read it.
        bench::waitFor(checkInView);
        RowsPainted painted;
        const SteadyClock::time_point pressed = SteadyClock::now() + milliseconds(20);
        user.hand.clickAt(onScreen(check, check->rect().center()), pressed);
        const SteadyClock::time_point clicked = pressed + milliseconds(80);
        if (!bench::waitFor([&] { return painted.seen; }, 60000)) {
            skip(state, "the check never painted its cases");
            break;
        }
        const SteadyClock::time_point rows = SteadyClock::now();
        QWidget* report = shownWindowNamed(QStringLiteral("dataCheckDialog"));
        ReturnCaseList* list = painted.list;
        // A second after the click, the thumb dragged to the middle; the third row aimed at.
        waitUntilTime(clicked + milliseconds(1000));
        const auto [thumb, middle] = thumbAndMiddle(list->verticalScrollBar());
        const SteadyClock::time_point dragged = SteadyClock::now();
        user.hand.dragAt(thumb, middle, dragged);
        waitUntilTime(dragged + milliseconds(220 + 150));
        const std::optional<Aim> aim = aimAtTheThirdRow(list);
        if (report == nullptr || !aim) {
            skip(state, "no report, or no third row to aim at");
            break;
        }
        // Pressed the moment the whole check is in.
        if (!bench::waitFor([&] { return report->property("checked").toBool(); }, 120000)) {
            skip(state, "the whole check never came in");
            break;
        }
        const SteadyClock::time_point checked = SteadyClock::now();
        user.hand.clickAt(aim->at, checked);
        const bool right = tiedAsAimed(state, *aim);
        const SteadyClock::time_point told = SteadyClock::now();
        waitUntilTime(told + milliseconds(1000));
        rowsMs += msBetween(clicked, rows);
        whole += msBetween(clicked, checked);
        held += user.ping->longestDelayMs(clicked, told + milliseconds(1000));
        heldOpening += user.ping->longestDelayMs(clicked, clicked + milliseconds(800));
        heldAsChecked += user.ping->longestDelayMs(checked - milliseconds(300), told + milliseconds(1000));
        state.SetIterationTime(msBetween(clicked, rows) / 1000.0);
        report->close();
        bench::waitFor([] { return shownWindowNamed(QStringLiteral("dataCheckDialog")) == nullptr; });
        waitUntilTime(SteadyClock::now() + milliseconds(500));
        if (!right) break;
    }
    p.root->app()->router()->go(QStringLiteral("/pos"));
    state.counters["rows_ms"] = benchmark::Counter(rowsMs, benchmark::Counter::kAvgIterations);
    state.counters["whole_check_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
    state.counters["held_ms"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
    state.counters["held_opening_ms"] = benchmark::Counter(heldOpening, benchmark::Counter::kAvgIterations);
    state.counters["held_as_checked_ms"] = benchmark::Counter(heldAsChecked, benchmark::Counter::kAvgIterations);
}

void BM_TieEachOnScreen(benchmark::State& state) {
    closePrograms();
    double tieMs = 0, held = 0;
    for (auto _ : state) {
        auto p = std::make_unique<Program>(kBigListStore);
        User user(p->window.get());
        if (!user.ok()) {
            skip(state, "no X display with XTest to press on");
            break;
        }
        QPushButton* open = seeTheListOnScreen(user, *p, state);
        if (open == nullptr) break;
        waitUntilTime(SteadyClock::now() + milliseconds(400));
        user.hand.clickAt(onScreen(open, open->rect().center()), SteadyClock::now());
        ReturnCasesDialog* list = nullptr;
        bench::waitFor([&] { return (list = shownCaseList()) != nullptr && list->panel()->isLoaded(); }, 60000);
        QPushButton* tie = list ? list->findChild<QPushButton*>(QStringLiteral("tieEachToOwnCustomersSale")) : nullptr;
        if (tie == nullptr) {
            skip(state, "the list of credit notes to tie never showed");
            break;
        }
        waitUntilTime(SteadyClock::now() + milliseconds(1500));  // the owner reads the list
        user.hand.clickAt(onScreen(tie, tie->rect().center()), SteadyClock::now());
        QPushButton* confirm = nullptr;
        bench::waitFor([&] {
            if (QWidget* asked = shownWindowNamed(QStringLiteral("confirmDialog")))
                confirm = asked->findChild<QPushButton*>(QStringLiteral("confirmOk"));
            return confirm != nullptr && confirm->isVisible();
        });
        if (confirm == nullptr) {
            skip(state, "the owner was not asked to confirm");
            break;
        }
        waitUntilTime(SteadyClock::now() + milliseconds(400));
        const SteadyClock::time_point pressed = SteadyClock::now() + milliseconds(20);
        user.hand.clickAt(onScreen(confirm, confirm->rect().center()), pressed);
        const SteadyClock::time_point clicked = pressed + milliseconds(80);
        const QString said = texts::tiedToOwnCustomersSale(currentL(), kBigList);
        const QString came = toastWithin(600000);
        const SteadyClock::time_point told = SteadyClock::now();
        if (came != said) {
            std::fprintf(stderr, "said: %s\n", qPrintable(came));
            skip(state, "the owner was never told the credit notes were tied");
            break;
        }
        waitUntilTime(told + milliseconds(1000));
        tieMs += msBetween(clicked, told);
        held += user.ping->longestDelayMs(clicked, told + milliseconds(1000));
        state.SetIterationTime(msBetween(clicked, told) / 1000.0);
        list->close();
        user.ping.reset();
        p.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    state.counters["tie_ms"] = benchmark::Counter(tieMs, benchmark::Counter::kAvgIterations);
    state.counters["held_ms"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_SeeTheListOnScreen)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckTheDataOnScreen)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TieEachOnScreen)->Arg(kBigList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // On a display with a window manager, as a user's desktop; the run starts its own (a virtual
    // display and openbox) when it is not on one.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::vector<char*> args{const_cast<char*>(VANTREL_UNDER_WINDOW_MANAGER), argv[0]};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(VANTREL_UNDER_WINDOW_MANAGER, args.data());
        std::fprintf(stderr, "could not start %s: %s\n", VANTREL_UNDER_WINDOW_MANAGER, std::strerror(errno));
        return 1;
    }
    return bench::screenBenchMain(argc, argv, [] {
        installModules();  // the menu, the routes and the screens, as the program has them
        makeTieStore(kBigListStore, kBigList);
    });
}
