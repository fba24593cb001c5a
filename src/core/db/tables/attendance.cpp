// attendance: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/attendance.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(AttendanceData, AttendanceCompanion, AttendanceTable, "attendance", VANTREL_ATTENDANCE_COLUMNS)

template class TableHandle<AttendanceTable>;

}  // namespace vantrel::db
