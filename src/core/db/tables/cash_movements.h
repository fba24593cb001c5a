#pragma once
// cash_movements: money put into or taken out of the drawer outside sales.

#include "core/db/table_macros.h"
#include "core/db/tables/payments.h"

namespace vantrel::db {

#define VANTREL_CASH_MOVEMENTS_COLUMNS(X)                                              \
    VANTREL_SYNC_COLUMNS(X)                                                            \
    X(sessionId, "session_id", Text, Nullable, .references = "cash_sessions")          \
    X(amount, "amount", Integer, NotNull)                                              \
    X(direction, "direction", Text, NotNull)                                           \
    X(kind, "kind", Text, NotNull, .schemaDefault = "'deposit'")                       \
    X(reason, "reason", Text, Nullable)                                                \
    X(expenseId, "expense_id", Text, Nullable)                                         \
    X(userId, "user_id", Text, Nullable)

VANTREL_TABLE(CashMovement, CashMovementsCompanion, CashMovementsTable, "cash_movements",
              VANTREL_CASH_MOVEMENTS_COLUMNS,
              static CashMovementsCompanion insert(int64_t amount, QString direction,
                                                   CashMovementsCompanion rest = {}) {
                  rest.amount = amount;
                  rest.direction = std::move(direction);
                  return rest;
              })

// A movement's direction uses the same two keys as a payment's ("in" into the drawer,
// "out" of it); `amount` is always positive.
namespace cashDirections = paymentDirections;

namespace cashMovementKinds {
extern const QString deposit;  // "deposit": in, by hand
extern const QString withdrawal;  // "withdrawal": out, by hand
extern const QString expense;  // "expense": out, paying an expense (linked by `expense_id`)
}  // namespace cashMovementKinds

}  // namespace vantrel::db
