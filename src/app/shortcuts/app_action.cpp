/*
 * Ties each action to its stored name and its label through one table, read by position for a
 * known action and searched by name for text from outside.
 */
#include "app/shortcuts/app_action.h"

#include "l10n/assist_texts.h"

namespace vantrel {

namespace {

struct ActionInfo {
    const char* name;
    const Text* label;
};

// Entries follow the order of the AppAction enumerators, because actionIndex() is the position
// here; one out of place gives an action another's name and label.
constexpr std::array<ActionInfo, 11> kInfo{{
    {"focusSearch", &texts::actionFocusSearch},
    {"pay", &texts::actionPay},
    {"payCredit", &texts::actionPayCredit},
    {"hold", &texts::actionHold},
    {"removeLast", &texts::actionRemoveLast},
    {"qtyUp", &texts::actionQtyUp},
    {"qtyDown", &texts::actionQtyDown},
    {"clearCart", &texts::actionClearCart},
    {"printLast", &texts::actionPrintLast},
    {"repeatLast", &texts::actionRepeatLast},
    {"newItem", &texts::actionNewItem},
}};

}  // namespace

QString actionName(AppAction action) { return QString::fromLatin1(kInfo[actionIndex(action)].name); }

// The match is exact, case included: "Pay" finds nothing.
std::optional<AppAction> actionFromName(const QString& name) {
    for (AppAction a : kAllActions)
        if (name == QLatin1String(kInfo[actionIndex(a)].name)) return a;
    return std::nullopt;
}

const Text& actionLabel(AppAction action) { return *kInfo[actionIndex(action)].label; }

}  // namespace vantrel
