#pragma once
// vouchers: gift vouchers sold at the till and store credit issued for returns.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_VOUCHERS_COLUMNS(X)                                            \
    VANTREL_SYNC_COLUMNS(X)                                                    \
    X(code, "code", Text, NotNull)                                             \
    X(amount, "amount", Integer, NotNull)                                      \
    X(balance, "balance", Integer, NotNull)                                    \
    X(kind, "kind", Text, NotNull, .schemaDefault = "'gift'")                  \
    X(partyId, "party_id", Text, Nullable, .references = "parties")            \
    X(expiresAt, "expires_at", DateTime, Nullable)                             \
    X(note, "note", Text, Nullable)

VANTREL_TABLE(Voucher, VouchersCompanion, VouchersTable, "vouchers", VANTREL_VOUCHERS_COLUMNS,
              static VouchersCompanion insert(QString code, int64_t amount, int64_t balance,
                                              VouchersCompanion rest = {}) {
                  rest.code = std::move(code);
                  rest.amount = amount;
                  rest.balance = balance;
                  return rest;
              })

namespace voucherKinds {
extern const QString gift;  // "gift"
extern const QString credit;  // "credit": store credit for a return not refunded in cash
}  // namespace voucherKinds

// Voucher codes are this prefix followed by five random decimal digits.
extern const QString voucherCodePrefix;  // "BA"

}  // namespace vantrel::db
