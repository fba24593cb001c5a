#include "core/db/stored_bound_guard.h"

#include "core/db/session.h"
#include "core/db/stored_amounts.h"
#include "core/db/table_sql.h"
#include "core/money/stored_bound.h"

#include <QHash>
#include <QMap>
#include <QStringList>

namespace vantrel::db {
namespace {

const QString kTriggerPrefix = QStringLiteral("stored_bound_");
// The refusal's message: this text, then "<table>.<column>". Our own names only, never data.
const QString kRefusal = QStringLiteral("beyond the stored bound: ");

// One trigger per table and kind of write: a plain test of every measured column while nothing is
// wrong (nearly always), and the refusal naming the first column at fault.
QMap<QString, QString> guardTriggers() {
    QMap<QString, QString> out;
    for (const auto& [table, columns] : measuredTables()) {
        QStringList inserted, updated, raisedOnInsert, raisedOnUpdate, names;
        for (const QString& column : columns) {
            const QString n = QStringLiteral("NEW.") + quoteIdent(column);
            const QString bad = storedValueRefusedSql(n);
            // An update that leaves an old value as it was is not refused for it: a row from
            // before stays editable, and "Check the data" names it.
            const QString badChange = QStringLiteral("(%1 AND %2 IS NOT OLD.%3)").arg(bad, n, quoteIdent(column));
            const QString raise = QStringLiteral("SELECT RAISE(ABORT, '%1%2.%3') WHERE ").arg(kRefusal, table, column);
            inserted << bad;
            updated << badChange;
            raisedOnInsert << raise + bad + QStringLiteral("; ");
            raisedOnUpdate << raise + badChange + QStringLiteral("; ");
            names << quoteIdent(column);
        }
        const QString name = kTriggerPrefix + table;
        out.insert(name + QStringLiteral("_insert"),
                   QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 WHEN %3 BEGIN %4END")
                       .arg(name, quoteIdent(table), inserted.join(QStringLiteral(" OR ")), raisedOnInsert.join(QString())));
        out.insert(name + QStringLiteral("_update"),
                   QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5END")
                       .arg(name, names.join(QStringLiteral(", ")), quoteIdent(table), updated.join(QStringLiteral(" OR ")),
                            raisedOnUpdate.join(QString())));
    }
    return out;
}

const QMap<QString, QString>& wantedTriggers() {
    static const QMap<QString, QString> wanted = guardTriggers();
    return wanted;
}

}  // namespace

QString storedValueRefusedSql(const QString& expr) {
    const QString b = QString::number(kMaxStoredMagnitude);
    return QStringLiteral("(%1 NOT BETWEEN -%2 AND %2 OR typeof(%1) = 'real')").arg(expr, b);
}

QStringList storedBoundGuardTriggers() { return wantedTriggers().keys(); }

void ensureStoredBoundGuard(Session& s) {
    const QMap<QString, QString>& wanted = wantedTriggers();
    QHash<QString, QString> present;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                                     "substr(name, 1, ?) = ?"),
                                      {static_cast<int64_t>(kTriggerPrefix.size()), kTriggerPrefix}))
        present.insert(r.text(QStringLiteral("name")), r.text(QStringLiteral("sql")));
    for (auto it = present.cbegin(); it != present.cend(); ++it)
        if (wanted.value(it.key()) != it.value()) s.execute(QStringLiteral("DROP TRIGGER ") + quoteIdent(it.key()));
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (present.value(it.key()) != it.value()) s.execute(it.value());
}

bool storedBoundRefusalPlace(const QString& message, QString& table, QString& column) {
    if (!message.startsWith(kRefusal)) return false;
    const QString place = message.mid(kRefusal.size());
    const qsizetype dot = place.indexOf(QLatin1Char('.'));
    if (dot <= 0) return false;
    table = place.left(dot);
    column = place.mid(dot + 1);
    return measureOf(table, column) != Measure::None;
}

}  // namespace vantrel::db
