#pragma once
// The store and backups that the previous version (schema 13) wrote for a small shop run through
// its own services, as its screens called them (tests/data/old_store/README.md): credit notes made
// with the sale view's old "Credit note" button, one noted with its sale's number, one on another
// customer than its walk-in sale, two with an empty note.

#include <QDir>
#include <QFile>
#include <QString>

#include "test_paths.h"

namespace vantrel::test::old_shop {

// A file of tests/data/old_store.
inline QString file(const char* name) { return QStringLiteral(VANTREL_TEST_DATA "/old_store/") + QLatin1String(name); }
inline QString store() { return file("shop.sqlite"); }
inline QString backup() { return file("shop-backup.json"); }
inline QString protectedBackup() { return file("shop-backup-protected.json"); }
// The password the protected backup was saved with.
inline QString password() { return QStringLiteral("Lina-2026"); }

// Puts a copy of the old store in `folder` as the store file of `storeId` (what the program opens
// for a store of that id), writable as a shop's own file is.
inline bool copyStore(const QString& folder, const QString& storeId) {
    const QString target = QDir(folder).filePath(storeId + QStringLiteral(".sqlite"));
    QFile::remove(target);
    if (!QFile::copy(store(), target)) return false;
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace vantrel::test::old_shop
