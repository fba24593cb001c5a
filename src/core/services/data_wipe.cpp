// Start fresh: an empty store that keeps only this PC's identity and its interface language.
#include "core/db/app_database.h"
#include "core/db/report_sums.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/backup_tables.h"
#include "core/services/signed_in.h"
#include "core/sync/cursor_generation.h"

namespace vantrel {

void BackupService::wipeIn(db::Session& s) { wipeIn(s, {QStringLiteral("device_id"), QStringLiteral("lang")}); }

void BackupService::wipeIn(db::Session& s, const QStringList& keep) {
    std::vector<std::pair<QString, QString>> kept;
    for (const QString& key : keep)
        if (const std::optional<QString> value = s.setting(key)) kept.emplace_back(key, *value);
    const backup::ForeignKeysOff foreignKeysOff(s);
    s.transaction([&](db::Session& s) {
        // The report sums go with the rows they add up, at once rather than row by row.
        db::dropReportSums(s);
        backup::emptyStoreTables(s);
        // The cursors went with the settings: a sync begun before writes none of them back, nor
        // its rows.
        sync::raiseCursorGenerationIn(s);
        db::ensureReportSums(s);
        for (const auto& [key, value] : kept) s.setSetting(key, value);
        s.announce(backup::storeTableNames());  // delivered at commit
        s.announceContentsReplaced();
    });
}

QFuture<void> BackupService::wipe() {
    return db_.run([&db = db_](db::Session& s) {
        requireSignedIn(db);
        wipeIn(s);
    });
}

}  // namespace vantrel
