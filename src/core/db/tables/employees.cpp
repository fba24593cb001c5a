// employees: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/employees.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Employee, EmployeesCompanion, EmployeesTable, "employees", VANTREL_EMPLOYEES_COLUMNS)

template class TableHandle<EmployeesTable>;

}  // namespace vantrel::db
