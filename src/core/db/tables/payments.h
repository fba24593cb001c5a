#pragma once
// payments: money received or paid out, for a document, on a party's account, for a voucher
// or as a repair deposit.

#include "core/db/table_macros.h"
#include "core/db/tables/parties.h"

namespace vantrel::db {

#define VANTREL_PAYMENTS_COLUMNS(X)                                                           \
    VANTREL_SYNC_COLUMNS(X)                                                                   \
    X(partyId, "party_id", Text, Nullable, .references = "parties")                           \
    X(documentId, "document_id", Text, Nullable, .references = "documents")                   \
    X(amount, "amount", Integer, NotNull)                                                     \
    X(direction, "direction", Text, NotNull, .schemaDefault = "'in'")                         \
    X(method, "method", Text, NotNull, .schemaDefault = "'cash'")                             \
    X(date, "date", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc)           \
    X(note, "note", Text, Nullable)                                                           \
    X(reference, "reference", Text, Nullable)                                                 \
    X(dueDate, "due_date", DateTime, Nullable)                                                \
    X(cleared, "cleared", Boolean, NotNull, .schemaDefault = "1")

VANTREL_TABLE(Payment, PaymentsCompanion, PaymentsTable, "payments", VANTREL_PAYMENTS_COLUMNS,
              static PaymentsCompanion insert(int64_t amount, PaymentsCompanion rest = {}) {
                  rest.amount = amount;
                  return rest;
              })

// `amount` is never negative; the direction says which way the money went.
namespace paymentDirections {
extern const QString in;  // "in": received by the business
extern const QString out;  // "out": paid out by the business
}  // namespace paymentDirections

namespace paymentMethods {
extern const QString cash;  // "cash"
extern const QString ccp;  // "ccp"
extern const QString baridimob;  // "baridimob"
extern const QString cheque;  // "cheque"
extern const QString card;  // "card"
extern const QString transfer;  // "transfer"
extern const QString voucher;  // "voucher"
}  // namespace paymentMethods

// The direction of money that settles a party's balance: "out" for a supplier, "in" for
// every other party; a payment the other way (a refund) re-opens the balance.
inline const QString& settlingDirection(const QString& partyKind) {
    return partyKind == partyKinds::supplier ? paymentDirections::out : paymentDirections::in;
}

}  // namespace vantrel::db
