#pragma once
// Brings a store file to the current schema: creation of a new file, the upgrade ladder
// of older ones, and what runs at every opening.

#include <QStringList>

namespace vantrel::db {

class Session;

inline constexpr int kSchemaVersion = 12;

// Runs once per database object, before its first statement. Throws on failure,
// leaving the file at the version it recorded.
void setUpSchema(Session& session);

// The indexes our queries need, made (IF NOT EXISTS) at every opening of a file at the current
// version, inside the set-up transaction. An index changes no row, no backup and nothing a peer
// sees, so it does not change the schema version; the list only grows. It starts with the
// indexes a new file gets at creation, which an upgraded file may lack.
const QStringList& queryIndexes();

}  // namespace vantrel::db
