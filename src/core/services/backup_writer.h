#pragma once
// Writing the plain backup of a store, row by row, straight from each statement into one output:
// no table is ever held whole in memory.

#include <QByteArray>
#include <QString>

#include <functional>

namespace vantrel::db {
class Session;
}
namespace vantrel::json {
class OrderedJsonWriter;
}

namespace vantrel::backup {

// Whether an export first makes sure that its restore would take every value back.
enum class StoredValues {
    Checked,     // a value a restore would refuse stops the export (BackupDataException)
    AsTheyAre,   // every value written as stored: the copy kept before a restore, which must
                 // keep the data about to be replaced whatever it holds
};

// Writes the backup of the store `s` is open on: "format", "schema", "exported_at" (the
// database clock, UTC), "company" (setting company_name or null) and "tables", the 29 store
// tables in store order with every row as stored (soft-deleted rows included, columns as the
// file has them). All tables are read in one transaction (a savepoint inside the caller's), so
// the file is one consistent snapshot. Throws BackupFileException (naming `path`) as soon as the
// writer's device refuses a write. `proceed`, when given, is asked now and then; once it says no
// the writing stops with StateException, so that work found useless meanwhile ends early.
// Checked, a value of a store column that backup::refusal refuses stops the writing with
// BackupDataException naming its place.
void writeBackup(db::Session& s, json::OrderedJsonWriter& out, const QString& path = {},
                 const std::function<bool()>& proceed = {}, StoredValues values = StoredValues::Checked);

// The same into memory, the buffer grown by doubling (growing a QByteArray a few kilobytes at a
// time costs several times more on a file of hundreds of megabytes).
QByteArray backupBytes(db::Session& s);

}  // namespace vantrel::backup
