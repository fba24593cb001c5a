#pragma once
// order_items: the dishes of an order with their kitchen status. `qty` is what is still to be
// paid; `paid_qty` is what paid bills took off it (see bill_items), so that one version of the row
// always tells how much was ordered: `qty` + `paid_qty`, whichever PC's version replication kept.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_ORDER_ITEMS_COLUMNS(X)                                          \
    VANTREL_SYNC_COLUMNS(X)                                                     \
    X(orderId, "order_id", Text, NotNull, .references = "orders")               \
    X(productId, "product_id", Text, NotNull, .references = "products")         \
    X(label, "label", Text, NotNull)                                            \
    X(qty, "qty", Integer, NotNull)                                             \
    X(unitPrice, "unit_price", Integer, NotNull)                                \
    X(note, "note", Text, Nullable)                                             \
    X(status, "status", Text, NotNull, .schemaDefault = "'new'")                \
    X(sentAt, "sent_at", DateTime, Nullable)                                    \
    X(paidQty, "paid_qty", Integer, NotNull, .schemaDefault = "0")

VANTREL_TABLE(OrderItem, OrderItemsCompanion, OrderItemsTable, "order_items", VANTREL_ORDER_ITEMS_COLUMNS,
              static OrderItemsCompanion insert(QString orderId, QString productId, QString label, int64_t qty,
                                                int64_t unitPrice, OrderItemsCompanion rest = {}) {
                  rest.orderId = std::move(orderId);
                  rest.productId = std::move(productId);
                  rest.label = std::move(label);
                  rest.qty = qty;
                  rest.unitPrice = unitPrice;
                  return rest;
              })

// The kitchen states of an item, in the order it goes through them.
namespace orderItemStatuses {
extern const QString new_;  // "new": not yet sent; `new` is a C++ keyword
extern const QString sent;  // "sent": written together with `sent_at`
extern const QString ready;  // "ready"
extern const QString served;  // "served"
}  // namespace orderItemStatuses

}  // namespace vantrel::db
