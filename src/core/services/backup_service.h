#pragma once
// Backups of the open store: writing the plain file, reading its summary, restoring it, and the
// data check, repair and wipe. A plain object over the open store's AppDatabase: every operation
// is one unit of work on the store's worker and returns a QFuture; nothing is shown.
//
// The backup panel's order: to save, exportBackup, then EncryptedBackup::encrypt when a password
// was given, then saveBackupFile (which also records `last_backup`); to restore,
// EncryptedBackup::isEncrypted, EncryptedBackup::decrypt when it is, inspect for the confirmation
// question, then restore.

#include "core/db/clock.h"
#include "core/services/backup_file.h"
#include "core/services/backup_reader.h"
#include "core/services/backup_writer.h"
#include "core/services/data_check.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QIODevice;

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// What a backup file says of itself.
struct BackupSummary {
    std::optional<QString> company;  // "company", none when null or absent
    QDateTime exportedAt;            // "exported_at"
    int64_t rows = 0;                // the rows of every table in the file
};

class BackupService {
public:
    // `documentsFolder` takes the copy made before a restore when the automatic-backup folder is
    // not set or does not exist (default: the user's Documents folder). `files` makes the save
    // files every backup is written through (default: plain QSaveFile). `clock` names that copy
    // and stamps `last_backup` (default: the store's clock); the program passes its own.
    explicit BackupService(db::AppDatabase& db, QString documentsFolder = {}, backup::SaveFileFactory files = {},
                           Clock clock = {});

    // The bytes of a plain backup of the store (`export` in the file format's own words). It
    // records nothing: `last_backup` is written once a file really was saved. A store value that
    // its restore would refuse (put there by another program) fails it with BackupDataException
    // naming the place: no backup is better than one that cannot be restored.
    QFuture<QByteArray> exportBackup();
    // The same, streamed straight into the file at `path` (no copy of it in memory); the file
    // appears whole or not at all (BackupFileException or BackupDataException, the previous file
    // kept). Records nothing.
    QFuture<void> exportBackupTo(QString path);
    // Writes `bytes` (a plain or protected backup) to `path`, then records `last_backup`.
    QFuture<void> saveBackupFile(QString path, QByteArray bytes);
    // Records `last_backup` (now, local time) once a backup file was saved by other means.
    QFuture<void> recordLastBackup();

    // The summary of a plain backup, read on a pool thread. BackupException from _decode; a file
    // whose "company" is neither text nor null, or whose "exported_at" is no ISO-8601 time,
    // fails with std::runtime_error.
    static QFuture<BackupSummary> inspect(QByteArray bytes);
    static BackupSummary inspectNow(QByteArrayView bytes);

    // Replaces all the store's data with the backup's. The file is checked whole (_decode) and
    // nothing changes when it fails. A plain export of the current data is kept as
    // vantrel-before-restore-yyyy-MM-dd-HHmmss.json (never over an existing file) in the
    // automatic-backup folder, else the Documents folder, once the check passed (the two run side
    // by side); when that copy cannot be written the restore stops, changing nothing. The copy
    // holds the current values as they are, also one no restore would take back: it keeps the
    // data about to be replaced, and a store damaged from outside must stay restorable. Then, with
    // foreign keys off, one transaction empties the 29 tables and inserts the rows of the file's
    // store tables (declared columns only, values bound), keeping this PC's own settings
    // (backup::keptSettingKeys) as they were; foreign keys are switched on again in every case
    // and, on success, all 29 tables are announced. In the same transaction this PC's counters
    // are kept from going back (never below what they were, nor below a number the restored
    // documents hold), and replication starts over: the pull cursors are removed, so that every
    // row of the shop comes back, and a main PC tells its clients to offer their rows again.
    // Gives the path of the copy made before.
    QFuture<QString> restore(QByteArray bytes);
    // The same from a file, read through a memory map.
    QFuture<QString> restoreFile(QString path);

    // Before this PC's data is replaced by the data of a shop it joins (core/services/own_business.h):
    // a plain export of the store as it is, kept as vantrel-before-join-yyyy-MM-dd-HHmmss.json
    // where the copy made before a restore goes, and restorable like any backup. Gives its path.
    // On the store's worker, right before the store is replaced, so that it holds everything the
    // store held; a copy that cannot be written fails with BackupFileException, and the caller
    // replaces nothing.
    QString keepCopyBeforeJoinIn(db::Session& s) const;

    // Checks `bytes` as a plain backup file (see backup::decodeBackup); never changes anything.
    static backup::DecodedBackup _decode(QByteArrayView bytes);

    // --- data care ---
    // Four read-only queries: lines without their document, negative stock of tracked products,
    // receipts whose total disagrees with their lines, invoices and purchases without their party.
    QFuture<HealthReport> check();
    // Deletes the document lines whose document row does not exist; gives how many.
    QFuture<int> repair();
    // Empties all 29 tables but keeps `device_id` and `lang` (each only when it had a value).
    QFuture<void> wipe();

    // The synchronous forms, for work already on the worker (outside any transaction where a
    // restore or wipe must switch foreign keys).
    static void exportIn(db::Session& s, QIODevice& out, const QString& path = {},
                         const std::function<bool()>& proceed = {},
                         backup::StoredValues values = backup::StoredValues::Checked);
    static QString restoreIn(db::Session& s, QByteArrayView bytes, const QString& documentsFolder,
                             const backup::SaveFileFactory& files, const Clock& clock = {});
    static HealthReport checkIn(db::Session& s);
    static int repairIn(db::Session& s);
    static void wipeIn(db::Session& s);
    // The same, keeping the settings `keep` that have a value.
    static void wipeIn(db::Session& s, const QStringList& keep);
    static void recordLastBackupIn(db::Session& s, const QDateTime& at);

private:
    db::AppDatabase& db_;
    QString documentsFolder_;
    backup::SaveFileFactory files_;
    Clock clock_;
};

}  // namespace vantrel
