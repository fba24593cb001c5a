#include "core/db/derived_triggers.h"

#include "core/db/session.h"

namespace vantrel::db {

DerivedTrigger derivedTrigger(const char* name, const QString& head, const QString& body) {
    return {QString::fromLatin1(name), QStringLiteral("CREATE TRIGGER ") + QLatin1String(name) + QLatin1Char(' ') +
                                           head + QStringLiteral(" BEGIN ") + body + QStringLiteral("END")};
}

void createTriggers(Session& s, const std::vector<DerivedTrigger>& triggers) {
    for (const DerivedTrigger& t : triggers) s.execute(t.sql);
}

void dropTriggers(Session& s, const std::vector<DerivedTrigger>& triggers) {
    for (const DerivedTrigger& t : triggers) s.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + t.name);
}

QStringList triggerNames(const std::vector<DerivedTrigger>& triggers) {
    QStringList out;
    for (const DerivedTrigger& t : triggers) out << t.name;
    return out;
}

}  // namespace vantrel::db
