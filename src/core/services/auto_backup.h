#pragma once
// The automatic backup: a plain backup of the open store written into the folder the user chose
// (setting `auto_backup_dir`), at most once per 24 hours, keeping the newest 30 copies of this
// store there. The application's runner calls runIfDue 20 s after start and then hourly; a value
// no backup can carry (BackupDataException) it tells among the notices until a backup is saved,
// other failures wait for the next hour. "Back up now" calls it with `force`.
//
// Copies are named <prefix><yyyy>-<MM>-<dd>-<HHmm>.json in local time, the prefix being
// "vantrel-auto-" for the default store ("vantrel", or no id) and "vantrel-auto-<store id>-"
// for another, so each store counts and prunes only its own copies and never a manual backup.

#include "core/db/clock.h"
#include "core/services/backup_file.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

namespace vantrel::db {
class AppDatabase;
}

namespace vantrel {

class AutoBackup {
public:
    static constexpr int kKept = 30;
    static constexpr qint64 kIntervalMs = 24LL * 60 * 60 * 1000;

    // `storeId`: the open store's id in the store list, none for the default store. It becomes
    // part of file names, so only ids that AppDatabase::isValidStoreId accepts are taken
    // (RefusedException InvalidStoreId otherwise). `clock` gives the current time (read as local
    // time); `files` makes the save files (tests make them fail).
    AutoBackup(db::AppDatabase& db, std::optional<QString> storeId, Clock clock = systemClock(),
               backup::SaveFileFactory files = {});

    // Writes a copy when one is due and gives its path, or none: when `auto_backup_dir` is unset
    // or empty, when the last copy is less than 24 hours old (unless `force`), or when the folder
    // does not exist (it is never created, even with `force`). After the file is complete it
    // records `auto_backup_last` and `last_backup` (that one clock reading), then prunes. A
    // failed export or write passes to the caller with both settings and the previous file as
    // they were.
    QFuture<std::optional<QString>> runIfDue(bool force = false);

    // Deletes the `auto_backup_dir` row and announces the settings, so that followers see the key
    // gone at once; `auto_backup_last` and the copies already written stay. Nothing is written
    // until a folder is chosen again.
    static QFuture<void> turnOff(db::AppDatabase& db);

    // `auto_backup_last` as a time; none when absent or not ISO-8601.
    QFuture<std::optional<QDateTime>> lastRun();

    // The file-name prefix of this store's copies.
    const QString& _prefix() const { return prefix_; }
    // Deletes this store's copies in `folder` beyond the newest 30 (by name, greatest first); a
    // file that cannot be deleted is skipped.
    void _prune(const QString& folder) const;

    static std::optional<QDateTime> parseLastRun(const std::optional<QString>& text);
    static void pruneFolder(const QString& folder, const QString& prefix, int kept = kKept);

private:
    db::AppDatabase& db_;
    QString prefix_;
    Clock clock_;
    backup::SaveFileFactory files_;
};

}  // namespace vantrel
