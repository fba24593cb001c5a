/*
 * Lists the price_history columns once, in a macro that this header and the matching .cpp both
 * expand, so a changed column reaches both. insert() asks for the five required values that have
 * no default and leaves the nullable user and reason to `rest`.
 */
#pragma once
// price_history: one row per change of a product's selling price or cost; every row
// carries both pairs, equal where that one did not change.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_PRICE_HISTORY_COLUMNS(X)                                       \
    VANTREL_SYNC_COLUMNS(X)                                                    \
    X(productId, "product_id", Text, NotNull, .references = "products")        \
    X(oldPrice, "old_price", Integer, NotNull)                                 \
    X(newPrice, "new_price", Integer, NotNull)                                 \
    X(oldCost, "old_cost", Integer, NotNull)                                   \
    X(newCost, "new_cost", Integer, NotNull)                                   \
    X(userId, "user_id", Text, Nullable)                                       \
    X(reason, "reason", Text, Nullable)

VANTREL_TABLE(PriceHistoryData, PriceHistoryCompanion, PriceHistoryTable, "price_history",
              VANTREL_PRICE_HISTORY_COLUMNS,
              static PriceHistoryCompanion insert(QString productId, int64_t oldPrice, int64_t newPrice,
                                                  int64_t oldCost, int64_t newCost, PriceHistoryCompanion rest = {}) {
                  // These five overwrite whatever `rest` held for them. A price going from 100 to
                  // 120 with the cost still 80 is insert(id, 100, 120, 80, 80); the four amounts
                  // share a type, so swapped ones still compile.
                  rest.productId = std::move(productId);
                  rest.oldPrice = oldPrice;
                  rest.newPrice = newPrice;
                  rest.oldCost = oldCost;
                  rest.newCost = newCost;
                  return rest;
              })

}  // namespace vantrel::db
