// Start fresh: an empty store that keeps only this PC's identity and its interface language.
#include "core/db/app_database.h"
#include "core/db/report_sums.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/backup_tables.h"
#include "core/services/signed_in.h"
#include "core/sync/cursor_generation.h"

namespace vantrel {

void BackupService::wipeIn(db::Session& s) {
    const std::optional<QString> deviceId = s.setting(QStringLiteral("device_id"));
    const std::optional<QString> lang = s.setting(QStringLiteral("lang"));
    const backup::ForeignKeysOff foreignKeysOff(s);
    s.transaction([&](db::Session& s) {
        // The report sums go with the rows they add up, at once rather than row by row.
        db::dropReportSums(s);
        backup::emptyStoreTables(s);
        // The cursors went with the settings: a sync begun before writes none of them back, nor
        // its rows.
        sync::raiseCursorGenerationIn(s);
        db::ensureReportSums(s);
        if (deviceId) s.setSetting(QStringLiteral("device_id"), *deviceId);
        if (lang) s.setSetting(QStringLiteral("lang"), *lang);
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
