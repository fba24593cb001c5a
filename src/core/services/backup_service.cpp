// Writing backups and reading their summary.
#include "core/services/backup_service.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/json/ordered_json.h"
#include "core/print/whole_file.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"
#include "core/services/backup_writer.h"
#include "core/async/off_thread.h"

#include <QIODevice>
#include <QStandardPaths>

#include <cerrno>

namespace vantrel {

// An empty folder or factory is replaced by its default here, but an empty clock is stored as it
// is: each use then falls back on the session's now().
BackupService::BackupService(db::AppDatabase& db, QString documentsFolder, backup::SaveFileFactory files,
                             Clock clock)
    : db_(db),
      documentsFolder_(documentsFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                                 : std::move(documentsFolder)),
      files_(files ? std::move(files) : backup::plainSaveFiles()),
      clock_(std::move(clock)) {}

// Begins no transaction here; restoreIn and keepCopyBeforeJoinIn call it inside their own, so that
// the copy matches the data about to be replaced.
void BackupService::exportIn(db::Session& s, QIODevice& out, const QString& path,
                             const std::function<bool()>& proceed, backup::StoredValues values) {
    json::OrderedJsonWriter w(&out);
    backup::writeBackup(s, w, path, proceed, values);
}

QFuture<QByteArray> BackupService::exportBackup() {
    return db_.run([](db::Session& s) { return backup::backupBytes(s); });
}

QFuture<void> BackupService::exportBackupTo(QString path) {
    // The job takes its own path and factory instead of `this`, so it does not depend on the
    // service outliving it.
    return db_.run([path = std::move(path), files = files_](db::Session& s) {
        backup::writeFile(path, [&](QIODevice& out) { exportIn(s, out, path); }, files);
    });
}

void BackupService::recordLastBackupIn(db::Session& s, const QDateTime& at) {
    s.setSetting(QStringLiteral("last_backup"), backup::localIsoText(at));
}

QFuture<void> BackupService::recordLastBackup() {
    // The clock is read when the job runs, not when it is queued.
    return db_.run([clock = clock_](db::Session& s) { recordLastBackupIn(s, clock ? clock() : s.now()); });
}

QFuture<void> BackupService::saveBackupFile(QString path, QByteArray bytes) {
    return db_.run([path = std::move(path), bytes = std::move(bytes), files = files_, clock = clock_](db::Session& s) {
        backup::writeFile(path, [&](QIODevice& out) {
            // Cleared so that an error left by an earlier call is not taken for the cause of this
            // write's failure.
            errno = 0;
            // A short write counts as a failure too, not only -1; the exception also skips the
            // recording of `last_backup` below.
            if (out.write(bytes) != bytes.size()) {
                const FileFailure failure = failureOf(out, errno);
                throw BackupFileException(path, failure.reason, failure.fault);
            }
        }, files);
        recordLastBackupIn(s, clock ? clock() : s.now());
    });
}

backup::DecodedBackup BackupService::_decode(QByteArrayView bytes) { return backup::decodeBackup(bytes); }

// Decodes on the calling thread and lets the decoder's errors pass unchanged; inspect is the form
// that does not block.
BackupSummary BackupService::inspectNow(QByteArrayView bytes) {
    const backup::DecodedBackup d = _decode(bytes);
    BackupSummary out;
    switch (d.company) {
    // An empty text still sets the optional, to an empty string; only null or an absent member
    // leaves it without a value.
    case backup::Member::Text: out.company = d.companyText; break;
    case backup::Member::Null:
    case backup::Member::Absent: break;
    case backup::Member::Other: throw std::runtime_error("backup: \"company\" is neither text nor null");
    }
    if (d.exportedAt != backup::Member::Text) throw std::runtime_error("backup: \"exported_at\" is not a text");
    out.exportedAt = QDateTime::fromString(d.exportedAtText, Qt::ISODateWithMs);
    // fromString reports a bad text by an invalid time, not by throwing: month 13, for example, is
    // caught here.
    if (!out.exportedAt.isValid()) throw std::runtime_error("backup: \"exported_at\" is not an ISO-8601 time");
    out.rows = d.rows;
    return out;
}

QFuture<BackupSummary> BackupService::inspect(QByteArray bytes) {
    // The job owns the bytes, so the view given to inspectNow stays valid until decoding ends.
    return offThread([bytes = std::move(bytes)] { return inspectNow(bytes); });
}

}  // namespace vantrel
