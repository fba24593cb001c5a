#pragma once
// The store's audit trail as the activity screen reads it: the newest events, and the name of
// every user that may have written one (inactive users too; deleted ones are left out).

#include "core/db/tables/audit_log.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

using UserNames = QHash<QString, QString>;  // user id → name

// The newest events, with the number of each document they name by id: an answer about a credit
// note of no sale names the credit note (its entity) and the sale (its details).
struct ActivityRows {
    std::vector<db::AuditLogData> rows;
    QHash<QString, QString> numbers;  // document id → number
};

class ActivityLog {
public:
    static constexpr int kNewest = 500;

    explicit ActivityLog(db::AppDatabase& db);

    // The `limit` newest events, newest first (events of the same second: the later written first).
    static std::vector<db::AuditLogData> newestIn(db::Session& s, int limit = kNewest);
    // The same list with the numbers of the documents its answers about credit notes name,
    // computed again after every change of the audit log.
    static ActivityRows newestNamedIn(db::Session& s, int limit = kNewest);
    db::LiveQuery<ActivityRows>* watchNewest(QObject* parent);

    // Every user not deleted, active or not.
    static UserNames userNamesIn(db::Session& s);
    db::LiveQuery<UserNames>* watchUserNames(QObject* parent);

private:
    db::AppDatabase& db_;
};

}  // namespace vantrel
