// orders: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/orders.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Order, OrdersCompanion, OrdersTable, "orders", VANTREL_ORDERS_COLUMNS)

template class TableHandle<OrdersTable>;

}  // namespace vantrel::db
