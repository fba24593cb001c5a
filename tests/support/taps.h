#pragma once
// Taps as the window system delivers them: each press and release carries its own time stamp, and
// the application itself decides which press ends a double-click, as it does for a real mouse or
// touch screen. (QTest's own clicks are set apart on purpose, so none of them is ever the second
// click of a pair.) The stamps are the window system's clock, not the wall clock: a busy machine
// changes nothing.

#include <QCoreApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

namespace vantrel::test {

// The longest gap between two presses that the platform takes for a double-click.
inline int doubleClickMs() { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

// `count` taps at `pos` of `widget`, a press every `gapMs` on the window system's clock, each
// released `holdMs` after its press. The first press is well apart from any earlier one.
inline void tapsAt(QWidget* widget, QPoint pos, int count, int gapMs, int holdMs = 40) {
    QWindow* window = widget->window()->windowHandle();
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    const QPointF local = window->mapFromGlobal(global);
    int at = QTest::lastMouseTimestamp + 2 * doubleClickMs();
    for (int i = 0; i < count; ++i) {
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, at);
        QCoreApplication::processEvents();
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, at + holdMs);
        QCoreApplication::processEvents();
        at += gapMs;
    }
    QTest::lastMouseTimestamp = at + 2 * doubleClickMs();
}

// A press at the first point of `path`, the pointer moved through the others in a few steps each,
// and the release at the last: a drag.
inline void dragAlong(QWidget* widget, const std::vector<QPoint>& path) {
    QWindow* window = widget->window()->windowHandle();
    int at = QTest::lastMouseTimestamp + 2 * doubleClickMs();
    const auto send = [&](QPoint p, Qt::MouseButtons state, QEvent::Type type) {
        const QPointF global = widget->mapToGlobal(QPointF(p));
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, state,
                            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier, at);
        at += 20;
        QCoreApplication::processEvents();
    };
    send(path.front(), Qt::LeftButton, QEvent::MouseButtonPress);
    for (size_t i = 1; i < path.size(); ++i)
        for (int step = 1; step <= 4; ++step)
            send(path[i - 1] + (path[i] - path[i - 1]) * step / 4, Qt::LeftButton, QEvent::MouseMove);
    send(path.back(), Qt::NoButton, QEvent::MouseButtonRelease);
    QTest::lastMouseTimestamp = at + 2 * doubleClickMs();
}

// A press at `from`, the pointer moved to `to` in a few steps, and the release there: a drag.
inline void dragAt(QWidget* widget, QPoint from, QPoint to) { dragAlong(widget, {from, to}); }

// A double-click at `pos` of `widget` as the window system delivers it when its first click closes
// the window it lands on (a dialog's button, a popup's row, a table that opens its order): each
// press and release goes to the window under the pointer at that moment, so the second press lands
// on what the first click uncovered (`under`'s window). `between` runs after the first click, in
// the pause before the second press (what the first click started, done by then), while the window
// system's clock moves `gapMs` between the presses.
inline void doubleClickAt(QWidget* widget, QPoint pos, QWidget* under, int gapMs = 150,
                          const std::function<void()>& between = {}) {
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    const QPointer<QWidget> first = widget->window();
    int at = QTest::lastMouseTimestamp + 2 * doubleClickMs();
    const auto send = [&](Qt::MouseButtons state, QEvent::Type type, int stamp) {
        QWidget* target = first && first->isVisible() ? first.data() : under->window();
        QWindow* window = target->windowHandle();
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, state, Qt::LeftButton, type,
                            Qt::NoModifier, stamp);
        QCoreApplication::processEvents();
    };
    send(Qt::LeftButton, QEvent::MouseButtonPress, at);
    send(Qt::NoButton, QEvent::MouseButtonRelease, at + 40);
    if (between) between();
    send(Qt::LeftButton, QEvent::MouseButtonPress, at + gapMs);
    send(Qt::NoButton, QEvent::MouseButtonRelease, at + gapMs + 40);
    QTest::lastMouseTimestamp = at + gapMs + 2 * doubleClickMs();
}

}  // namespace vantrel::test
