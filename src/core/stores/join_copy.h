#pragma once
// The folder a join works in: "<store id>.joining", beside the store file (the stores' folder, the
// user's Documents), holding a whole copy of the store (the other shop's rows and its pairing
// settings once the exchange ran) and a lock that tells a running program's join from a copy left
// by a program that died during one.
//
// Only what a join makes is ever taken away: a real folder (never a link) of that exact name, and
// in it the store file, SQLite's companions of it and the lock; anything else found there stays,
// and the folder with it.

#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <memory>

class QLockFile;

namespace vantrel {

// The folder of one join try, for as long as the object lives: made (a copy a dead program left
// there goes first), locked, and taken away with its copy when the object goes. Throws
// FileFaultException when it cannot be made, or when another running program joins in it
// (StorageFault::InUse): a live process holds its lock, or the lock's holder cannot be looked for
// from here (another machine's, or one that cannot be read) and it was refreshed within
// kUncheckedLockLifeMs. A lock of this machine that no live process holds is taken at once, even
// when the process id it names now belongs to a running program (this one included).
class JoinCopyFolder {
public:
    JoinCopyFolder(const QString& storesFolder, const QString& storeId);
    ~JoinCopyFolder();
    JoinCopyFolder(const JoinCopyFolder&) = delete;
    JoinCopyFolder& operator=(const JoinCopyFolder&) = delete;

    // A lock whose owner cannot be checked from here (empty or unreadable, or naming another
    // machine: another host name, or this one with another machine id) keeps a join's folder this long after it was last refreshed, then it is taken over,
    // so a lock left that way never keeps this PC from joining for good.
    static constexpr qint64 kUncheckedLockLifeMs = 10 * 60 * 1000;
    // How often a running join refreshes its lock, well within that life.
    static constexpr int kKeepFreshMs = 60 * 1000;
    // Marks the lock as refreshed now.
    void keepFresh() const;

    const QString& path() const { return path_; }
    // Where the copy of the store goes: "<folder>/<store id>.sqlite".
    QString storeFile() const;

    // "<store id>.joining"
    static QString folderName(const QString& storeId);

private:
    QString path_;
    QString storeId_;
    std::unique_ptr<QLockFile> lock_;
};

// At the program's start: takes away every join copy in `storesFolder` that no running join holds
// (a program killed during a join left it, with a whole copy of the other shop). Gives the folders
// taken away whole.
QStringList removeLeftJoinCopies(const QString& storesFolder);

}  // namespace vantrel
