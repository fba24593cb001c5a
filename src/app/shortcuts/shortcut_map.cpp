/*
 * Holds the key bindings of a scope and writes changes to them as one setting. shortcutsOf creates
 * a holder on first use, which follows the settings and parses the text into a ShortcutMap
 * whenever it changes. setShortcut and resetShortcuts only write the setting; the map in memory
 * changes when the holder sees the new text.
 */
#include "app/shortcuts/shortcut_map.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "core/json/ordered_json.h"
#include "core/services/signed_in.h"

namespace vantrel {

namespace {

// Keeps the bindings of one scope beside it, recomputed only when the setting's text changes.
class ShortcutHolder : public QObject {
public:
    explicit ShortcutHolder(AppScope* scope) : QObject(scope), map_(this, ShortcutMap::defaults()) {
        // shortcutsOf finds the holder by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("shortcutHolder"));
        scope->settings().follow(this, [this](const SettingsMap& settings) {
            std::optional<QString> text;
            if (auto it = settings.constFind(kShortcutsSetting); it != settings.constEnd()) text = *it;
            if (seen_ && *seen_ == text) return;
            seen_ = text;
            map_.set(ShortcutMap::fromSetting(text));
        });
    }
    Observable<ShortcutMap>& map() { return map_; }

private:
    Observable<ShortcutMap> map_;
    // The outer optional is empty until the first settings arrive, the inner one when the setting
    // is absent; so a first absent setting still counts as new.
    std::optional<std::optional<QString>> seen_;
};

}  // namespace

// Offsets count from F1: kKeyF1 + 11 is F12, kKeyF1 + 2 is F3. The second value is Ctrl, so {'p',
// true} is Ctrl+P. No two actions share a default.
KeyCombo defaultCombo(AppAction action) {
    switch (action) {
    case AppAction::focusSearch: return {kKeyF1};
    case AppAction::pay: return {kKeyF1 + 11};
    case AppAction::payCredit: return {kKeyF1 + 3};
    case AppAction::hold: return {kKeyF1 + 2};
    case AppAction::removeLast: return {kKeyF1 + 7};
    case AppAction::qtyUp: return {kKeyUp, true};
    case AppAction::qtyDown: return {kKeyDown, true};
    case AppAction::clearCart: return {kKeyDelete, true};
    case AppAction::printLast: return {'p', true};
    case AppAction::repeatLast: return {'r', true};
    case AppAction::newItem: return {'n', true};
    }
    return {};
}

ShortcutMap ShortcutMap::defaults() {
    ShortcutMap m;
    for (AppAction a : kAllActions) m[a] = defaultCombo(a);
    return m;
}

ShortcutMap ShortcutMap::fromSetting(const std::optional<QString>& text) {
    ShortcutMap m = defaults();
    if (!text) return m;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return m;
    const QJsonObject object = doc.object();
    // Each entry replaces its own action only: {"hold":"1,0,0,104"} puts hold on Ctrl+H and leaves
    // the other actions at their defaults.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto action = actionFromName(it.key());
        if (!action) continue;
        // A value that is not text cannot be a combination's text form (never four parts with an
        // integer last), so only text is read.
        if (!it.value().isString()) continue;
        if (const auto combo = KeyCombo::fromText(it.value().toString())) m[*action] = *combo;
    }
    return m;
}

// A QJsonObject would sort the names; the writer keeps them in kAllActions order.
QString ShortcutMap::toJson() const {
    json::OrderedJsonWriter w;
    w.beginObject();
    for (AppAction a : kAllActions) w.key(actionName(a)).value((*this)[a].text());
    w.endObject();
    return QString::fromUtf8(w.take());
}

// Swapping keeps combinations distinct if they were before: moving payCredit from F4 to Ctrl+P
// gives F4 to printLast. Binding an action to the combination it has changes nothing.
ShortcutMap ShortcutMap::withBinding(AppAction action, const KeyCombo& combo) const {
    ShortcutMap m = *this;
    const KeyCombo old = m[action];
    for (AppAction other : kAllActions)
        if (other != action && m[other] == combo) m[other] = old;
    m[action] = combo;
    return m;
}

Observable<ShortcutMap>& shortcutsOf(AppScope* scope) {
    // The holder has no Q_OBJECT macro, so it is looked up as a plain QObject and cast unchecked;
    // no other direct child of the scope may bear this name. As a child it is deleted with the
    // scope, which ends the returned reference too.
    auto* holder = static_cast<ShortcutHolder*>(
        scope->findChild<QObject*>(QStringLiteral("shortcutHolder"), Qt::FindDirectChildrenOnly));
    if (!holder) holder = new ShortcutHolder(scope);
    return holder->map();
}

QFuture<void> setShortcut(AppScope* scope, AppAction action, KeyCombo combo) {
    const ShortcutMap next = shortcutsOf(scope).value().withBinding(action, combo);
    return setAskedSetting(scope->db(), kShortcutsSetting, next.toJson());
}

QFuture<void> resetShortcuts(AppScope* scope) {
    return setAskedSetting(scope->db(), kShortcutsSetting, QStringLiteral("{}"));
}

// The text is fixed when built; a caller showing it must build it again after the bindings change.
QString withKey(AppScope* scope, const QString& label, AppAction action) {
    return label + QStringLiteral(" (") + shortcutsOf(scope).value()[action].label() + QLatin1Char(')');
}

}  // namespace vantrel

const QString vantrel::kShortcutsSetting = QStringLiteral("shortcuts");
