// money_accounts: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/money_accounts.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(MoneyAccount, MoneyAccountsCompanion, MoneyAccountsTable, "money_accounts", VANTREL_MONEY_ACCOUNTS_COLUMNS)

template class TableHandle<MoneyAccountsTable>;

}  // namespace vantrel::db
