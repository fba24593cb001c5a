#pragma once
// Keyboard actions of a screen. A screen wraps its content in an ActionShortcuts that lists the
// actions it serves, each with the operation to run; while it is shown, a process-wide key
// handler gives each key press (and its automatic repeats) to the most recently shown
// ActionShortcuts that takes part and serves an action bound to exactly that combination.
//
//   auto* keys = new ActionShortcuts(scope, {
//       {AppAction::pay, [this] { pay(); }},
//       {AppAction::hold, [this] { hold(); }},
//   }, content, this);
//
// The press is seen before the focused element, so a text field holding the focus cannot swallow
// a bound key (its ShortcutOverride is answered here), and it then still reaches that element as
// usual; a handled press that nothing else takes stops at the ActionShortcuts (or at a
// ConsumeHandledKeys placed higher up) instead of acting twice. An ActionShortcuts hidden in a
// page stack behind another page declines; a dialog in front of it does not count.

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "app/shortcuts/app_action.h"
#include "app/shortcuts/key_combo.h"

class QKeyEvent;

namespace vantrel {

class AppScope;

class ActionShortcuts : public QWidget {
    Q_OBJECT
public:
    using Actions = std::vector<std::pair<AppAction, std::function<void()>>>;

    // `child` is shown unchanged, filling the wrapper (owned from now on; may be null).
    ActionShortcuts(AppScope* scope, Actions actions, QWidget* child, QWidget* parent = nullptr);
    ~ActionShortcuts() override;

    QWidget* child() const { return child_; }
    const Actions& actions() const { return actions_; }
    // Whether this wrapper is asked: shown, and not behind another page of its stack.
    bool takesPart() const;
    // Runs the first listed action whose current combination is `combo`; whether one ran.
    bool trigger(const KeyCombo& combo);

    // The number of wrappers shown now (the key handler is installed exactly while it is not 0).
    static int shownCount();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppScope* scope_;
    Actions actions_;
    QWidget* child_;
};

// Placed around everything below the application view: a handled press that travels up to it
// unused stops here, so no binding above the screens (focus movement and the like) acts on it.
class ConsumeHandledKeys : public QWidget {
    Q_OBJECT
public:
    explicit ConsumeHandledKeys(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

namespace shortcut_keys {
// The process-wide record of the last handled key press, shared with the shell's global keys.
bool isLastHandled(const QKeyEvent* event);
void markHandled(const QKeyEvent* event);
// While a capture of a new combination is open, no action runs.
void setCapturing(bool capturing);
}  // namespace shortcut_keys

}  // namespace vantrel
