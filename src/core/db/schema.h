#pragma once
// Brings a store file to the current schema: creation of a new file, the upgrade ladder
// of older ones, and what runs at every opening.

#include <QStringList>

#include <functional>

namespace vantrel::db {

class Session;

inline constexpr int kSchemaVersion = 17;

// Runs once per database object, before its first statement. Throws on failure,
// leaving the file at the version it recorded. `longWorkAhead` is called first when the opening
// has work that grows with the store (an upgrade of an older file, derived sums counted again,
// indexes made), so that whoever waits for the store can say so.
void setUpSchema(Session& session, const std::function<void()>& longWorkAhead = {});

// The indexes our queries need, made (IF NOT EXISTS) at every opening of a file at the current
// version, inside the set-up transaction. An index changes no row, no backup and nothing a peer
// sees, so it does not change the schema version; an index leaves the list only for
// `retiredIndexes`, which drops it from older files. It starts with the
// indexes a new file gets at creation, which an upgraded file may lack.
const QStringList& queryIndexes();

// Indexes of earlier programs that mislead the planner, dropped (IF EXISTS) at the same moment,
// before the query indexes are made.
const QStringList& retiredIndexes();

}  // namespace vantrel::db
