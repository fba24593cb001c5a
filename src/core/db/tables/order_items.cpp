// order_items: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/order_items.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(OrderItem, OrderItemsCompanion, OrderItemsTable, "order_items", VANTREL_ORDER_ITEMS_COLUMNS)

template class TableHandle<OrderItemsTable>;

}  // namespace vantrel::db
