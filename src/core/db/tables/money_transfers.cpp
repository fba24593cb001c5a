// money_transfers: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/money_transfers.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(MoneyTransfer, MoneyTransfersCompanion, MoneyTransfersTable, "money_transfers", VANTREL_MONEY_TRANSFERS_COLUMNS)

template class TableHandle<MoneyTransfersTable>;

}  // namespace vantrel::db
