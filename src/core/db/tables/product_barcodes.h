/*
 * Ties an extra code to its product through product_id, so a product with three extra codes has
 * three rows here; both columns are required, and insert() asks for both.
 */
#pragma once
// product_barcodes: the extra barcodes of products, beside `products.barcode`.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_PRODUCT_BARCODES_COLUMNS(X)                                    \
    VANTREL_SYNC_COLUMNS(X)                                                    \
    X(productId, "product_id", Text, NotNull, .references = "products")        \
    X(code, "code", Text, NotNull)

VANTREL_TABLE(ProductBarcode, ProductBarcodesCompanion, ProductBarcodesTable, "product_barcodes",
              VANTREL_PRODUCT_BARCODES_COLUMNS,
              static ProductBarcodesCompanion insert(QString productId, QString code,
                                                     ProductBarcodesCompanion rest = {}) {
                  // The named arguments win over a product or code already set in `rest`.
                  rest.productId = std::move(productId);
                  rest.code = std::move(code);
                  return rest;
              })

}  // namespace vantrel::db
