#pragma once
// Brings a store file to the current schema: creation of a new file, the upgrade ladder
// of older ones, and what runs at every opening.

namespace vantrel::db {

class Session;

inline constexpr int kSchemaVersion = 12;

// Runs once per database object, before its first statement. Throws on failure,
// leaving the file at the version it recorded.
void setUpSchema(Session& session);

}  // namespace vantrel::db
