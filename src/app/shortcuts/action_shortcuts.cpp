#include "app/shortcuts/action_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "app/shortcuts/shortcut_map.h"
#include "app/widgets/page_host.h"

namespace vantrel {

namespace {

// The one handler of the process: an application event filter present while any wrapper is shown.
class KeyDispatcher : public QObject {
public:
    static KeyDispatcher& instance() {
        static KeyDispatcher* d = new KeyDispatcher;  // lives for the process, like the application
        return *d;
    }

    void add(ActionShortcuts* s) {
        if (std::find(shown_.begin(), shown_.end(), s) != shown_.end()) return;
        shown_.push_back(s);
        if (shown_.size() == 1 && qApp) qApp->installEventFilter(this);
    }
    void remove(ActionShortcuts* s) {
        const auto it = std::find(shown_.begin(), shown_.end(), s);
        if (it == shown_.end()) return;
        shown_.erase(it);
        if (shown_.empty() && qApp) qApp->removeEventFilter(this);
    }
    int count() const { return int(shown_.size()); }

    bool isLastHandled(const QKeyEvent* e) const {
        return e && e == lastHandled_ && e->key() == lastKey_ && e->modifiers() == lastMods_;
    }
    void markHandled(const QKeyEvent* e) {
        lastHandled_ = e;
        lastKey_ = e->key();
        lastMods_ = e->modifiers();
    }
    void setCapturing(bool on) { capturing_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
        if (!watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isFirstReceiver(static_cast<QWidget*>(watched))) return false;

        if (type == QEvent::ShortcutOverride) {
            pending_.reset();
            if (!dispatch(*key)) return false;
            // Ours: no toolkit shortcut may take it; the press itself follows to the focus.
            pending_ = std::make_pair(key->key(), key->modifiers());
            event->accept();
            return true;
        }
        // The press that follows an override already handled: recorded, not run again.
        if (pending_ && pending_->first == key->key() && pending_->second == key->modifiers()) {
            pending_.reset();
            markHandled(key);
            return false;
        }
        pending_.reset();
        if (dispatch(*key)) markHandled(key);
        else lastHandled_ = nullptr;
        return false;
    }

private:
    // Key events travel from the focused element up through its parents; only the first stop counts.
    static bool isFirstReceiver(QWidget* w) {
        QWidget* focus = w->window()->focusWidget();
        return focus ? w == focus : w->isWindow();
    }

    bool dispatch(const QKeyEvent& key) {
        if (capturing_) return false;
        if (key.modifiers() & Qt::MetaModifier) return false;  // the Windows key is never part of one
        const auto combo = comboOfEvent(key);
        if (!combo) return false;
        // Most recently shown first; a copy, as an operation may show or hide wrappers.
        const std::vector<QPointer<ActionShortcuts>> order(shown_.rbegin(), shown_.rend());
        for (const auto& s : order) {
            if (!s || !s->takesPart()) continue;
            if (s->trigger(*combo)) return true;
        }
        return false;
    }

    std::vector<ActionShortcuts*> shown_;
    const QKeyEvent* lastHandled_ = nullptr;
    int lastKey_ = 0;
    Qt::KeyboardModifiers lastMods_;
    std::optional<std::pair<int, Qt::KeyboardModifiers>> pending_;
    bool capturing_ = false;
};

}  // namespace

ActionShortcuts::ActionShortcuts(AppScope* scope, Actions actions, QWidget* child, QWidget* parent)
    : QWidget(parent), scope_(scope), actions_(std::move(actions)), child_(child) {
    setObjectName(QStringLiteral("actionShortcuts"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_) layout->addWidget(child_);
    shortcutsOf(scope_);  // keeps the bindings live while the wrapper exists
}

ActionShortcuts::~ActionShortcuts() { KeyDispatcher::instance().remove(this); }

// A page opened over the screen takes its keys: the screen below no longer answers them.
bool ActionShortcuts::takesPart() const { return isVisible() && !pageOpenOver(this); }

bool ActionShortcuts::trigger(const KeyCombo& combo) {
    const ShortcutMap& map = shortcutsOf(scope_).value();
    for (const auto& [action, run] : actions_) {
        if (map[action] == combo) {
            if (run) run();
            return true;
        }
    }
    return false;
}

int ActionShortcuts::shownCount() { return KeyDispatcher::instance().count(); }

bool ActionShortcuts::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && shortcut_keys::isLastHandled(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ActionShortcuts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    KeyDispatcher::instance().add(this);
}

void ActionShortcuts::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    KeyDispatcher::instance().remove(this);
}

ConsumeHandledKeys::ConsumeHandledKeys(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

bool ConsumeHandledKeys::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && shortcut_keys::isLastHandled(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

namespace shortcut_keys {
bool isLastHandled(const QKeyEvent* event) { return KeyDispatcher::instance().isLastHandled(event); }
void markHandled(const QKeyEvent* event) { KeyDispatcher::instance().markHandled(event); }
void setCapturing(bool capturing) { KeyDispatcher::instance().setCapturing(capturing); }
}  // namespace shortcut_keys

}  // namespace vantrel
