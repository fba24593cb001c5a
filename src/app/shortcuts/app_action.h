#pragma once
// The named actions that screens can serve from the keyboard (the till, the product and party
// lists, expiry, repair jobs), with their default keys and labels. The order of `kAllActions`
// is the order of every list shown and of the stored `shortcuts` object.

#include <QString>

#include <array>
#include <optional>

#include "l10n/l10n.h"

namespace vantrel {

enum class AppAction {
    focusSearch,
    pay,
    payCredit,
    hold,
    removeLast,
    qtyUp,
    qtyDown,
    clearCart,
    printLast,
    repeatLast,
    newItem,
};

inline constexpr std::array<AppAction, 11> kAllActions{
    AppAction::focusSearch, AppAction::pay,       AppAction::payCredit, AppAction::hold,
    AppAction::removeLast,  AppAction::qtyUp,     AppAction::qtyDown,   AppAction::clearCart,
    AppAction::printLast,   AppAction::repeatLast, AppAction::newItem};

inline constexpr int actionIndex(AppAction a) { return static_cast<int>(a); }

// The stored name: "focusSearch", "pay", … exactly as the enumerators are spelt.
QString actionName(AppAction action);
std::optional<AppAction> actionFromName(const QString& name);
const Text& actionLabel(AppAction action);

}  // namespace vantrel
