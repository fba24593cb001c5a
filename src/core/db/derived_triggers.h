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

DerivedTrigger derivedTrigger(const char* name, const QString& head, const QString& body);

void createTriggers(Session& s, const std::vector<DerivedTrigger>& triggers);
void dropTriggers(Session& s, const std::vector<DerivedTrigger>& triggers);
QStringList triggerNames(const std::vector<DerivedTrigger>& triggers);

}  // namespace vantrel::db
