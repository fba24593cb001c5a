// The change log: its tables and triggers, and the reading of batches of changes.
#include "core/db/app_database.h"
#include "core/db/table_sql.h"
#include "core/sync/sync_internal.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_tables.h"

#include <algorithm>

namespace vantrel::sync {
namespace {

using db::quoteIdent;
using db::sqlLiteral;

std::shared_ptr<const SyncService::Lookup> buildLookup() {
    auto l = std::make_shared<SyncService::Lookup>();
    for (const db::TableSpec* t : db::AppDatabase::allTables()) {
        if (t->hasColumn(QStringLiteral("id")) && t->hasColumn(QStringLiteral("updated_at"))) {
            l->replicated.push_back(t);
            l->_tables.insert(t->name, t);
        }
    }
    for (const db::TableSpec* t : db::AppDatabase::allSchemaEntities()) {
        QSet<QString> names;
        for (const auto& c : t->columns) names.insert(c.sqlName);
        l->_columns.insert(t->name, names);
        l->specs.insert(t->name, t);
    }
    return l;
}

// "… AFTER INSERT ON "products" WHEN NOT EXISTS (SELECT 1 FROM sync_state) BEGIN INSERT INTO
// sync_log(tbl, row_id) VALUES ('products', NEW.id); END"
QString triggerSql(const QString& table, const char* suffix, const char* event, const char* keyColumn) {
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS sync_%1_%2 AFTER %3 ON %4 "
                          "WHEN NOT EXISTS (SELECT 1 FROM sync_state) "
                          "BEGIN INSERT INTO sync_log(tbl, row_id) VALUES (%5, NEW.%6); END")
        .arg(table, QLatin1String(suffix), QLatin1String(event), quoteIdent(table), sqlLiteral(table),
             QLatin1String(keyColumn));
}

SyncBatch readChanges(db::Session& s, const SyncService::Lookup& l, int64_t after, int limit) {
    limit = std::max(limit, 1);
    SyncBatch batch;
    batch.cursor = after;
    const auto entries =
        s.query(QStringLiteral("SELECT seq, tbl, row_id FROM sync_log WHERE seq > ? ORDER BY seq LIMIT ?"),
                {after, static_cast<int64_t>(limit)});
    QSet<QString> seen;
    for (const auto& e : entries) {
        const QString table = e.text(QStringLiteral("tbl"));
        const QString rowId = e.text(QStringLiteral("row_id"));
        const QString mark = table + QLatin1Char('/') + rowId;
        if (seen.contains(mark)) continue;
        seen.insert(mark);

        std::optional<db::ResultRow> row;
        if (table == QLatin1String("settings")) {
            if (isSharedSetting(rowId))
                row = s.queryOne(QStringLiteral("SELECT * FROM settings WHERE key = ?"), {rowId});
        } else if (l._tables.contains(table)) {
            // The name is one of ours (it matched a declared table), never the log's text as such.
            const db::TableSpec* spec = l._tables.value(table);
            row = s.queryOne(QStringLiteral("SELECT * FROM ") + quoteIdent(spec->name) + QStringLiteral(" WHERE id = ?"),
                             {rowId});
        }
        if (row) batch.rows.push_back(RowRecord{table, std::move(*row)});
    }
    if (!entries.empty()) batch.cursor = entries.back().integer(QStringLiteral("seq"));
    // Counted before de-duplication and filtering: a full read means the log may hold more.
    batch.more = static_cast<int64_t>(entries.size()) == limit;
    return batch;
}

}  // namespace

namespace detail {

void ensureSetupIn(db::Session& s, const SyncService::Lookup& l) {
    // One transaction: a file never keeps triggers without its seeded log. Were they apart, a
    // write between the two would make the log non-empty and the existing rows would never be seeded.
    s.transaction([&l](db::Session& s) {
        s.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS sync_log "
                                 "(seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, row_id TEXT NOT NULL)"));
        s.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS sync_state (k TEXT PRIMARY KEY)"));
        for (const db::TableSpec* t : l.replicated) {
            s.execute(triggerSql(t->name, "i", "INSERT", "id"));
            s.execute(triggerSql(t->name, "u", "UPDATE", "id"));
        }
        s.execute(triggerSql(QStringLiteral("settings"), "i", "INSERT", "key"));
        s.execute(triggerSql(QStringLiteral("settings"), "u", "UPDATE", "key"));

        if (s.queryOne(QStringLiteral("SELECT 1 FROM sync_log LIMIT 1"))) return;
        logEveryRowIn(s, l);
    });
}

void logEveryRowIn(db::Session& s, const SyncService::Lookup& l) {
    for (const db::TableSpec* t : l.replicated) {
        // rowid breaks ties of one second, so the seeded order is the same on every run.
        s.execute(QStringLiteral("INSERT INTO sync_log(tbl, row_id) SELECT %1, id FROM %2 ORDER BY created_at, rowid")
                      .arg(sqlLiteral(t->name), quoteIdent(t->name)));
    }
    s.execute(QStringLiteral("INSERT INTO sync_log(tbl, row_id) SELECT 'settings', key FROM settings"));
}

SyncBatch changesSinceIn(db::Session& s, const SyncService::Lookup& l, int64_t after, int limit) {
    // One transaction around the reads: the batch is one consistent picture of the store, and the
    // file is locked once instead of once per row read.
    return s.transaction([&](db::Session& s) { return readChanges(s, l, after, limit); });
}

int64_t integerSetting(db::Session& s, const QString& key, int64_t fallback) {
    const std::optional<QString> text = s.setting(key);
    bool ok = false;
    const qlonglong n = text ? text->toLongLong(&ok) : 0;
    return ok ? n : fallback;
}

}  // namespace detail

SyncService::SyncService(db::AppDatabase& db) : db_(db), lookup_(buildLookup()) {}

QFuture<void> SyncService::ensureSetup() {
    return db_.run([l = lookup_](db::Session& s) { detail::ensureSetupIn(s, *l); });
}

QFuture<SyncBatch> SyncService::changesSince(int64_t after, int limit) {
    return db_.run([l = lookup_, after, limit](db::Session& s) { return detail::changesSinceIn(s, *l, after, limit); });
}

}  // namespace vantrel::sync
