#include "app/widgets/double_click_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace vantrel {

namespace {

class DoubleClickGuard : public QObject {
public:
    explicit DoubleClickGuard(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
        // Only what the window system delivers: a press sent by the program itself is left alone.
        if (!watched->isWidgetType() || !event->spontaneous()) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* window = static_cast<QWidget*>(watched)->window();
        const bool second =
            type == QEvent::MouseButtonDblClick || mouse->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
        if (!second) {
            // A press of its own: the window a double-click it starts belongs to. (An ignored press
            // goes on to the parents, in the same window.)
            firstPressWindow_ = window;
            return false;
        }
        // The first press's window closed (and went), or the press lands in another window.
        return firstPressWindow_.isNull() || firstPressWindow_.data() != window;
    }

private:
    QPointer<QWidget> firstPressWindow_;
};

}  // namespace

void installDoubleClickGuard(QApplication& app) {
    static QPointer<DoubleClickGuard> guard;
    if (guard) return;
    guard = new DoubleClickGuard(&app);
    app.installEventFilter(guard);
}

}  // namespace vantrel
