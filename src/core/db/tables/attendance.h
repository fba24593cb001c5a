/*
 * Declares the attendance columns once, as a macro list from which the table's types are made here
 * and their definitions in the source file.
 */
#pragma once
// attendance: one row per shift worked; open while `clock_out` is null.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_ATTENDANCE_COLUMNS(X)                                          \
    VANTREL_SYNC_COLUMNS(X)                                                    \
    X(employeeId, "employee_id", Text, NotNull, .references = "employees")     \
    X(clockIn, "clock_in", DateTime, NotNull)                                  \
    X(clockOut, "clock_out", DateTime, Nullable)                               \
    X(note, "note", Text, Nullable)

// The two required fields are parameters, so a caller cannot forget them; they overwrite whatever
// rest holds there, while its other fields pass through.
VANTREL_TABLE(AttendanceData, AttendanceCompanion, AttendanceTable, "attendance", VANTREL_ATTENDANCE_COLUMNS,
              static AttendanceCompanion insert(QString employeeId, QDateTime clockIn, AttendanceCompanion rest = {}) {
                  rest.employeeId = std::move(employeeId);
                  rest.clockIn = std::move(clockIn);
                  return rest;
              })

}  // namespace vantrel::db
