#pragma once
// document_lines: the lines of a document, written once with it and never changed.
// source_line_id: on a credit note's line, the sold line it brings back; none on every other line
// and on credit notes written before lines named theirs (those count against the sale by product).

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_DOCUMENT_LINES_COLUMNS(X)                                             \
    VANTREL_SYNC_COLUMNS(X)                                                           \
    X(documentId, "document_id", Text, NotNull, .references = "documents")            \
    X(productId, "product_id", Text, Nullable, .references = "products")              \
    X(label, "label", Text, NotNull)                                                  \
    X(qty, "qty", Integer, NotNull)                                                   \
    X(unitPrice, "unit_price", Integer, NotNull)                                      \
    X(taxRate, "tax_rate", Integer, NotNull, .schemaDefault = "0")                    \
    X(discount, "discount", Integer, NotNull, .schemaDefault = "0")                   \
    X(lineTotal, "line_total", Integer, NotNull)                                      \
    X(position, "position", Integer, NotNull, .schemaDefault = "0")                   \
    X(sourceLineId, "source_line_id", Text, Nullable)

VANTREL_TABLE(DocumentLine, DocumentLinesCompanion, DocumentLinesTable, "document_lines",
              VANTREL_DOCUMENT_LINES_COLUMNS,
              static DocumentLinesCompanion insert(QString documentId, QString label, int64_t qty, int64_t unitPrice,
                                                   int64_t lineTotal, DocumentLinesCompanion rest = {}) {
                  rest.documentId = std::move(documentId);
                  rest.label = std::move(label);
                  rest.qty = qty;
                  rest.unitPrice = unitPrice;
                  rest.lineTotal = lineTotal;
                  return rest;
              })

}  // namespace vantrel::db
