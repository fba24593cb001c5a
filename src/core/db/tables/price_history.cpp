// price_history: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/price_history.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(PriceHistoryData, PriceHistoryCompanion, PriceHistoryTable, "price_history", VANTREL_PRICE_HISTORY_COLUMNS)

template class TableHandle<PriceHistoryTable>;

}  // namespace vantrel::db
