// bill_items: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/bill_items.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(BillItem, BillItemsCompanion, BillItemsTable, "bill_items", VANTREL_BILL_ITEMS_COLUMNS)

template class TableHandle<BillItemsTable>;

}  // namespace vantrel::db
