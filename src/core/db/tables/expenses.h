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
inline const QString rent = QStringLiteral("rent");
inline const QString electricity = QStringLiteral("electricity");
inline const QString water = QStringLiteral("water");
inline const QString salaries = QStringLiteral("salaries");  // also every payment of an employee
inline const QString transport = QStringLiteral("transport");
inline const QString supplies = QStringLiteral("supplies");
inline const QString taxes = QStringLiteral("taxes");
inline const QString maintenance = QStringLiteral("maintenance");
inline const QString other = QStringLiteral("other");
// In the order the expense form offers them.
inline const std::array<QString, 9> all = {rent,     electricity, water,       salaries, transport,
                                           supplies, taxes,       maintenance, other};
}  // namespace expenseCategories

// The payment methods an expense may be paid with (keys of `paymentMethods`), in the
// order the expense form offers them.
inline const std::array<QString, 6> expenseMethods = {paymentMethods::cash,   paymentMethods::ccp,
                                                      paymentMethods::baridimob, paymentMethods::cheque,
                                                      paymentMethods::card,   paymentMethods::transfer};

}  // namespace vantrel::db
