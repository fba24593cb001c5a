#pragma once
// Taps as the window system delivers them: each press and release carries its own time stamp, and
// the application itself decides which press ends a double-click, as it does for a real mouse or
// touch screen. (QTest's own clicks are set apart on purpose, so none of them is ever the second
// click of a pair.) The stamps are the window system's clock, not the wall clock: a busy machine
// changes nothing.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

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

// A press at `from`, the pointer moved to `to` in a few steps, and the release there: a drag.
inline void dragAt(QWidget* widget, QPoint from, QPoint to) {
    QWindow* window = widget->window()->windowHandle();
    int at = QTest::lastMouseTimestamp + 2 * doubleClickMs();
    const auto send = [&](QPoint p, Qt::MouseButtons state, QEvent::Type type) {
        const QPointF global = widget->mapToGlobal(QPointF(p));
        qt_handleMouseEvent(window, window->mapFromGlobal(global), global, state,
                            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier, at);
        at += 20;
        QCoreApplication::processEvents();
    };
    send(from, Qt::LeftButton, QEvent::MouseButtonPress);
    for (int step = 1; step <= 4; ++step) send(from + (to - from) * step / 4, Qt::LeftButton, QEvent::MouseMove);
    send(to, Qt::NoButton, QEvent::MouseButtonRelease);
    QTest::lastMouseTimestamp = at + 2 * doubleClickMs();
}

}  // namespace vantrel::test
