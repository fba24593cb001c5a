#pragma once
// A file system of a few pages, so that a write runs out of room as on a full USB stick: a tmpfs
// mounted on a fresh folder, which can also be made read-only. Mounting needs root; where it is
// refused, `why()` says so and the test skips.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vantrel::test {

class SmallFileSystem {
public:
    explicit SmallFileSystem(int kib) {
        if (!holder_.isValid()) {
            why_ = QStringLiteral("no temporary folder");
            return;
        }
        path_ = holder_.filePath(QStringLiteral("small"));
        QDir().mkpath(path_);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=%1k,mode=0777").arg(kib), QStringLiteral("tmpfs"), path_});
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
            why_ = QStringLiteral("a %1 KiB tmpfs cannot be mounted here (needs root): %2")
                       .arg(kib)
                       .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {path_});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }
    QStringList files() const { return QDir(path_).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Writes a file of `bytes` bytes of `fill`; true when all of it went in.
    bool put(const QString& name, qsizetype bytes, char fill = 'k') const {
        QFile f(filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return false;
        const QByteArray data(bytes, fill);
        return f.write(data) == data.size() && f.flush();
    }

    // Mounted again read-only, as a disk whose writes are refused (no file of it may be open for
    // writing then); true when it is.
    bool makeReadOnly() const {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), path_}) == 0;
    }

    // Takes every byte still free, so that the next write fails at once.
    void fill() const {
        QFile f(filePath(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray page(4096, 'f');
        while (f.write(page) == page.size()) {
        }
        while (f.write("f", 1) == 1) {
        }
    }

private:
    QTemporaryDir holder_;
    QString path_, why_;
    bool mounted_ = false;
};

}  // namespace vantrel::test
