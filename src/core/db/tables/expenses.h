#pragma once
// expenses: the business's expenses (rent, bills, wages …).

#include "core/db/table_macros.h"
#include "core/db/tables/payments.h"

#include <array>

namespace vantrel::db {

#define VANTREL_EXPENSES_COLUMNS(X)                                                    \
    VANTREL_SYNC_COLUMNS(X)                                                            \
    X(category, "category", Text, NotNull)                                             \
    X(amount, "amount", Integer, NotNull)                                              \
    X(date, "date", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc)    \
    X(method, "method", Text, NotNull, .schemaDefault = "'cash'")                      \
    X(note, "note", Text, Nullable)                                                    \
    X(userId, "user_id", Text, Nullable)                                               \
    X(employeeId, "employee_id", Text, Nullable)

VANTREL_TABLE(Expense, ExpensesCompanion, ExpensesTable, "expenses", VANTREL_EXPENSES_COLUMNS,
              static ExpensesCompanion insert(QString category, int64_t amount, ExpensesCompanion rest = {}) {
                  rest.category = std::move(category);
                  rest.amount = amount;
                  return rest;
              })

namespace expenseCategories {
extern const QString rent;  // "rent"
extern const QString electricity;  // "electricity"
extern const QString water;  // "water"
extern const QString salaries;  // "salaries": also every payment of an employee
extern const QString transport;  // "transport"
extern const QString supplies;  // "supplies"
extern const QString taxes;  // "taxes"
extern const QString maintenance;  // "maintenance"
extern const QString other;  // "other"
// In the order the expense form offers them.
extern const std::array<QString, 9> all;
}  // namespace expenseCategories

// The payment methods an expense may be paid with (keys of `paymentMethods`), in the
// order the expense form offers them.
extern const std::array<QString, 6> expenseMethods;

}  // namespace vantrel::db
