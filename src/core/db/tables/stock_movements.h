#pragma once
// stock_movements: the stock ledger. A product's stock level is the sum of `qty` over its
// rows that are not deleted; rows are only ever inserted or soft-deleted.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_STOCK_MOVEMENTS_COLUMNS(X)                                        \
    VANTREL_SYNC_COLUMNS(X)                                                       \
    X(productId, "product_id", Text, NotNull, .references = "products")           \
    X(qty, "qty", Integer, NotNull)                                               \
    X(kind, "kind", Text, NotNull)                                                \
    X(documentId, "document_id", Text, Nullable)                                  \
    X(note, "note", Text, Nullable)

VANTREL_TABLE(StockMovement, StockMovementsCompanion, StockMovementsTable, "stock_movements",
              VANTREL_STOCK_MOVEMENTS_COLUMNS,
              static StockMovementsCompanion insert(QString productId, int64_t qty, QString kind,
                                                    StockMovementsCompanion rest = {}) {
                  rest.productId = std::move(productId);
                  rest.qty = qty;
                  rest.kind = std::move(kind);
                  return rest;
              })

// Why the stock moved. `qty` is signed: in > 0, out < 0.
namespace movementKinds {
extern const QString sale;  // "sale": out
extern const QString purchase;  // "purchase": in
extern const QString return_;  // "return": in; `return` is a C++ keyword
extern const QString adjust;  // "adjust": either sign, never 0
extern const QString loss;  // "loss": out
extern const QString opening;  // "opening": the opening stock of a new product
}  // namespace movementKinds

// The fixed notes some movements carry.
namespace movementNotes {
extern const QString count;  // "count": an adjustment made by a stock count
extern const QString import_;  // "import": an adjustment made by a product import
extern const QString noReason;  // "\u2014": a loss recorded without a reason
// A received lot taken into stock.
inline QString lot(const QString& batchNo) { return QStringLiteral("lot ") + batchNo; }
}  // namespace movementNotes

}  // namespace vantrel::db
