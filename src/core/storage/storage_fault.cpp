#include "core/storage/storage_fault.h"

#include "core/db/db_errors.h"

#include <sqlite3.h>

#include <cerrno>
#include <new>

namespace vantrel {

StorageFault storageFaultOfSqlite(int resultCode) {
    // Extended codes that say more than their primary one.
    switch (resultCode) {
    case SQLITE_IOERR_NOMEM: return StorageFault::OutOfMemory;
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_CHECKRESERVEDLOCK: return StorageFault::InUse;
    case SQLITE_IOERR_ACCESS: return StorageFault::NotAllowed;
    case SQLITE_CANTOPEN_ISDIR: return StorageFault::NotAllowed;
    default: break;
    }
    switch (resultCode & 0xff) {
    case SQLITE_FULL: return StorageFault::DiskFull;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return StorageFault::NotAllowed;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StorageFault::InUse;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return StorageFault::Damaged;
    // A file that cannot be opened: most often one this user may not read or write (a folder or a
    // file of another user, a read-only place to make its journal in); the nearest cause the user
    // can act on, when the system told no other.
    case SQLITE_CANTOPEN: return StorageFault::NotAllowed;
    case SQLITE_NOMEM: return StorageFault::OutOfMemory;
    default: return StorageFault::Unknown;
    }
}

StorageFault storageFaultOfErrno(int error) {
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return StorageFault::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return StorageFault::NotAllowed;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return StorageFault::InUse;
    case EIO: return StorageFault::Damaged;
    case ENOMEM: return StorageFault::OutOfMemory;
    default: return StorageFault::Unknown;
    }
}

FileFaultException::FileFaultException(QString path, StorageFault fault, const QString& message)
    : std::runtime_error(message.toStdString()), path_(std::move(path)), fault_(fault) {}

StorageFault storageFaultOf(const std::exception_ptr& error) {
    if (!error) return StorageFault::Unknown;
    try {
        std::rethrow_exception(error);
    } catch (const db::SqliteException& e) {
        const StorageFault fault = storageFaultOfSqlite(e.extendedCode());
        // "Unable to open database file", or an I/O error SQLite says no more of: the system's
        // number says why (no room, no permission), when it told one.
        if (e.primaryCode() == SQLITE_CANTOPEN || (e.primaryCode() == SQLITE_IOERR && fault == StorageFault::Damaged)) {
            const StorageFault said = storageFaultOfErrno(e.systemErrno());
            if (said != StorageFault::Unknown) return said;
        }
        return fault;
    } catch (const FileFaultException& e) {
        return e.fault();
    } catch (const std::bad_alloc&) {
        return StorageFault::OutOfMemory;
    } catch (...) {
    }
    return StorageFault::Unknown;
}

}  // namespace vantrel
