#pragma once
// The triggers that keep the store's derived sums in step with its rows: made, dropped and listed
// the same way by every kind of sum.

#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::db {

class Session;

struct DerivedTrigger {
    QString name;
    QString sql;  // CREATE TRIGGER <name> <head> BEGIN <body> END
};

DerivedTrigger derivedTrigger(const QString& name, const QString& head, const QString& body);

// `expr` equal to one of `values` (quoted SQL literals of our own). In a trigger's body, as
// equalities joined by OR, never as `expr IN (…)`: SQLite answers a constant IN list of three or
// more values from a temporary b-tree that it builds each time a trigger runs the statement, and
// that b-tree's page cache cost a sale a few milliseconds per row written. Elsewhere (a rebuild's
// one pass, a read) as the IN list, which the planner handles best there.
QString oneOf(const QString& expr, const QStringList& values, bool inTrigger);

// The three triggers that keep a sum in step with one table's rows: `<name>_insert` adds the new
// row, `<name>_delete` takes the old one away, and `<name>_update`, when `changed` holds, does both.
void addRowTriggers(std::vector<DerivedTrigger>& out, const QString& name, const QString& table,
                    const QString& changed, const QString& removed, const QString& added);

void createTriggers(Session& s, const std::vector<DerivedTrigger>& triggers);
void dropTriggers(Session& s, const std::vector<DerivedTrigger>& triggers);
QStringList triggerNames(const std::vector<DerivedTrigger>& triggers);

}  // namespace vantrel::db
