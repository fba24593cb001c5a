// products: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/products.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Product, ProductsCompanion, ProductsTable, "products", VANTREL_PRODUCTS_COLUMNS)

template class TableHandle<ProductsTable>;

}  // namespace vantrel::db
