#pragma once
// Stores and backups that earlier versions wrote for a small shop run through their own services,
// as their screens called them. tests/data/old_store (README.md there): the previous version
// (schema 13), with credit notes made with the sale view's old "Credit note" button, one noted
// with its sale's number, one on another customer than its walk-in sale, two with an empty note.
// tests/data/upgraded_store (README.md there): another such shop run with schema 13, then opened
// by the schema-14 version, which linked only a credit note noted with the number of a sale of its
// own party, and wrote its own backups.

#include <QDir>
#include <QFile>
#include <QString>

#include "test_paths.h"

namespace vantrel::test {

// Puts a copy of a store file in `folder` as the store file of `storeId` (what the program opens
// for a store of that id), writable as a shop's own file is.
inline bool copyStoreFile(const QString& storeFile, const QString& folder, const QString& storeId) {
    const QString target = QDir(folder).filePath(storeId + QStringLiteral(".sqlite"));
    QFile::remove(target);
    if (!QFile::copy(storeFile, target)) return false;
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

namespace old_shop {

// A file of tests/data/old_store.
inline QString file(const char* name) { return QStringLiteral(VANTREL_TEST_DATA "/old_store/") + QLatin1String(name); }
inline QString store() { return file("shop.sqlite"); }
inline QString backup() { return file("shop-backup.json"); }
inline QString protectedBackup() { return file("shop-backup-protected.json"); }
// The password the protected backup was saved with.
inline QString password() { return QStringLiteral("Lina-2026"); }

inline bool copyStore(const QString& folder, const QString& storeId) { return copyStoreFile(store(), folder, storeId); }

}  // namespace old_shop

namespace upgraded_shop {

inline QString file(const char* name) {
    return QStringLiteral(VANTREL_TEST_DATA "/upgraded_store/") + QLatin1String(name);
}
// The store and backups as schema 13 left them.
inline QString store13() { return file("shop-13.sqlite"); }
inline QString backup13() { return file("shop-13-backup.json"); }
inline QString protectedBackup13() { return file("shop-13-backup-protected.json"); }
// The same store once the schema-14 version opened it, and the backups that version wrote.
inline QString store14() { return file("shop-14.sqlite"); }
inline QString backup14() { return file("shop-14-backup.json"); }
inline QString protectedBackup14() { return file("shop-14-backup-protected.json"); }
// The password both protected backups were saved with.
inline QString password() { return QStringLiteral("Lina-2026"); }

}  // namespace upgraded_shop

// tests/data/upgraded_store (README.md there), "Corner Deli": walk-in sales whose returns the old
// button saved on customers with an empty note, one customer's sale holding the same goods as a
// walk-in sale, and second credit notes for goods already paid back; written by schema 13, then
// opened by each later version (43a6940, acffcf4 with till returns made there, 40086fc with and
// without the owner's link), each keeping its store and backups.
namespace corner_deli {

inline QString file(const char* name) { return upgraded_shop::file(name); }
// The files one version left: its store, plain and protected backups (none for a store alone).
struct Files {
    QString store;
    QString backup;
    QString protectedBackup;
};
inline Files of(const char* version) {
    const QString v = QString::fromLatin1(version);
    return {file(("deli-" + v + ".sqlite").toLatin1().constData()),
            file(("deli-" + v + "-backup.json").toLatin1().constData()),
            file(("deli-" + v + "-backup-protected.json").toLatin1().constData())};
}
// The password every protected backup of the deli was saved with.
inline QString password() { return QStringLiteral("Deli-2026"); }

}  // namespace corner_deli

}  // namespace vantrel::test
