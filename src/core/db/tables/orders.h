#pragma once
// orders: restaurant orders at a table, for take-away or for delivery.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_ORDERS_COLUMNS(X)                                                 \
    VANTREL_SYNC_COLUMNS(X)                                                       \
    X(tableId, "table_id", Text, Nullable, .references = "dining_tables")         \
    X(status, "status", Text, NotNull, .schemaDefault = "'open'")                 \
    X(guests, "guests", Integer, NotNull, .schemaDefault = "0")                   \
    X(documentId, "document_id", Text, Nullable, .references = "documents")       \
    X(userId, "user_id", Text, Nullable)                                          \
    X(note, "note", Text, Nullable)                                               \
    X(kind, "kind", Text, NotNull, .schemaDefault = "'dine'")                     \
    X(customerName, "customer_name", Text, Nullable)                              \
    X(phone, "phone", Text, Nullable)                                             \
    X(address, "address", Text, Nullable)                                         \
    X(deliveryFee, "delivery_fee", Integer, NotNull, .schemaDefault = "0")        \
    X(deliveryStatus, "delivery_status", Text, Nullable)

// No column is required: an empty insert is a take-away order.
VANTREL_TABLE(Order, OrdersCompanion, OrdersTable, "orders", VANTREL_ORDERS_COLUMNS,
              static OrdersCompanion insert(OrdersCompanion rest = {}) { return rest; })

namespace orderStatuses {
extern const QString open;  // "open"
extern const QString paid;  // "paid"
extern const QString cancelled;  // "cancelled"
// "bill": not an order but one paid bill of the order whose id is in `note`: `document_id` is the
// receipt that paid it (a guest's share or the rest), `user_id` and `table_id` are the order's,
// `guests` counts the bills of that order this PC already held when it was paid (so that two PCs
// paying the same order unaware of each other can be told apart). Written once with its receipt,
// never changed; no list of orders shows it.
extern const QString bill;  // "bill"
}  // namespace orderStatuses

namespace orderKinds {
extern const QString dine;  // "dine": at a table, or take-away without one
extern const QString delivery;  // "delivery"
}  // namespace orderKinds

// Any value other than "on_the_way" shows as to prepare.
namespace deliveryStatuses {
extern const QString new_;  // "new": `new` is a C++ keyword
extern const QString onTheWay;  // "on_the_way"
}  // namespace deliveryStatuses

}  // namespace vantrel::db
