#pragma once
// The names the reports give to the user ids they group by: every user not deleted, active or
// not, since a user switched off last month still made last month's sales.

#include <QFuture>
#include <QHash>
#include <QString>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// User id → name of every user not deleted.
QFuture<QHash<QString, QString>> reportUserNames(db::AppDatabase& db);
QHash<QString, QString> reportUserNamesIn(db::Session& s);

// The name of `key` in `names`; `fallback` for no key, an unknown one or a blank name.
inline QString nameOr(const QHash<QString, QString>& names, const QString& key, const QString& fallback) {
    const auto it = names.find(key);
    return key.isEmpty() || it == names.end() || it->isEmpty() ? fallback : *it;
}

}  // namespace vantrel
