// The lock of a join's copy folder keeps a Connect out only while a live process holds it. Fault: a
// lock naming this PC's host name with another machine id (a Documents folder brought back onto a
// reinstalled PC of the same name), and a lock naming the running program's own process id (a
// restarted program the system gave the dead one's id again), kept every Connect out for good,
// saying another running program joined, though none did.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include "core/storage/storage_fault.h"
#include "core/stores/join_copy.h"
#include "support/test_support.h"

using namespace vantrel;

namespace {

const QString kStore = QStringLiteral("vantrel");

// A lock exactly as this process writes one now: its id, its program, host name, machine id and
// boot id, one a line.
QList<QByteArray> linesOfThisProcess() {
    QTemporaryDir dir;
    QLockFile lock(dir.filePath(QStringLiteral("probe.lock")));
    EXPECT_TRUE(lock.tryLock(0));
    QFile written(dir.filePath(QStringLiteral("probe.lock")));
    EXPECT_TRUE(written.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = written.readAll().split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    EXPECT_GE(lines.size(), 5);
    return lines;
}

// That lock with line `at` (0: process id, 2: host name, 3: machine id) replaced.
QByteArray thisProcessWith(int at, const QByteArray& value) {
    QList<QByteArray> lines = linesOfThisProcess();
    lines[at] = value;
    return lines.join('\n') + '\n';
}

QByteArray thisProcess() { return linesOfThisProcess().join('\n') + '\n'; }

// Whether some process holds the file's OS lock.
bool osLockHeld(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

struct JoinFolder {
    QTemporaryDir stores;
    QString folder() const { return QDir(stores.path()).filePath(JoinCopyFolder::folderName(kStore)); }
    QString lock() const { return QDir(folder()).filePath(QStringLiteral("join.lock")); }
    void put(const QByteArray& text, qint64 ageSeconds) const {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile f(lock());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
        ASSERT_TRUE(f.flush());
        age(ageSeconds);
    }
    void age(qint64 seconds) const {
        QFile f(lock());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    QByteArray lockText() const {
        QFile f(lock());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

enum class Holder { None, ThisProgramNow, AnotherProcess };

TEST(JoinCopyFolder, ALockKeepsAJoinOutOnlyWhileALiveProcessHoldsIt) {
    const QByteArray otherMachineId = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    ASSERT_NE(QSysInfo::machineUniqueId(), otherMachineId);
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char* what;
        std::function<QByteArray()> lock;
        qint64 ageSeconds;
        Holder holder;
        bool joins;
    } cases[] = {
        {"a program of this PC that is gone", [] { return thisProcessWith(0, "999999999"); }, 60, Holder::None, true},
        {"this very program's id, from an earlier run 2 hours ago", thisProcess, 7200, Holder::None, true},
        {"this very program's id, from an earlier run a minute ago", thisProcess, 60, Holder::None, true},
        {"this PC's name with another machine id, 3 hours old", [&] { return thisProcessWith(3, otherMachineId); },
         3 * 3600, Holder::None, true},
        {"this PC's name with another machine id, a minute old", [&] { return thisProcessWith(3, otherMachineId); }, 60,
         Holder::None, false},
        {"another PC's name, 3 hours old", [] { return thisProcessWith(2, "other-shop-pc"); }, 3 * 3600, Holder::None, true},
        {"another PC's name, a minute old", [] { return thisProcessWith(2, "other-shop-pc"); }, 60, Holder::None, false},
        {"an empty lock, a minute old", [] { return QByteArray(); }, 60, Holder::None, false},
        {"an empty lock, an hour old", [] { return QByteArray(); }, 3600, Holder::None, true},
        // A live holder keeps it, whatever it names and however long ago it was refreshed.
        {"a join of this program running now, 3 hours since refreshed", nullptr, 3 * 3600, Holder::ThisProgramNow, false},
        {"another running process, naming a program that is gone", [] { return thisProcessWith(0, "999999999"); },
         3 * 3600, Holder::AnotherProcess, false},
        {"another running process, naming this program's id", thisProcess, 3 * 3600, Holder::AnotherProcess, false},
        {"another running process, naming this PC's name with another machine id",
         [&] { return thisProcessWith(3, otherMachineId); }, 3 * 3600, Holder::AnotherProcess, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JoinFolder d;
        std::unique_ptr<QLockFile> ours;
        QProcess other;
        if (c.holder == Holder::ThisProgramNow) {
            ASSERT_TRUE(QDir().mkpath(d.folder()));
            ours = std::make_unique<QLockFile>(d.lock());
            ours->setStaleLockTime(0);
            ASSERT_TRUE(ours->tryLock(0));
            d.age(c.ageSeconds);
        } else {
            d.put(c.lock(), c.ageSeconds);
        }
        if (c.holder == Holder::AnotherProcess) {
            other.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), d.lock(), QStringLiteral("sleep"),
                                                  QStringLiteral("600")});
            ASSERT_TRUE(other.waitForStarted(test::kToolMs));
            ASSERT_TRUE(test::waitUntil([&] { return osLockHeld(d.lock()); }));
            d.age(c.ageSeconds);
        }
        const QByteArray before = d.lockText();
        if (c.joins) {
            std::unique_ptr<JoinCopyFolder> taken;
            try {
                taken = std::make_unique<JoinCopyFolder>(d.stores.path(), kStore);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "kept: " << e.what();
            }
            if (taken) {
                EXPECT_EQ(d.lockText(), thisProcess());  // now this join's
                taken.reset();
                EXPECT_FALSE(QFileInfo::exists(d.folder()));
            }
        } else {
            try {
                JoinCopyFolder taken(d.stores.path(), kStore);
                ADD_FAILURE() << "the join went on";
            } catch (const FileFaultException& e) {
                EXPECT_EQ(e.fault(), StorageFault::InUse) << e.what();
            }
            EXPECT_EQ(d.lockText(), before);
        }
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(test::kToolMs);
        }
    }
}

// A join this program runs keeps its lock from a second try of the same program, and lets it go
// when it ends: the next try joins at once.
TEST(JoinCopyFolder, ASecondTryOfThisProgramWaitsForTheFirstThenJoins) {
    JoinFolder d;
    auto first = std::make_unique<JoinCopyFolder>(d.stores.path(), kStore);
    d.age(3 * 3600);
    try {
        JoinCopyFolder second(d.stores.path(), kStore);
        ADD_FAILURE() << "two joins ran in one folder";
    } catch (const FileFaultException& e) {
        EXPECT_EQ(e.fault(), StorageFault::InUse) << e.what();
    }
    first.reset();
    EXPECT_NO_THROW(JoinCopyFolder(d.stores.path(), kStore));
}

}  // namespace
