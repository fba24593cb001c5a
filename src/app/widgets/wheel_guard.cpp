#include "app/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace vantrel {

namespace {

// Every control whose value the wheel steps: choices, number and date boxes, sliders and dials.
// Scroll bars are left alone: they only move a view (a scrolling view hands them its own wheel).
bool guarded(const QObject* o) {
    if (qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o)) return true;
    return qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o);
}

// Qt hands a control with the wheel focus policy the focus at the first notch, after which it
// takes the wheel: such a control gets its focus from a click or the keyboard only.
void takeNoWheelFocus(QWidget* w) {
    if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

class WheelGuard : public QObject {
public:
    explicit WheelGuard(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && guarded(watched)) {
            takeNoWheelFocus(static_cast<QWidget*>(watched));
            return false;
        }
        if (event->type() != QEvent::Wheel || !guarded(watched)) return false;
        auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus()) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        // The page the control sits on scrolls instead: the nearest scrolling view around it.
        for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(up);
            if (!area) continue;
            QWidget* viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
            QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                                  wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                                  wheel->source(), wheel->pointingDevice());
            QCoreApplication::sendEvent(viewport, &forwarded);
            return true;
        }
        // Nothing scrolls around it: the event goes on to the parents, the control keeps its value.
        event->ignore();
        return true;
    }
};

}  // namespace

void installWheelGuard(QApplication& app) {
    static QPointer<WheelGuard> guard;
    if (guard) return;
    guard = new WheelGuard(&app);
    app.installEventFilter(guard);
    // Controls made before the filter was there were polished without it.
    for (QWidget* w : QApplication::allWidgets())
        if (guarded(w)) takeNoWheelFocus(w);
}

}  // namespace vantrel
