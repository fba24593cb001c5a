// expenses: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/expenses.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Expense, ExpensesCompanion, ExpensesTable, "expenses", VANTREL_EXPENSES_COLUMNS)

template class TableHandle<ExpensesTable>;

}  // namespace vantrel::db
