/*
 * Reads user names into a hash keyed by id, within a caller's session or behind a future.
 */
#include "core/services/report_names.h"

#include "core/db/app_database.h"
#include "core/db/session.h"

namespace vantrel {

QHash<QString, QString> reportUserNamesIn(db::Session& s) {
    QHash<QString, QString> names;
    s.forEach(QStringLiteral("SELECT id, name FROM users WHERE deleted_at IS NULL"), {}, [&names](const db::ResultRow& r) {
        names.insert(r.text(QStringLiteral("id")), r.text(QStringLiteral("name")));
        return true;
    });
    return names;
}

QFuture<QHash<QString, QString>> reportUserNames(db::AppDatabase& db) {
    // The lambda captures nothing, so no reference can dangle if it runs after this call returns.
    return db.run([](db::Session& s) { return reportUserNamesIn(s); });
}

}  // namespace vantrel
