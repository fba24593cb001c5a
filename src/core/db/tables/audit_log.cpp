// audit_log: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/audit_log.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(AuditLogData, AuditLogCompanion, AuditLogTable, "audit_log", VANTREL_AUDIT_LOG_COLUMNS)

template class TableHandle<AuditLogTable>;

}  // namespace vantrel::db
