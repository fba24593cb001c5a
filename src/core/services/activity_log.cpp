/*
 * Gives the activity screen its data: recent audit events with the document numbers they need, and
 * user names by id. The static functions query through a Session, and the watch functions wrap the
 * same ones in live queries tied to the table that should trigger a new run. An event list is
 * built in two steps, the rows first and then one lookup for the document ids found in them.
 */
#include "core/services/activity_log.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/users.h"

namespace vantrel {

using namespace vantrel::db;

ActivityLog::ActivityLog(AppDatabase& db) : db_(db) {}

std::vector<AuditLogData> ActivityLog::newestIn(Session& s, int limit) {
    // Walks the index on created_at from its end and stops after `limit` rows: a million events
    // cost no more than five hundred. The row id breaks ties inside one second in writing order.
    return s.table<AuditLogTable>().select(QString(), {}, QStringLiteral("created_at DESC, rowid DESC"), limit);
}

ActivityRows ActivityLog::newestNamedIn(Session& s, int limit) {
    ActivityRows out;
    out.rows = newestIn(s, limit);
    QStringList named;
    for (const AuditLogData& r : out.rows) {
        // Rows of other actions add no ids. A matching row adds one id, or two when it has
        // details.
        if (r.action != auditActions::creditNoteLinked && r.action != auditActions::creditNoteNotForSale) continue;
        named << r.entityId;
        if (r.details) named << *r.details;
    }
    if (named.isEmpty()) return out;
    // The ids are bound as one JSON array, so the SQL text stays the same however many there are.
    // An id without a document row gets no entry in `numbers`.
    for (const ResultRow& r : s.query(QStringLiteral("SELECT id, number FROM documents WHERE id IN (SELECT value FROM "
                                                     "json_each(?))"),
                                      {jsonList(named)}))
        out.numbers.insert(r.text(QStringLiteral("id")), r.text(QStringLiteral("number")));
    return out;
}

LiveQuery<ActivityRows>* ActivityLog::watchNewest(QObject* parent) {
    return db_.watch<ActivityRows>({QStringLiteral("audit_log")}, [](Session& s) { return newestNamedIn(s); }, parent);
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
