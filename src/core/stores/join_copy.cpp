#include "core/stores/join_copy.h"

#include "core/db/app_database.h"
#include "core/storage/storage_fault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <QCoreApplication>
#include <QSet>

#include <cerrno>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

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

// Whether a live process holds the lock file's OS lock. Every holder of a QLockFile keeps one on
// the file for as long as it holds it (Qt takes it right after making the file, before writing
// who holds it), and the system lets it go when the process ends, however it ends: so a lock
// whose file names its owner and that nobody holds is left by a program that is gone, whatever
// process id it names (one the system has since given to this very program, or to another).
enum class OsLock { Held, Free, Unknown };

OsLock osLockOf(const QString& path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? OsLock::Free : OsLock::Unknown;
    const int taken = ::flock(fd, LOCK_SH | LOCK_NB);
    const int error = errno;
    ::close(fd);  // lets go of the look at once
    if (taken == 0) return OsLock::Free;
    return error == EWOULDBLOCK ? OsLock::Held : OsLock::Unknown;
#else
    Q_UNUSED(path);
    return OsLock::Unknown;  // Qt's own check of the process it names is all there is
#endif
}

// Who a lock file names, as QLockFile writes it: process id, program, host name, machine id, boot id.
struct LockOwner {
    bool readable = false;  // false: empty or cut short
    qint64 pid = 0;
    QString host;
    QByteArray machine;

    // This machine's own: the same host name and, where both are known, the same machine id
    // (a reinstalled PC, or another one, may carry the same name).
    bool onThisMachine() const {
        if (!readable || !(host.isEmpty() || host == QSysInfo::machineHostName())) return false;
        const QByteArray ours = QSysInfo::machineUniqueId();
        return machine.isEmpty() || ours.isEmpty() || machine == ours;
    }
};

LockOwner lockOwnerOf(const QString& path) {
    LockOwner owner;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return owner;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    owner.pid = lines.value(0).toLongLong(&ok);
    owner.readable = ok && owner.pid > 0 && lines.size() >= 3;
    owner.host = QString::fromUtf8(lines.value(2));
    owner.machine = lines.value(3).trimmed();
    return owner;
}

// The join locks this run holds (their absolute paths): where the system gives no OS lock to look
// at, a lock naming this process's id and not among them was left by an earlier run of the same id.
QSet<QString>& locksOfThisRun() {
    static QSet<QString> held;
    return held;
}
std::mutex& locksOfThisRunMutex() {
    static std::mutex m;
    return m;
}
bool heldByThisRun(const QString& path) {
    const std::lock_guard guard(locksOfThisRunMutex());
    return locksOfThisRun().contains(QFileInfo(path).absoluteFilePath());
}

// Takes `lock` without waiting. It stays with its holder only while that is a live process:
// - Qt takes over a lock whose program it knows is gone;
// - a lock of this machine that no live process holds is taken at once (its program is gone,
//   though the system gave its process id to a running program since, this one included);
// - a lock whose holder cannot be looked for from here (empty or cut short, or of another machine:
//   a folder copied from another PC, a share another PC joins in) is taken once it has not been
//   refreshed for JoinCopyFolder::kUncheckedLockLifeMs and no process here holds it.
// When it is not taken, `holder` says who keeps it (for the log).
bool takeLock(QLockFile& lock, const QString& path, QString* holder = nullptr) {
    if (lock.tryLock(0)) return true;
    if (lock.error() != QLockFile::LockFailedError) return false;
    const auto keptBy = [holder](const QString& who) {
        if (holder) *holder = who;
        return false;
    };
    const OsLock os = osLockOf(path);
    const LockOwner owner = lockOwnerOf(path);
    if (os == OsLock::Held)
        return keptBy(owner.readable ? QStringLiteral("a running program holds it (it names process %1 on %2)")
                                           .arg(QString::number(owner.pid), owner.host)
                                     : QStringLiteral("a running program holds it"));
    if (owner.onThisMachine()) {
        const bool earlierRun = owner.pid == QCoreApplication::applicationPid() && !heldByThisRun(path);
        if (os == OsLock::Unknown && !earlierRun)
            return keptBy(QStringLiteral("the running process %1 of this PC holds it").arg(owner.pid));
    } else {
        const QDateTime touched = QFileInfo(path).lastModified();
        if (!touched.isValid()) return keptBy(QStringLiteral("its time cannot be read"));
        const qint64 age = touched.msecsTo(QDateTime::currentDateTimeUtc());
        if (age >= 0 && age < JoinCopyFolder::kUncheckedLockLifeMs)  // a clock set back counts as old
            return keptBy(owner.readable
                              ? QStringLiteral("a join of the machine %1 refreshed it %2 s ago").arg(owner.host).arg(age / 1000)
                              : QStringLiteral("a lock whose holder cannot be read was refreshed %1 s ago").arg(age / 1000));
    }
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
    const QString lockPath = QDir(path_).filePath(kLockName);
    QString holder;
    if (!takeLock(*lock_, lockPath, &holder)) {
        const bool held = lock_->error() == QLockFile::LockFailedError;
        throw FileFaultException(path_, held ? StorageFault::InUse : StorageFault::NotAllowed,
                                 held ? QStringLiteral("the join's lock in %1 is kept: %2").arg(path_, holder)
                                      : QStringLiteral("the folder %1 cannot be locked").arg(path_));
    }
    {
        const std::lock_guard guard(locksOfThisRunMutex());
        locksOfThisRun().insert(QFileInfo(lockPath).absoluteFilePath());
    }
    removeCopy(path_, storeId_);  // one a program that died left here: the copy starts afresh
}

JoinCopyFolder::~JoinCopyFolder() {
    const QString lockPath = QFileInfo(QDir(path_).filePath(kLockName)).absoluteFilePath();
    removeFolder(path_, storeId_, std::move(lock_));
    const std::lock_guard guard(locksOfThisRunMutex());
    locksOfThisRun().remove(lockPath);
}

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
