// The charts' hints: hovering a column shows its hint, and so does pressing and holding it, with a
// mouse button or a finger on a touch screen. Lifting the press ends the hint.
#include <QPointingDevice>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/money/money_text.h"
#include "modules/reports/report_charts.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

enum class Gesture { Hover, MouseHold, TouchHold };

const char* nameOf(Gesture g) {
    switch (g) {
        case Gesture::Hover:
            return "hover";
        case Gesture::MouseHold:
            return "mouse hold";
        case Gesture::TouchHold:
            return "touch hold";
    }
    return "";
}

QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

// Points at `at` on `chart` with the gesture, waits for a hint and gives its text (empty when none
// came), then ends the gesture.
QString hintBy(Gesture g, QWidget* chart, QPoint at) {
    QToolTip::hideText();
    waitUntil([] { return !QToolTip::isVisible(); });
    switch (g) {
        case Gesture::Hover: {
            QHelpEvent help(QEvent::ToolTip, at, chart->mapToGlobal(at));
            QApplication::sendEvent(chart, &help);
            break;
        }
        case Gesture::MouseHold:
            QTest::mousePress(chart, Qt::LeftButton, {}, at);
            break;
        case Gesture::TouchHold:
            QTest::touchEvent(chart, touchScreen()).press(0, at, chart);
            break;
    }
    const bool shown = waitUntil([] { return QToolTip::isVisible(); });
    const QString text = shown ? QToolTip::text() : QString();
    if (g == Gesture::MouseHold) QTest::mouseRelease(chart, Qt::LeftButton, {}, at);
    if (g == Gesture::TouchHold) QTest::touchEvent(chart, touchScreen()).release(0, at, chart);
    if (g != Gesture::Hover) { EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); })) << "the hint outlived the press"; }
    return text;
}

TEST(ChartHints, HoverAndPressAndHoldShowTheColumnsHint) {
    setCurrencySymbol(QStringLiteral("DA"));
    QWidget window;
    window.resize(800, 400);
    auto* days = new DayChart(&window);
    std::vector<DayTotal> totals;
    for (int d = 1; d <= 10; ++d)
        totals.push_back({QDateTime(QDate(2025, 3, d), QTime(0, 0)), d == 4 ? 90000 : int64_t(1000 * d)});
    days->setDays(totals);
    days->finishAnimation();
    days->setGeometry(0, 0, 800, 190);
    auto* hours = new HourChart(&window);
    HourTotals perHour{};
    perHour[9] = 12000;
    perHour[18] = 4000;
    hours->setHours(perHour);
    hours->setGeometry(0, 200, 480, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (Gesture g : {Gesture::Hover, Gesture::MouseHold, Gesture::TouchHold}) {
        SCOPED_TRACE(nameOf(g));
        // The fourth day's column (80 px each), and the hour 9 (20 px each).
        EXPECT_EQ(hintBy(g, days, QPoint(3 * 80 + 40, 120)), QStringLiteral("4/3 · ") + moneyInText(90000));
        EXPECT_EQ(hintBy(g, hours, QPoint(9 * 20 + 10, 60)), QStringLiteral("9h · ") + formatMoney(12000));
        EXPECT_EQ(hintBy(g, hours, QPoint(18 * 20 + 3, 100)), QStringLiteral("18h · ") + formatMoney(4000));
    }
}

}  // namespace
}  // namespace vantrel
