#pragma once
// An open restaurant order as the floor and the kitchen show it: the order row and its items.
//
// What is open of an item is decided by the paid bills (bill_items), not by one version of the
// item's row: PCs that pay parts of one order before they replicate each write the item's row, and
// replication keeps one version, so one payment would vanish from the order. An item that has bills
// is open for what was ordered of it less what the bills of final, not cancelled receipts paid of
// it, never below zero; a cancelled receipt gives its part back. An item without bills (rows of PCs
// that keep none) is read as its row says. An order whose bills leave nothing open is paid.

#include "core/db/tables/order_items.h"
#include "core/db/tables/orders.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

namespace db {
class Session;
}

struct OpenOrder {
    db::Order order;
    std::vector<db::OrderItem> items;  // those with something open, each with its open qty; oldest first

    bool operator==(const OpenOrder&) const = default;

    // Some item has not been sent to the kitchen yet.
    bool hasUnsent() const;
    // Sum of the items' amounts, each qty × unit price / 1000 rounded half away from zero on
    // its own before it is added; a delivery fee is not part of it.
    int64_t total() const;
};

// What the bills of orders paid of each of their items, by item id.
struct ItemBilled {
    int64_t paid = 0;     // by the receipts that still count
    bool billed = false;  // some bill names the item, whatever its receipt became
};
using BilledItems = QHash<QString, ItemBilled>;

// The condition on order_items (aliased `alias`, none for the bare table) of the rows that may hold
// something open: the live ones, and those a payment emptied (a cancelled receipt reopens them).
QString mayBeOpenSql(const QString& alias = {});

// What the bills of the orders paid of their items.
BilledItems billedItemsIn(db::Session& s, const QStringList& orderIds);

// How much of the item was ordered, from one version of its row: what is open and what payments
// took off it; a row a payment emptied holds only what was paid.
int64_t orderedQty(const db::OrderItem& item);
// What is open of the item (see above).
int64_t openQty(const db::OrderItem& item, const BilledItems& billed);

// What is open of one item, its order's bills read.
int64_t openItemQtyIn(db::Session& s, const db::OrderItem& item);

// Keeps, of an order's rows read with mayBeOpenSql, the items with something open, each with its
// open quantity as `qty` and live. Gives whether the order's bills leave nothing open.
bool keepOpenItems(std::vector<db::OrderItem>& items, const BilledItems& billed);

// The order's items with something open (as keepOpenItems), oldest first; `paid` tells whether the
// order's bills leave nothing open.
std::vector<db::OrderItem> openItemsIn(db::Session& s, const QString& orderId, bool* paid = nullptr);

// The latest receipt of the order's bills that still counts.
std::optional<QString> lastReceiptIn(db::Session& s, const QString& orderId);

}  // namespace vantrel
