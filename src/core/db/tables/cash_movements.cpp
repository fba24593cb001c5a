// cash_movements: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/cash_movements.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(CashMovement, CashMovementsCompanion, CashMovementsTable, "cash_movements", VANTREL_CASH_MOVEMENTS_COLUMNS)

template class TableHandle<CashMovementsTable>;

}  // namespace vantrel::db
