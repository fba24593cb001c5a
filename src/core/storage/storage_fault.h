#pragma once
// Why the store or a file could not be written or read, as one of the few causes a user can act
// on. One cause whatever told it (SQLite's result code, the system's error number, a failed
// allocation), so that every screen names it alike and in the user's language
// (l10n/storage_fault_texts.h), never in the English of SQLite or of the system.

#include <QString>

#include <exception>
#include <stdexcept>

namespace vantrel {

enum class StorageFault {
    Unknown,      // none of those below, or nothing told
    DiskFull,     // no room left on the disk (or in the user's share of it)
    NotAllowed,   // no permission, or a read-only disk or file
    InUse,        // locked or busy: another program holds the file
    Damaged,      // the disk or the file cannot be read, or the file is damaged
    OutOfMemory,  // not enough memory
};

// The cause of an SQLite result code, primary or extended.
StorageFault storageFaultOfSqlite(int resultCode);
// The cause of a system error number (errno).
StorageFault storageFaultOfErrno(int error);

// A file (or folder) that could not be made, written, read or taken away: its path and cause;
// `message` (what()) says it in English with the system's own words, for the log.
class FileFaultException : public std::runtime_error {
public:
    FileFaultException(QString path, StorageFault fault, const QString& message);
    const QString& path() const { return path_; }
    StorageFault fault() const { return fault_; }

private:
    QString path_;
    StorageFault fault_;
};

// The cause of a failure: that of the SQLite error (db::SqliteException), the file fault
// (FileFaultException and those made from it) or the failed allocation it is; Unknown for any
// other and for none.
StorageFault storageFaultOf(const std::exception_ptr& error);

}  // namespace vantrel
