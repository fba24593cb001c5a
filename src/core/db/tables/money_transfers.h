#pragma once
// money_transfers: money moved from one account to another, or out of the business to its
// owner (`to_account` null). Written once, never changed.

#include "core/db/table_macros.h"

namespace vantrel::db {

// The account columns hold money_accounts ids but carry no reference clause: a transfer is
// stored whether or not its accounts exist.
#define VANTREL_MONEY_TRANSFERS_COLUMNS(X)                                             \
    VANTREL_SYNC_COLUMNS(X)                                                            \
    X(fromAccount, "from_account", Text, Nullable)                                     \
    X(toAccount, "to_account", Text, Nullable)                                         \
    X(amount, "amount", Integer, NotNull)                                              \
    X(date, "date", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc)    \
    X(note, "note", Text, Nullable)                                                    \
    X(userId, "user_id", Text, Nullable)

VANTREL_TABLE(MoneyTransfer, MoneyTransfersCompanion, MoneyTransfersTable, "money_transfers",
              VANTREL_MONEY_TRANSFERS_COLUMNS,
              static MoneyTransfersCompanion insert(int64_t amount, MoneyTransfersCompanion rest = {}) {
                  rest.amount = amount;
                  return rest;
              })

}  // namespace vantrel::db
