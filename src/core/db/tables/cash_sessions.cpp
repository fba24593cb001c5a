// cash_sessions: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/cash_sessions.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(CashSession, CashSessionsCompanion, CashSessionsTable, "cash_sessions", VANTREL_CASH_SESSIONS_COLUMNS)

template class TableHandle<CashSessionsTable>;

}  // namespace vantrel::db
