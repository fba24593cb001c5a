/*
 * Builds a UserService for each event, so the device id is read afresh.
 */
#include "app/scope/user_event_log.h"

#include "core/db/app_database.h"
#include "core/services/user_service.h"

namespace vantrel {

AuditLogUserEvents::AuditLogUserEvents(db::AppDatabase& db, std::function<QString()> deviceId)
    : db_(db), deviceId_(std::move(deviceId)) {}

QFuture<void> AuditLogUserEvents::log(const QString& action, const QString& userId) {
    // With no deviceId function set, the id is empty text.
    return UserService(db_, deviceId_ ? deviceId_() : QString()).log(action, userId, userId);
}

}  // namespace vantrel
