/*
 * Two guard objects change a connection setting when built and put it back when destroyed; two
 * free functions drop the temporary triggers and empty the tables. The order matters:
 * ForeignKeysOff has to be built before the transaction that does the deleting and outlive it,
 * while dropTouchTriggers runs within that transaction.
 */
#include "core/services/backup_tables.h"

#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"

namespace vantrel::backup {

const QStringList& storeTableNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const db::TableSpec* t : db::AppDatabase::allTables()) out << t->name;
        return out;
    }();
    return names;
}

ForeignKeysOff::ForeignKeysOff(db::Session& s) : s_(s) {
    if (s.inTransaction())
        throw StateException(QStringLiteral("foreign keys can only be switched outside a transaction"));
    s.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
}

ForeignKeysOff::~ForeignKeysOff() {
    try {
        s_.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        // Nothing to report it to from here: the next opening of the store switches them on again.
    }
}

FastDelete::FastDelete(db::Session& s)
    : s_(s), previous_(s.queryOne(QStringLiteral("PRAGMA secure_delete"))->integer(QStringLiteral("secure_delete"))) {
    // Only full overwriting (1) is lowered. Off (0) and FAST (2) stay as they are, and the
    // destructor makes the same test, so it restores just what was changed here.
    if (previous_ == 1) s.execute(QStringLiteral("PRAGMA secure_delete = FAST"));
}

FastDelete::~FastDelete() {
    try {
        if (previous_ == 1) s_.execute(QStringLiteral("PRAGMA secure_delete = ON"));
    } catch (...) {
        // The setting is this connection's only: the next opening of the store starts afresh.
    }
}

void dropTouchTriggers(db::Session& s) {
    if (!s.inTransaction()) throw StateException(QStringLiteral("the touch triggers may only be dropped inside a transaction"));
    // The escape makes the underscore literal; a bare one matches any character in LIKE.
    const auto rows = s.query(QStringLiteral(
        "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE 'vt\\_%' ESCAPE '\\'"));
    for (const db::ResultRow& r : rows)
        s.execute(QStringLiteral("DROP TRIGGER temp.") + db::quoteIdent(r.text(QStringLiteral("name"))));
}

void emptyStoreTables(db::Session& s, const QStringList& keptSettings) {
    for (const QString& name : storeTableNames()) {
        // Two kept keys give NOT IN (?, ?), with the keys bound. An empty list takes the plain
        // DELETE below.
        if (name == QLatin1String("settings") && !keptSettings.isEmpty()) {
            QStringList marks;
            std::vector<db::SqlValue> binds;
            for (const QString& key : keptSettings) {
                marks << QStringLiteral("?");
                binds.emplace_back(key);
            }
            s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" NOT IN (") + marks.join(QStringLiteral(", ")) +
                          QLatin1Char(')'),
                      binds);
            continue;
        }
        s.execute(QStringLiteral("DELETE FROM ") + db::quoteIdent(name));
    }
}

}  // namespace vantrel::backup
