/*
 * Holds the one list of table specs in store order, for code that walks the tables at run time.
 */
#include "core/db/tables/all_tables.h"

namespace vantrel::db {

const std::vector<const TableSpec*>& allTableSpecs() {
    // Built on the first call and shared afterwards; C++ makes that first initialisation
    // thread-safe. The list is written by hand in the same order as VANTREL_ALL_TABLES, so a new
    // table has to be added to both, after the tables it references.
    static const std::vector<const TableSpec*> specs = {
        &UsersTable::spec(),          &SettingsTable::spec(),        &SequencesTable::spec(),
        &AuditLogTable::spec(),       &CategoriesTable::spec(),      &ProductsTable::spec(),
        &StockMovementsTable::spec(), &PartiesTable::spec(),         &DocumentsTable::spec(),
        &DocumentLinesTable::spec(),  &PaymentsTable::spec(),        &BatchesTable::spec(),
        &DiningTablesTable::spec(),   &OrdersTable::spec(),          &OrderItemsTable::spec(),
        &JobsTable::spec(),           &CashSessionsTable::spec(),    &CashMovementsTable::spec(),
        &ExpensesTable::spec(),       &VouchersTable::spec(),        &ProductBarcodesTable::spec(),
        &PriceHistoryTable::spec(),   &MoneyAccountsTable::spec(),   &MoneyTransfersTable::spec(),
        &EmployeesTable::spec(),      &JobPartsTable::spec(),        &ReservationsTable::spec(),
        &AttendanceTable::spec(),     &BillItemsTable::spec(),
    };
    return specs;
}

}  // namespace vantrel::db
