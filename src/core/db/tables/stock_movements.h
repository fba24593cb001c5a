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
inline const QString sale = QStringLiteral("sale");          // out
inline const QString purchase = QStringLiteral("purchase");  // in
inline const QString return_ = QStringLiteral("return");     // in; `return` is a C++ keyword
inline const QString adjust = QStringLiteral("adjust");      // either sign, never 0
inline const QString loss = QStringLiteral("loss");          // out
inline const QString opening = QStringLiteral("opening");    // the opening stock of a new product
}  // namespace movementKinds

// The fixed notes some movements carry.
namespace movementNotes {
inline const QString count = QStringLiteral("count");    // an adjustment made by a stock count
inline const QString import_ = QStringLiteral("import");  // an adjustment made by a product import
inline const QString noReason = QStringLiteral("\u2014"); // a loss recorded without a reason
// A received lot taken into stock.
inline QString lot(const QString& batchNo) { return QStringLiteral("lot ") + batchNo; }
}  // namespace movementNotes

}  // namespace vantrel::db
