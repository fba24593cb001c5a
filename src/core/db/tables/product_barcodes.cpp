// product_barcodes: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/product_barcodes.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(ProductBarcode, ProductBarcodesCompanion, ProductBarcodesTable, "product_barcodes", VANTREL_PRODUCT_BARCODES_COLUMNS)

template class TableHandle<ProductBarcodesTable>;

}  // namespace vantrel::db
