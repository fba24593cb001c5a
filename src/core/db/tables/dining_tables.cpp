// dining_tables: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/dining_tables.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(DiningTable, DiningTablesCompanion, DiningTablesTable, "dining_tables", VANTREL_DINING_TABLES_COLUMNS)

template class TableHandle<DiningTablesTable>;

}  // namespace vantrel::db
