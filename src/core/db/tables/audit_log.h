#pragma once
// audit_log: one row per recorded event (security, sales, payments, catalogue, stock, till
// lines removed). Written once, never updated or soft-deleted.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_AUDIT_LOG_COLUMNS(X)             \
    VANTREL_SYNC_COLUMNS(X)                      \
    X(entity, "entity", Text, NotNull)           \
    X(entityId, "entity_id", Text, NotNull)      \
    X(action, "action", Text, NotNull)           \
    X(userId, "user_id", Text, Nullable)         \
    X(details, "details", Text, Nullable)

VANTREL_TABLE(AuditLogData, AuditLogCompanion, AuditLogTable, "audit_log", VANTREL_AUDIT_LOG_COLUMNS,
              static AuditLogCompanion insert(QString entity, QString entityId, QString action,
                                              AuditLogCompanion rest = {}) {
                  rest.entity = std::move(entity);
                  rest.entityId = std::move(entityId);
                  rest.action = std::move(action);
                  return rest;
              })

// What an event concerns.
namespace auditEntities {
extern const QString user;  // "user"
extern const QString document;  // "document"
extern const QString payment;  // "payment"
extern const QString product;  // "product"
extern const QString party;  // "party"
extern const QString stock;  // "stock"
extern const QString cart;  // "cart"
}  // namespace auditEntities

// What happened. Some actions carry an amount or quantity in display form after the key:
// build those with the functions below so the key is spelled once.
namespace auditActions {
extern const QString signIn;  // "sign_in"
extern const QString wrongPin;  // "wrong_pin"
extern const QString locked;  // "locked"
extern const QString signOut;  // "sign_out"
extern const QString autoLock;  // "auto_lock"
extern const QString pinReset;  // "pin_reset"
extern const QString userUpdate;  // "user_update"
extern const QString approval;  // "approval"
extern const QString recoveryCodeCreated;  // "recovery_code_created"
extern const QString recoveredWithCode;  // "recovered_with_code"
extern const QString recoveryFailed;  // "recovery_failed"
extern const QString sale;  // "sale"
extern const QString create;  // "create"
extern const QString cancel;  // "cancel"
extern const QString update;  // "update"
extern const QString delete_;  // "delete": `delete` is a C++ keyword
extern const QString adjust;  // "adjust"
extern const QString loss;  // "loss"
extern const QString remove;  // "remove"
// Of a credit note that names no sale (details: the sale's id): the user tied it to the sale, or
// said it was not made for that sale.
extern const QString creditNoteLinked;  // "credit_note_linked"
extern const QString creditNoteNotForSale;  // "credit_note_not_for_sale"

// "sale 1 234,00 DA": a till sale with its total as shown.
inline QString saleOf(const QString& totalText) { return sale + QLatin1Char(' ') + totalText; }
// "create invoice 1 234,00 DA": a document saved from the editor.
inline QString createDocument(const QString& kind, const QString& totalText) {
    return create + QLatin1Char(' ') + kind + QLatin1Char(' ') + totalText;
}
// "adjust -2": a stock level set anew, with the signed change as shown.
inline QString adjustBy(const QString& signedQtyText) { return adjust + QLatin1Char(' ') + signedQtyText; }
}  // namespace auditActions

// The actions that the activity screen marks as warnings.
inline bool isWarningAuditAction(const QString& action) {
    return action == auditActions::wrongPin || action == auditActions::locked ||
           action == auditActions::recoveryFailed;
}

}  // namespace vantrel::db
