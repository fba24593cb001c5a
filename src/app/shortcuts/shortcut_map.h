#pragma once
// The bindings of the open store: every AppAction with its current KeyCombo, read from the store
// setting `shortcuts` (a JSON object of action names to combination texts; absent or "{}" means
// the defaults). The setting belongs to this PC's copy of the store: replication leaves it alone.
//
//   shortcutsOf(scope).follow(this, [this](const ShortcutMap& m) { … });   // live bindings
//   setShortcut(scope, AppAction::hold, f12);   // F12 to hold; the action that had F12 gets F3
//   button->setText(withKey(scope, l(texts::actionPay), AppAction::pay));   // "Pay (F12)"

#include <QFuture>
#include <QString>

#include <array>
#include <optional>

#include "app/scope/observable.h"
#include "app/shortcuts/app_action.h"
#include "app/shortcuts/key_combo.h"

namespace vantrel {

class AppScope;

extern const QString kShortcutsSetting;  // "shortcuts"

struct ShortcutMap {
    std::array<KeyCombo, kAllActions.size()> combos;

    const KeyCombo& operator[](AppAction a) const { return combos[actionIndex(a)]; }
    KeyCombo& operator[](AppAction a) { return combos[actionIndex(a)]; }
    bool operator==(const ShortcutMap&) const = default;

    static ShortcutMap defaults();
    // The defaults overlaid with the valid entries of the setting's text; a text that is not a
    // JSON object gives the defaults, entries with unknown names or bad values are skipped.
    static ShortcutMap fromSetting(const std::optional<QString>& text);
    // The compact JSON object of all actions, in AppAction order.
    QString toJson() const;
    // `action` bound to `combo`; any other action that had `combo` gets the old one of `action`.
    ShortcutMap withBinding(AppAction action, const KeyCombo& combo) const;
};

KeyCombo defaultCombo(AppAction action);

// The live bindings of the scope's store; follows only the `shortcuts` key of its settings.
Observable<ShortcutMap>& shortcutsOf(AppScope* scope);
// Writes the bindings with `combo` on `action` (swapping with the action that held it).
QFuture<void> setShortcut(AppScope* scope, AppAction action, KeyCombo combo);
// Writes "{}": every action back to its default.
QFuture<void> resetShortcuts(AppScope* scope);

// `label` followed by the current combination in parentheses: "Pay (F12)".
QString withKey(AppScope* scope, const QString& label, AppAction action);

}  // namespace vantrel
