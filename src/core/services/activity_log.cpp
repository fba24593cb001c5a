#include "core/services/activity_log.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/users.h"

namespace vantrel {

using namespace vantrel::db;

ActivityLog::ActivityLog(AppDatabase& db) : db_(db) {}

std::vector<AuditLogData> ActivityLog::newestIn(Session& s, int limit) {
    // Walks the index on created_at from its end and stops after `limit` rows: a million events
    // cost no more than five hundred. The row id breaks ties inside one second in writing order.
    return s.table<AuditLogTable>().select(QString(), {}, QStringLiteral("created_at DESC, rowid DESC"), limit);
}

LiveQuery<std::vector<AuditLogData>>* ActivityLog::watchNewest(QObject* parent) {
    return db_.watch<std::vector<AuditLogData>>({QStringLiteral("audit_log")},
                                                [](Session& s) { return newestIn(s); }, parent);
}

UserNames ActivityLog::userNamesIn(Session& s) {
    UserNames out;
    for (const ResultRow& r :
         s.query(QStringLiteral("SELECT id, name FROM users WHERE deleted_at IS NULL")))
        out.insert(r.text(QStringLiteral("id")), r.text(QStringLiteral("name")));
    return out;
}

LiveQuery<UserNames>* ActivityLog::watchUserNames(QObject* parent) {
    return db_.watch<UserNames>({QStringLiteral("users")}, [](Session& s) { return userNamesIn(s); }, parent);
}

}  // namespace vantrel
