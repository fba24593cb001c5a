#include "core/stores/join_copy.h"

#include "core/db/app_database.h"
#include "core/storage/storage_fault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>

namespace vantrel {
namespace {

const QString kSuffix = QStringLiteral(".joining");
const QString kLockName = QStringLiteral("join.lock");

// The files of the copy a join makes: the store file and SQLite's companions of it.
QStringList copyNames(const QString& storeId) {
    const QString store = storeId + QStringLiteral(".sqlite");
    return {store, store + QStringLiteral("-wal"), store + QStringLiteral("-shm"), store + QStringLiteral("-journal")};
}

// The store id a folder name is the join copy of, or the empty text.
QString storeIdOf(const QString& folderName) {
    if (!folderName.endsWith(kSuffix)) return {};
    const QString id = folderName.chopped(kSuffix.size());
    return db::AppDatabase::isValidStoreId(id) ? id : QString();
}

// A real folder, not a link to one elsewhere.
bool isRealFolder(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir() && !info.isSymLink();
}

// The lock of a join folder, not taken yet: held as long as its program runs, however long a join
// takes (a running join keeps it fresh, JoinCopyFolder::keepFresh).
std::unique_ptr<QLockFile> lockOf(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    lock->setStaleLockTime(0);
    return lock;
}

// Whether the program a lock names can be looked for here: a lock of this machine names a process
// that is running or not. One that cannot be read (empty, cut short) or that names another machine
// (a folder copied from another PC, a share another PC joins in) tells nothing of the kind.
bool ownerCanBeChecked(const QLockFile& lock) {
    qint64 pid = 0;
    QString host, app;
    if (!lock.getLockInfo(&pid, &host, &app)) return false;
    return host.isEmpty() || host == QSysInfo::machineHostName();
}

// Takes `lock` without waiting. Only a running program (this one or another) keeps it: Qt takes
// over a lock whose program it knows is gone, and a lock whose owner cannot be checked from here is
// taken once it has not been refreshed for JoinCopyFolder::kUncheckedLockLifeMs, unless a program of
// this machine still holds it open.
bool takeLock(QLockFile& lock, const QString& path) {
    if (lock.tryLock(0)) return true;
    if (lock.error() != QLockFile::LockFailedError || ownerCanBeChecked(lock)) return false;
    const QDateTime touched = QFileInfo(path).lastModified();
    if (!touched.isValid()) return false;
    const qint64 age = touched.msecsTo(QDateTime::currentDateTimeUtc());
    if (age >= 0 && age < JoinCopyFolder::kUncheckedLockLifeMs) return false;  // a clock set back counts as old
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

// Takes away the copy in `folder` (regular files only, never a link).
void removeCopy(const QString& folder, const QString& storeId) {
    const QDir dir(folder);
    for (const QString& name : copyNames(storeId)) {
        const QFileInfo file(dir.filePath(name));
        if (!file.isSymLink() && file.isFile()) QFile::remove(file.filePath());
    }
}

// Takes away the copy, then the lock (unlocking removes its file), then the folder when nothing
// else is left in it. True when the folder is gone.
bool removeFolder(const QString& folder, const QString& storeId, std::unique_ptr<QLockFile> lock) {
    removeCopy(folder, storeId);
    lock.reset();
    return QDir().rmdir(folder);
}

}  // namespace

JoinCopyFolder::JoinCopyFolder(const QString& storesFolder, const QString& storeId)
    : path_(QDir(storesFolder).filePath(folderName(storeId))), storeId_(storeId) {
    const QFileInfo info(path_);
    if (info.exists() && !isRealFolder(path_))
        throw FileFaultException(path_, StorageFault::NotAllowed,
                                 QStringLiteral("%1 is in the way of a join's copy: not a folder").arg(path_));
    errno = 0;
    if (!QDir().mkpath(path_)) {
        const int error = errno;
        throw FileFaultException(path_, storageFaultOfErrno(error),
                                 QStringLiteral("the folder %1 cannot be made: %2").arg(path_, qt_error_string(error)));
    }
    lock_ = lockOf(path_);
    if (!takeLock(*lock_, QDir(path_).filePath(kLockName))) {
        const bool held = lock_->error() == QLockFile::LockFailedError;
        throw FileFaultException(path_, held ? StorageFault::InUse : StorageFault::NotAllowed,
                                 held ? QStringLiteral("another running program joins in %1").arg(path_)
                                      : QStringLiteral("the folder %1 cannot be locked").arg(path_));
    }
    removeCopy(path_, storeId_);  // one a program that died left here: the copy starts afresh
}

JoinCopyFolder::~JoinCopyFolder() { removeFolder(path_, storeId_, std::move(lock_)); }

void JoinCopyFolder::keepFresh() const {
    QFile lock(QDir(path_).filePath(kLockName));
    if (lock.open(QIODevice::ReadOnly)) lock.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

QString JoinCopyFolder::storeFile() const { return QDir(path_).filePath(storeId_ + QStringLiteral(".sqlite")); }

QString JoinCopyFolder::folderName(const QString& storeId) { return storeId + kSuffix; }

QStringList removeLeftJoinCopies(const QString& storesFolder) {
    QStringList removed;
    if (storesFolder.isEmpty()) return removed;
    const QDir stores(storesFolder);
    // Links are not listed: a link named like a join copy leads somewhere no join made.
    for (const QString& name : stores.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
        const QString storeId = storeIdOf(name);
        if (storeId.isEmpty()) continue;
        const QString folder = stores.filePath(name);
        if (!isRealFolder(folder)) continue;
        std::unique_ptr<QLockFile> lock = lockOf(folder);
        // A running join holds it (or it cannot be locked: left alone).
        if (!takeLock(*lock, QDir(folder).filePath(kLockName))) continue;
        if (removeFolder(folder, storeId, std::move(lock))) removed << folder;
    }
    return removed;
}

}  // namespace vantrel
