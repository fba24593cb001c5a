/*
 * Puts trigger SQL together from the callers' text fragments and runs it through the session, or
 * drops the triggers by name.
 */
#include "core/db/derived_triggers.h"

#include "core/db/session.h"

namespace vantrel::db {

// `body` must end with a semicolon, as END is put straight after it: "DELETE FROM t; " gives
// "BEGIN DELETE FROM t; END".
DerivedTrigger derivedTrigger(const QString& name, const QString& head, const QString& body) {
    return {name, QStringLiteral("CREATE TRIGGER ") + name + QLatin1Char(' ') + head + QStringLiteral(" BEGIN ") + body +
                      QStringLiteral("END")};
}

QString oneOf(const QString& expr, const QStringList& values, bool inTrigger) {
    if (!inTrigger) return expr + QStringLiteral(" IN (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    // For k with 'a' and 'b' this gives (k = 'a' OR k = 'b'); the brackets keep an AND beside it
    // from splitting the OR. `values` must not be empty here.
    QStringList terms;
    for (const QString& v : values) terms << expr + QStringLiteral(" = ") + v;
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// `removed` may name only OLD and `added` only NEW, as each also serves a trigger that has just
// that row.
void addRowTriggers(std::vector<DerivedTrigger>& out, const QString& name, const QString& table,
                    const QString& changed, const QString& removed, const QString& added) {
    out.push_back(derivedTrigger(name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, added));
    out.push_back(derivedTrigger(name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, removed));
    out.push_back(derivedTrigger(name + QStringLiteral("_update"),
                                 QStringLiteral("AFTER UPDATE ON ") + table + QStringLiteral(" WHEN ") + changed,
                                 removed + added));
}

void createTriggers(Session& s, const std::vector<DerivedTrigger>& triggers) {
    for (const DerivedTrigger& t : triggers) s.execute(t.sql);
}

void dropTriggers(Session& s, const std::vector<DerivedTrigger>& triggers) {
    // IF EXISTS lets a partly made set be dropped too.
    for (const DerivedTrigger& t : triggers) s.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + t.name);
}

QStringList triggerNames(const std::vector<DerivedTrigger>& triggers) {
    QStringList out;
    for (const DerivedTrigger& t : triggers) out << t.name;
    return out;
}

}  // namespace vantrel::db
