#include "app/widgets/teardown_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <typeinfo>
#include <vector>

namespace vantrel {

namespace {

// One widget from the focused one outwards, as it was when it was last seen whole. The dynamic
// type is read through QWidget, a base of every class whose destructor may be running, which C++
// defines: it is the class of the destructor under way, so it changes as soon as one has begun.
// The meta-object tells the direction for classes with their own Q_OBJECT (a base class's is the
// end of an object, a derived class's the end of its construction); a class without one keeps its
// base's meta-object and shows only in the type.
struct Seen {
    const QWidget* widget;
    const std::type_info* type;
    const QMetaObject* meta;
};

class TeardownGuard : public QObject {
public:
    explicit TeardownGuard(QObject* parent) : QObject(parent) {}

    static TeardownGuard*& instance() {
        static TeardownGuard* guard = nullptr;
        return guard;
    }

    void addGoing(const QWidget* widget) {
        std::erase_if(going_, [](const QPointer<const QWidget>& w) { return w.isNull(); });
        going_.emplace_back(widget);
    }

    bool tearingDown(const QWidget* widget) {
        if (widget == nullptr || widget != focused_.data() || seen_.empty()) return false;
        std::size_t i = 0;
        for (const QWidget* w = widget; w != nullptr && i < seen_.size(); w = w->parentWidget(), ++i) {
            const Seen& was = seen_[i];
            if (w != was.widget) return false;  // moved elsewhere since: nothing known of it
            if (typeid(*w) == *was.type) continue;
            const QMetaObject* now = w->metaObject();
            if (now == was.meta || was.meta->inherits(now)) return true;
            // Its construction ended after it gave the focus: what it is now is what it is.
            note(widget);
            return false;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
                if (watched->isWidgetType()) {
                    const QWidget* widget = static_cast<QWidget*>(watched);
                    note(widget);
                    // Noted again once the event loop runs: a widget given the focus by a base
                    // class's constructor is then whole, whatever class derives from it.
                    QMetaObject::invokeMethod(
                        this, [this, widget = QPointer<const QWidget>(widget)] {
                            if (widget && widget.data() == focused_.data()) note(widget);
                        },
                        Qt::QueuedConnection);
                }
                break;
            // The user working in the field: whatever gave it the focus has long been made.
            case QEvent::KeyPress:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
                if (watched == focused_.data()) note(focused_.data());
                break;
            case QEvent::FocusOut:
            case QEvent::FocusAboutToChange:
                if (watched->isWidgetType() &&
                    (tearingDown(static_cast<QWidget*>(watched)) || inGoing(static_cast<QWidget*>(watched))))
                    return true;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool inGoing(const QWidget* widget) const {
        for (const QPointer<const QWidget>& w : going_)
            if (w && (w.data() == widget || w->isAncestorOf(widget))) return true;
        return false;
    }

    void note(const QWidget* widget) {
        focused_ = widget;
        seen_.clear();
        for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
            seen_.push_back(Seen{w, &typeid(*w), w->metaObject()});
    }

    QPointer<const QWidget> focused_;
    std::vector<Seen> seen_;
    std::vector<QPointer<const QWidget>> going_;  // gone ones read as null, dropped at the next
};

void installTeardownGuard() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || TeardownGuard::instance() != nullptr) return;
    auto* guard = new TeardownGuard(app);
    TeardownGuard::instance() = guard;
    QObject::connect(guard, &QObject::destroyed, [] { TeardownGuard::instance() = nullptr; });
    app->installEventFilter(guard);
}

}  // namespace

bool focusOwnerTearingDown(const QWidget* widget) {
    TeardownGuard* guard = TeardownGuard::instance();
    return guard != nullptr && guard->tearingDown(widget);
}

void goingAsAWhole(QWidget* widget) {
    if (TeardownGuard* guard = TeardownGuard::instance(); guard != nullptr && widget != nullptr) guard->addGoing(widget);
}

// Every program that links this library gets the guard as its application is made, before any
// window exists: no program, test or benchmark can forget it.
Q_COREAPP_STARTUP_FUNCTION(installTeardownGuard)

}  // namespace vantrel
