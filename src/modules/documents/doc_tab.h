#pragma once
// One tab of a documents screen, and the fixed tabs of the sales and purchases screens.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "l10n/l10n.h"

namespace vantrel {

struct DocTab {
    Text label;
    Text emptyText;
    QStringList kinds;               // the kinds the tab lists
    std::optional<QString> newKind;  // the kind its add button starts; none: no add button
};

// Sales, Quotes, Proformas, Delivery notes, Returns (no add button).
const std::vector<DocTab>& salesTabs();
// Purchases, Orders, Returns.
const std::vector<DocTab>& purchasesTabs();

}  // namespace vantrel
