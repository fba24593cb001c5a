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
inline const QString user = QStringLiteral("user");
inline const QString document = QStringLiteral("document");
inline const QString payment = QStringLiteral("payment");
inline const QString product = QStringLiteral("product");
inline const QString party = QStringLiteral("party");
inline const QString stock = QStringLiteral("stock");
inline const QString cart = QStringLiteral("cart");
}  // namespace auditEntities

// What happened. Some actions carry an amount or quantity in display form after the key:
// build those with the functions below so the key is spelled once.
namespace auditActions {
inline const QString signIn = QStringLiteral("sign_in");
inline const QString wrongPin = QStringLiteral("wrong_pin");
inline const QString locked = QStringLiteral("locked");
inline const QString signOut = QStringLiteral("sign_out");
inline const QString autoLock = QStringLiteral("auto_lock");
inline const QString pinReset = QStringLiteral("pin_reset");
inline const QString userUpdate = QStringLiteral("user_update");
inline const QString approval = QStringLiteral("approval");
inline const QString recoveryCodeCreated = QStringLiteral("recovery_code_created");
inline const QString recoveredWithCode = QStringLiteral("recovered_with_code");
inline const QString recoveryFailed = QStringLiteral("recovery_failed");
inline const QString sale = QStringLiteral("sale");
inline const QString create = QStringLiteral("create");
inline const QString cancel = QStringLiteral("cancel");
inline const QString update = QStringLiteral("update");
inline const QString delete_ = QStringLiteral("delete");  // `delete` is a C++ keyword
inline const QString adjust = QStringLiteral("adjust");
inline const QString loss = QStringLiteral("loss");
inline const QString remove = QStringLiteral("remove");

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
