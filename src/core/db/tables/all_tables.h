/*
 * Gathers the table headers and offers the same set of tables in three forms: a macro for code
 * generated per type, a run-time list of specs, and getters by name. TableGetters is a base that
 * receives its deriving class as template argument, and each getter forwards to that class's own
 * table<T>() member. The three forms are kept in step by hand, so a new table needs its include, a
 * macro entry, a place in the list and a getter.
 */
#pragma once
// Every table of a store, in store order, and the named table getters.

#include "core/db/column.h"
#include "core/db/tables/attendance.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/batches.h"
#include "core/db/tables/bill_items.h"
#include "core/db/tables/cash_movements.h"
#include "core/db/tables/cash_sessions.h"
#include "core/db/tables/categories.h"
#include "core/db/tables/dining_tables.h"
#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/employees.h"
#include "core/db/tables/expenses.h"
#include "core/db/tables/job_parts.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/money_accounts.h"
#include "core/db/tables/money_transfers.h"
#include "core/db/tables/order_items.h"
#include "core/db/tables/orders.h"
#include "core/db/tables/parties.h"
#include "core/db/tables/payments.h"
#include "core/db/tables/price_history.h"
#include "core/db/tables/product_barcodes.h"
#include "core/db/tables/products.h"
#include "core/db/tables/reservations.h"
#include "core/db/tables/sequences.h"
#include "core/db/tables/settings.h"
#include "core/db/tables/stock_movements.h"
#include "core/db/tables/users.h"
#include "core/db/tables/vouchers.h"

#include <vector>

namespace vantrel::db {

// Every table's holder, in store order: X(Table) for each.
#define VANTREL_ALL_TABLES(X) \
    X(UsersTable) \
    X(SettingsTable) \
    X(SequencesTable) \
    X(AuditLogTable) \
    X(CategoriesTable) \
    X(ProductsTable) \
    X(StockMovementsTable) \
    X(PartiesTable) \
    X(DocumentsTable) \
    X(DocumentLinesTable) \
    X(PaymentsTable) \
    X(BatchesTable) \
    X(DiningTablesTable) \
    X(OrdersTable) \
    X(OrderItemsTable) \
    X(JobsTable) \
    X(CashSessionsTable) \
    X(CashMovementsTable) \
    X(ExpensesTable) \
    X(VouchersTable) \
    X(ProductBarcodesTable) \
    X(PriceHistoryTable) \
    X(MoneyAccountsTable) \
    X(MoneyTransfersTable) \
    X(EmployeesTable) \
    X(JobPartsTable) \
    X(ReservationsTable) \
    X(AttendanceTable) \
    X(BillItemsTable)

// The tables in the order a new file creates them and backups walk them. A table comes
// after every table it references, so creating and restoring in this order never meets a
// reference to a table not yet there.
const std::vector<const TableSpec*>& allTableSpecs();

// One getter per table; mixed into the database and its session.
template <class Derived>
struct TableGetters {
    // The word template is required because the type of self() depends on Derived; without it the
    // < would be parsed as a comparison. The return type is deduced from table<T>(), and plain
    // auto returns by value even if that call yields a reference.
    auto users() { return self().template table<UsersTable>(); }
    auto settings() { return self().template table<SettingsTable>(); }
    auto sequences() { return self().template table<SequencesTable>(); }
    auto auditLog() { return self().template table<AuditLogTable>(); }
    auto categories() { return self().template table<CategoriesTable>(); }
    auto products() { return self().template table<ProductsTable>(); }
    auto stockMovements() { return self().template table<StockMovementsTable>(); }
    auto parties() { return self().template table<PartiesTable>(); }
    auto documents() { return self().template table<DocumentsTable>(); }
    auto documentLines() { return self().template table<DocumentLinesTable>(); }
    auto payments() { return self().template table<PaymentsTable>(); }
    // The batches table references products, so it stands after it in store order. The order of
    // the getters themselves has no effect.
    auto batches() { return self().template table<BatchesTable>(); }
    auto diningTables() { return self().template table<DiningTablesTable>(); }
    auto orders() { return self().template table<OrdersTable>(); }
    auto orderItems() { return self().template table<OrderItemsTable>(); }
    auto jobs() { return self().template table<JobsTable>(); }
    auto cashSessions() { return self().template table<CashSessionsTable>(); }
    auto cashMovements() { return self().template table<CashMovementsTable>(); }
    auto expenses() { return self().template table<ExpensesTable>(); }
    auto vouchers() { return self().template table<VouchersTable>(); }
    auto productBarcodes() { return self().template table<ProductBarcodesTable>(); }
    auto priceHistory() { return self().template table<PriceHistoryTable>(); }
    auto moneyAccounts() { return self().template table<MoneyAccountsTable>(); }
    auto moneyTransfers() { return self().template table<MoneyTransfersTable>(); }
    auto employees() { return self().template table<EmployeesTable>(); }
    auto jobParts() { return self().template table<JobPartsTable>(); }
    auto reservations() { return self().template table<ReservationsTable>(); }
    auto attendance() { return self().template table<AttendanceTable>(); }
    // Its table references orders, order_items and documents, and so has to follow all three in
    // the store order.
    auto billItems() { return self().template table<BillItemsTable>(); }

private:
    // The cast is valid only when Derived really inherits from TableGetters<Derived>, as in struct
    // D : TableGetters<D>. Bodies of template members are compiled on use, so Derived may still be
    // incomplete where it names this base.
    Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace vantrel::db
