#pragma once
// bill_items: what one paid bill of a restaurant order took off it, item by item. Written with the
// receipt, in its transaction, and never changed: every PC that holds two bills of one order can
// then tell whether an item was paid more times than it was ordered, whatever order the bills
// reached it in.

#include "core/db/table_macros.h"

namespace vantrel::db {

// `qty` is what the bill paid of the item (thousandths, as the item's quantity); `ordered_qty` is
// how much of the item had been ordered when it was paid, as the paying PC held it (the item's
// open quantity and what payments had already taken off it, read from one version of its row).
#define VANTREL_BILL_ITEMS_COLUMNS(X)                                              \
    VANTREL_SYNC_COLUMNS(X)                                                        \
    X(orderId, "order_id", Text, NotNull, .references = "orders")                  \
    X(orderItemId, "order_item_id", Text, NotNull, .references = "order_items")    \
    X(documentId, "document_id", Text, NotNull, .references = "documents")         \
    X(qty, "qty", Integer, NotNull)                                                \
    X(orderedQty, "ordered_qty", Integer, NotNull)

VANTREL_TABLE(BillItem, BillItemsCompanion, BillItemsTable, "bill_items", VANTREL_BILL_ITEMS_COLUMNS,
              static BillItemsCompanion insert(QString orderId, QString orderItemId, QString documentId, int64_t qty,
                                               int64_t orderedQty, BillItemsCompanion rest = {}) {
                  rest.orderId = std::move(orderId);
                  rest.orderItemId = std::move(orderItemId);
                  rest.documentId = std::move(documentId);
                  rest.qty = qty;
                  rest.orderedQty = orderedQty;
                  return rest;
              })

}  // namespace vantrel::db
