// Applying received row records: one upsert per record, the later `updated_at` winning, in one
// transaction whose references are checked at commit.
#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/number_counters.h"
#include "core/db/stored_amounts.h"
#include "core/db/table_sql.h"
#include "core/sync/sync_internal.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_steps.h"
#include "core/sync/sync_tables.h"

#include <QJsonValue>
#include <QLoggingCategory>
#include <QFuture>

#include <sqlite3.h>

#include <optional>
#include <set>

namespace vantrel::sync {
namespace {

Q_LOGGING_CATEGORY(lcSyncApply, "vantrel.sync.apply")

using db::quoteIdent;

// One record turned into what its upsert binds. Names from the network only select among our
// declared columns; they never reach the SQL text.
struct PreparedRow {
    const db::TableSpec* spec = nullptr;
    QString conflict;         // "id", or "key" for settings
    QString keyText;          // the conflict column's value, as the store keeps it
    std::vector<int> columns;  // declared column indexes present in the record, in declared order
    std::vector<db::SqlValue> values;
};

// Integers (and whole-valued numbers) bind as integers, texts as texts, null as NULL. The store
// holds no other kind, so any other value makes the record unusable.
std::optional<db::SqlValue> bindable(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Null:
        return db::SqlValue{};
    case QJsonValue::String:
        return db::SqlValue{v.toString()};
    case QJsonValue::Double: {
        // Two different fallbacks agree only when the number converted: it is whole and fits.
        const qint64 a = v.toInteger(0);
        const qint64 b = v.toInteger(1);
        if (a != b) return std::nullopt;
        return db::SqlValue{static_cast<int64_t>(a)};
    }
    default:
        return std::nullopt;
    }
}

std::optional<PreparedRow> prepareRecord(const QJsonValue& record, const SyncService::Lookup& l) {
    if (!record.isObject()) return std::nullopt;
    const QJsonObject o = record.toObject();
    const QJsonValue t = o.value(QLatin1String("t"));
    const QJsonValue rv = o.value(QLatin1String("r"));
    if (!t.isString() || !rv.isObject()) return std::nullopt;
    const QString table = t.toString();
    const QJsonObject r = rv.toObject();

    if (!l._columns.contains(table)) return std::nullopt;  // no such table here
    PreparedRow p;
    if (table == QLatin1String("settings")) {
        const QJsonValue key = r.value(QLatin1String("key"));
        if (!key.isString() || !isSharedSetting(key.toString())) return std::nullopt;
        p.conflict = QStringLiteral("key");
    } else if (l._tables.contains(table)) {
        p.conflict = QStringLiteral("id");
    } else {
        return std::nullopt;  // a table that stays on each PC (sequences)
    }
    p.spec = l.specs.value(table);

    // Without a usable updated_at the later-wins test would see NULL and quietly do nothing.
    const auto updatedAt = bindable(r.value(QLatin1String("updated_at")));
    if (!updatedAt || !std::holds_alternative<int64_t>(*updatedAt)) return std::nullopt;

    for (int i = 0; i < static_cast<int>(p.spec->columns.size()); ++i) {
        const db::ColumnSpec& column = p.spec->columns[static_cast<size_t>(i)];
        const QString& name = column.sqlName;
        const auto it = r.constFind(name);
        if (it == r.constEnd()) continue;  // keeps its stored value, or takes its default
        auto value = bindable(*it);
        // An amount or a quantity beyond what the program keeps, or not a whole number at all (a
        // text such as "12x", a fraction: a peer of another make, a damaged store): the row is
        // refused like any unusable one, its place in the log. Sums would count a text as a number.
        const char* why = nullptr;
        if (db::measureOf(*p.spec, column) != db::Measure::None) {
            if (!value || std::holds_alternative<QString>(*value))
                why = "holds a value that is not a whole number";
            else if (const auto* whole = std::get_if<int64_t>(&*value))
                why = db::storedBoundRefusal(*p.spec, column, *whole);
        }
        if (why) {
            qCWarning(lcSyncApply).noquote()
                << QStringLiteral("a received row is refused: table \"%1\", row (%2 \"%3\"), column \"%4\" %5")
                       .arg(table, p.conflict, db::sqlValueText(bindable(r.value(p.conflict)).value_or(db::SqlValue{})),
                            name, QLatin1String(why));
            return std::nullopt;
        }
        if (!value) return std::nullopt;
        if (name == p.conflict) {
            if (db::isNull(*value)) return std::nullopt;
            p.keyText = db::sqlValueText(*value);
        }
        p.columns.push_back(i);
        p.values.push_back(std::move(*value));
    }
    if (p.keyText.isNull()) return std::nullopt;  // no row to name
    return p;
}

// INSERT … ON CONFLICT(key) DO UPDATE SET … WHERE the incoming row wins: a later updated_at, or on
// an equal one the higher of the two rows compared column by column in declared order, each value
// in its SQL literal text. Equal times thus settle the same way on every PC whichever row it held,
// and a row identical to the stored one writes nothing (and is not logged again).
QString upsertSql(const PreparedRow& p) {
    const QString table = quoteIdent(p.spec->name);
    QStringList names, marks, sets, incoming, stored;
    for (int i : p.columns) {
        const QString c = quoteIdent(p.spec->columns[static_cast<size_t>(i)].sqlName);
        names << c;
        marks << QStringLiteral("?");
        if (p.spec->columns[static_cast<size_t>(i)].sqlName == p.conflict) continue;
        sets << c + QStringLiteral(" = excluded.") + c;
        incoming << QStringLiteral("quote(excluded.") + c + QLatin1Char(')');
        stored << QStringLiteral("quote(") + table + QLatin1Char('.') + c + QLatin1Char(')');
    }
    const QString updatedAt = QStringLiteral("\"updated_at\"");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT(") +
           quoteIdent(p.conflict) + QStringLiteral(") DO UPDATE SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE excluded.") + updatedAt + QStringLiteral(" > ") + table + QLatin1Char('.') +
           updatedAt + QStringLiteral(" OR (excluded.") + updatedAt + QStringLiteral(" = ") + table +
           QLatin1Char('.') + updatedAt + QStringLiteral(" AND (") + incoming.join(QStringLiteral(", ")) +
           QStringLiteral(") > (") + stored.join(QStringLiteral(", ")) + QStringLiteral("))");
}

// Whether the record carried the column (a PC of an earlier version sends none it does not have).
// Whether the record gives the column a value (a record of an earlier version lacks the column).
bool givesColumn(const PreparedRow& p, const QString& column) {
    for (size_t k = 0; k < p.columns.size(); ++k)
        if (p.spec->columns[static_cast<size_t>(p.columns[k])].sqlName == column) return !db::isNull(p.values[k]);
    return false;
}

// Failures that concern one statement only (SQLite undoes just that statement): the record is
// skipped. Anything else (disk full, I/O, interruption) may have ended the transaction, so it
// ends the apply.
bool isRecordFailure(const db::SqliteException& e) {
    switch (e.primaryCode()) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
    case SQLITE_ERROR:
        return true;
    default:
        return false;
    }
}

// Thrown out of an attempt to roll it back: these records are left out of the next one.
struct LeaveOut {
    std::vector<size_t> records;
};

// The written records whose rows still point at a missing parent. For a row written by several
// records of the batch only the last one is named; the loop comes back for earlier ones if needed.
std::vector<size_t> unmetReferences(db::Session& s, const std::vector<std::optional<PreparedRow>>& rows,
                                    const std::vector<size_t>& written) {
    QHash<QString, size_t> lastWriter;
    QSet<QString> tables;
    for (size_t i : written) {
        const PreparedRow& p = *rows[i];
        lastWriter.insert(p.spec->name + QLatin1Char('/') + p.keyText, i);
        tables.insert(p.spec->name);
    }
    std::set<size_t> out;
    for (const QString& name : tables) {
        const QString table = quoteIdent(name);
        for (const auto& v : s.query(QStringLiteral("PRAGMA foreign_key_check(") + table + QLatin1Char(')'))) {
            const auto row = s.queryOne(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE rowid = ?"),
                                        {v.integer(QStringLiteral("rowid"))});
            if (!row) continue;
            const auto it = lastWriter.constFind(name + QLatin1Char('/') + row->text(QStringLiteral("id")));
            if (it != lastWriter.constEnd()) out.insert(*it);
        }
    }
    return {out.begin(), out.end()};
}

}  // namespace

namespace detail {

int applyIn(db::Session& s, const SyncService::Lookup& l, const QJsonArray& records, bool relog) {
    if (records.isEmpty()) return 0;
    std::vector<std::optional<PreparedRow>> rows;
    rows.reserve(static_cast<size_t>(records.size()));
    QHash<QString, QString> sqlByShape;
    std::vector<QString> sql;
    int unusable = 0;
    for (const QJsonValue& record : records) {
        rows.push_back(prepareRecord(record, l));
        if (!rows.back()) {
            ++unusable;
            sql.emplace_back();
            continue;
        }
        QString shape = rows.back()->spec->name;
        for (int i : rows.back()->columns) shape += QChar(static_cast<char16_t>(i + 1));
        auto it = sqlByShape.constFind(shape);
        if (it == sqlByShape.constEnd()) it = sqlByShape.insert(shape, upsertSql(*rows.back()));
        sql.push_back(*it);
    }

    std::vector<bool> leftOut(rows.size(), false);
    int leftOutCount = 0;
    // A first attempt trusts the batch; only when its commit meets an unmet reference is it run
    // again with the check that names the rows at fault (which reads whole tables).
    bool checking = false;
    for (;;) {
        try {
            return s.transaction([&](db::Session& s) {
                s.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
                if (!relog) s.execute(QStringLiteral("INSERT OR IGNORE INTO sync_state(k) VALUES ('applying')"));
                int skipped = unusable + leftOutCount;
                QSet<QString> changed;
                std::vector<size_t> written;
                for (size_t i = 0; i < rows.size(); ++i) {
                    if (!rows[i] || leftOut[i]) continue;
                    try {
                        if (s.execute(sql[i], rows[i]->values) > 0) {
                            changed.insert(rows[i]->spec->name);
                            written.push_back(i);
                        }
                    } catch (const db::SqliteException& e) {
                        if (!isRecordFailure(e)) throw;
                        ++skipped;
                    }
                }
                if (checking) {
                    if (auto bad = unmetReferences(s, rows, written); !bad.empty()) throw LeaveOut{std::move(bad)};
                }
                // Every document of the batch, written or already here (a PC's own rows coming
                // back included): a number another device issued too is found whichever came first.
                QStringList documents, jobs;
                for (size_t i = 0; i < rows.size(); ++i) {
                    if (!rows[i] || leftOut[i]) continue;
                    if (rows[i]->spec->name == QLatin1String("documents")) documents << rows[i]->keyText;
                    else if (rows[i]->spec->name == QLatin1String("jobs")) jobs << rows[i]->keyText;
                }
                // A credit note from a PC of an earlier version names its sale by number only (its
                // row has no sale_id at all), or by none: a PC of schema 14 sends the old credit
                // notes its first links left without a sale (sale_id null) whenever they change or
                // it offers its rows again, and such a row, no newer than ours, writes over the link
                // this PC made. Linked here by id, as an upgraded store links its own, before the
                // shop's rules look at the batch; this version makes no credit note without its sale.
                // A PC of schema 14 or 15 may also send a credit note tied to a sale by its guess
                // (the one sale of its customer, the one walk-in sale with room): looked at again,
                // as an upgraded store's own.
                QStringList olderDocuments, olderLines, linkedDocuments;
                for (size_t i : written) {
                    const PreparedRow& p = *rows[i];
                    if (p.spec->name == QLatin1String("documents")) {
                        (givesColumn(p, QStringLiteral("sale_id")) ? linkedDocuments : olderDocuments) << p.keyText;
                    } else if (p.spec->name == QLatin1String("document_lines") &&
                               !givesColumn(p, QStringLiteral("source_line_id"))) {
                        olderLines << p.keyText;
                    }
                }
                if ((!olderDocuments.isEmpty() || !olderLines.isEmpty() || !linkedDocuments.isEmpty()) &&
                    syncSteps().linkOlderCreditNotes)
                    syncSteps().linkOlderCreditNotes(s, olderDocuments, olderLines, linkedDocuments);
                // The shop's rules look at them after the rows, in this transaction.
                if (!documents.isEmpty() && syncSteps().afterApply) syncSteps().afterApply(s, documents);
                // This PC's counters move past the numbers that arrived in its series.
                db::raiseCountersFor(s, documents, jobs);
                if (!relog) s.execute(QStringLiteral("DELETE FROM sync_state WHERE k = 'applying'"));
                s.announce(QStringList(changed.begin(), changed.end()));
                return skipped;
            });
        } catch (const LeaveOut& drop) {
            // A row whose parent exists on neither side would otherwise fail every batch it is in,
            // and replication would stop for good; it is skipped and the rest commits.
            for (size_t i : drop.records) leftOut[i] = true;
            leftOutCount += static_cast<int>(drop.records.size());
        } catch (const db::SqliteException& e) {
            if (checking || e.extendedCode() != SQLITE_CONSTRAINT_FOREIGNKEY) throw;
            checking = true;
        }
    }
}

}  // namespace detail

QFuture<int> SyncService::apply(QJsonArray rows, bool relog) {
    if (rows.isEmpty()) return QtFuture::makeReadyFuture(0);
    return db_.run(
        [l = lookup_, rows = std::move(rows), relog](db::Session& s) { return detail::applyIn(s, *l, rows, relog); });
}

}  // namespace vantrel::sync
