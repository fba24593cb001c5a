// categories: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/categories.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(ProductCategory, CategoriesCompanion, CategoriesTable, "categories", VANTREL_CATEGORIES_COLUMNS)

template class TableHandle<CategoriesTable>;

}  // namespace vantrel::db
