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

// The three triggers that keep a sum in step with one table's rows: `<name>_insert` adds the new
// row, `<name>_delete` takes the old one away, and `<name>_update`, when `changed` holds, does both.
void addRowTriggers(std::vector<DerivedTrigger>& out, const QString& name, const QString& table,
                    const QString& changed, const QString& removed, const QString& added);

void createTriggers(Session& s, const std::vector<DerivedTrigger>& triggers);
void dropTriggers(Session& s, const std::vector<DerivedTrigger>& triggers);
QStringList triggerNames(const std::vector<DerivedTrigger>& triggers);

}  // namespace vantrel::db
