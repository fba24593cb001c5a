/*
 * Writes dated copies of the open store into the chosen folder and clears out the oldest. A run is
 * one job on the database: it reads the settings, decides whether a copy is due, writes the file,
 * records the time and prunes, in that order. File names link the runs: the prefix marks whose
 * copy it is, and the time stamp makes name order follow the clock, which pruning relies on.
 */
#include "core/services/auto_backup.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_format.h"
#include "core/services/backup_service.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vantrel {
namespace {

const QString kDefaultStore = QStringLiteral("vantrel");

QString prefixFor(const std::optional<QString>& storeId) {
    if (!storeId || *storeId == kDefaultStore) return QStringLiteral("vantrel-auto-");
    // This is thrown while the constructor initialises prefix_, so a refused id never leads to an
    // AutoBackup object.
    if (!db::AppDatabase::isValidStoreId(*storeId)) throw RefusedException(Refusal::InvalidStoreId);
    return QStringLiteral("vantrel-auto-") + *storeId + QLatin1Char('-');
}

// 2025-03-07-0905: the year with all its digits, the rest two digits each.
QString stamp(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    // Padding keeps text order equal to time order: unpadded, month 10 would sort before month 9.
    const auto pad = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QString::number(d.year()) + QLatin1Char('-') + pad(d.month()) + QLatin1Char('-') + pad(d.day()) +
           QLatin1Char('-') + pad(t.hour()) + pad(t.minute());
}

// The default store's prefix also begins the copies of other stores, so four digits and a dash
// must follow it. Under that prefix, "vantrel-auto-shop-2025-03-07-0905.json" leaves "shop-2025…",
// which passes the dash test but fails the digit test.
bool isOwnCopy(const QString& name, const QString& prefix) {
    if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".json"))) return false;
    const QStringView rest = QStringView(name).mid(prefix.size());
    if (rest.size() < 5 || rest[4] != QLatin1Char('-')) return false;
    return std::all_of(rest.begin(), rest.begin() + 4, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

AutoBackup::AutoBackup(db::AppDatabase& db, std::optional<QString> storeId, Clock clock, backup::SaveFileFactory files)
    : db_(db), prefix_(prefixFor(storeId)), clock_(std::move(clock)),
      files_(files ? std::move(files) : backup::plainSaveFiles()) {}

// Absent and unreadable texts both give none, which runIfDue takes as never run, so a damaged
// setting leads to a new copy.
std::optional<QDateTime> AutoBackup::parseLastRun(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t;
}

QFuture<std::optional<QDateTime>> AutoBackup::lastRun() {
    return db_.run([](db::Session& s) { return parseLastRun(s.setting(QStringLiteral("auto_backup_last"))); });
}

QFuture<std::optional<QString>> AutoBackup::runIfDue(bool force) {
    // The job captures copies of the members instead of `this`, so it does not need the AutoBackup
    // object to be alive when it runs.
    return db_.run([force, prefix = prefix_, clock = clock_, files = files_](db::Session& s) -> std::optional<QString> {
        const QString folder = s.setting(QStringLiteral("auto_backup_dir")).value_or(QString());
        if (folder.isEmpty()) return std::nullopt;
        const std::optional<QDateTime> last = parseLastRun(s.setting(QStringLiteral("auto_backup_last")));
        // One reading serves the test, the file name and the settings.
        const QDateTime now = clock().toLocalTime();
        // After a copy at 09:00, 08:59 the next day is 86 340 000 ms later and not due; 09:00
        // reaches the 86 400 000 of kIntervalMs.
        const bool due = force || !last || last->msecsTo(now) >= kIntervalMs;
        if (!due) return std::nullopt;
        if (!QFileInfo(folder).isDir()) return std::nullopt;  // a removed USB stick: nothing is created

        const QString path = QDir(folder).filePath(prefix + stamp(now) + QStringLiteral(".json"));
        // An exception here leaves the job before the settings change and before pruning, so the
        // copy stays due and no older one is deleted.
        backup::writeFile(path, [&](QIODevice& out) { BackupService::exportIn(s, out, path); }, files);

        s.transaction([&](db::Session& s) {
            s.setSetting(QStringLiteral("auto_backup_last"), backup::localIsoText(now));
            BackupService::recordLastBackupIn(s, now);
        });
        // Pruning comes last so that the copy just written counts among those kept.
        pruneFolder(folder, prefix);
        return path;
    });
}

void AutoBackup::pruneFolder(const QString& folder, const QString& prefix, int kept) {
    const QDir dir(folder);
    QStringList copies;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files)) {
        if (isOwnCopy(f.fileName(), prefix)) copies << f.fileName();
    }
    // Greatest name first means newest first. With 32 copies and `kept` at 30, the loop removes
    // indexes 30 and 31, the two oldest.
    std::sort(copies.begin(), copies.end(), std::greater<>());
    for (qsizetype i = kept; i < copies.size(); ++i) QFile::remove(dir.filePath(copies[i]));  // failures skipped
}

void AutoBackup::_prune(const QString& folder) const { pruneFolder(folder, prefix_); }

QFuture<void> AutoBackup::turnOff(db::AppDatabase& db) {
    // The job holds `db` by reference, so the database must outlive it. The sign-in check stands
    // before the delete, so if it throws the row stays.
    return db.run([&db](db::Session& s) {
        requireSignedIn(db);
        s.execute(QStringLiteral("DELETE FROM settings WHERE key = ?"), {QStringLiteral("auto_backup_dir")});
        s.announce({QStringLiteral("settings")});
    });
}

}  // namespace vantrel
