// stock_movements: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/stock_movements.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(StockMovement, StockMovementsCompanion, StockMovementsTable, "stock_movements", VANTREL_STOCK_MOVEMENTS_COLUMNS)

template class TableHandle<StockMovementsTable>;

}  // namespace vantrel::db
