#include "app/scope/user_event_log.h"

#include "core/db/app_database.h"

namespace vantrel {

AuditLogUserEvents::AuditLogUserEvents(db::AppDatabase& db, std::function<QString()> deviceId)
    : db_(db), deviceId_(std::move(deviceId)) {}

QFuture<void> AuditLogUserEvents::log(const QString& action, const QString& userId) {
    db::AuditLogCompanion row = db::AuditLogCompanion::insert(db::auditEntities::user, userId, action);
    row.userId = userId;
    const QString device = deviceId_ ? deviceId_() : QString();
    if (!device.isEmpty()) row.deviceId = device;
    return db_.table<db::AuditLogTable>().insert(std::move(row));
}

}  // namespace vantrel
