#pragma once
// batches: the pharmacy's lots, one row per received lot of a product. A lot and the stock
// level are independent: deleting a lot leaves the stock alone.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_BATCHES_COLUMNS(X)                                              \
    VANTREL_SYNC_COLUMNS(X)                                                     \
    X(productId, "product_id", Text, NotNull, .references = "products")         \
    X(batchNo, "batch_no", Text, NotNull, .maxLength = 60)                      \
    X(expiry, "expiry", DateTime, NotNull)                                      \
    X(qty, "qty", Integer, NotNull)                                             \
    X(note, "note", Text, Nullable)

VANTREL_TABLE(StockBatch, BatchesCompanion, BatchesTable, "batches", VANTREL_BATCHES_COLUMNS,
              static BatchesCompanion insert(QString productId, QString batchNo, QDateTime expiry, int64_t qty,
                                             BatchesCompanion rest = {}) {
                  rest.productId = std::move(productId);
                  rest.batchNo = std::move(batchNo);
                  rest.expiry = std::move(expiry);
                  rest.qty = qty;
                  return rest;
              })

}  // namespace vantrel::db
