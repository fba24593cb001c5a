/*
 * Supplies the setting names a restore leaves alone and the two text forms of a time, and ties the
 * backup schema number to the store's.
 */
#include "core/services/backup_format.h"

#include "core/db/app_database.h"
#include "core/db/letter_wait.h"

namespace vantrel::backup {

// Raising one version without the other stops the build.
static_assert(kBackupSchema == db::AppDatabase::schemaVersion, "backups carry the store's schema version");

const QStringList& keptSettingKeys() {
    static const QStringList keys = {
        QStringLiteral("device_id"),     QStringLiteral("number_suffix"),   QStringLiteral("sync_role"),
        QStringLiteral("sync_code"),     QStringLiteral("sync_host"),       QStringLiteral("sync_shop"),
        QStringLiteral("sync_pushed"),   QStringLiteral("sync_pulled"),     QStringLiteral("sync_cpushed"),
        QStringLiteral("sync_cpulled"),  QStringLiteral("sync_cown"),       QStringLiteral("sync_restored"), QStringLiteral("sync_hub_restored"),       QStringLiteral("auto_backup_dir"), QStringLiteral("receipt_printer"),
        QStringLiteral("a4_printer"),    QString::fromLatin1(db::kShopCopyKey), QString::fromLatin1(db::kLetterAskedKey),
    };
    return keys;
}

QString localIsoText(const QDateTime& t) {
    // The pattern carries no offset, so an hour repeated by a clock change gives the same text
    // twice.
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Qt adds the "Z" only to a UTC time, hence the conversion first: 09:05 at UTC+1 becomes 08:05Z.
QString utcIsoText(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

}  // namespace vantrel::backup
