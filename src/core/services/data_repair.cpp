// Repair: the one inconsistency that can be removed safely, lines without their document.
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/signed_in.h"

namespace vantrel {

int BackupService::repairIn(db::Session& s) {
    // A real delete: these lines belong to nothing that could ever show or restore them.
    const int removed = s.execute(QStringLiteral(
        "DELETE FROM document_lines WHERE NOT EXISTS (SELECT 1 FROM documents d WHERE d.id = document_lines.document_id)"));
    if (removed > 0) s.announce({QStringLiteral("document_lines")});
    return removed;
}

QFuture<int> BackupService::repair() {
    return db_.run([&db = db_](db::Session& s) {
        requireSignedIn(db);
        return repairIn(s);
    });
}

}  // namespace vantrel
