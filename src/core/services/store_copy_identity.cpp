#include "core/services/store_copy_identity.h"

#include <QStringList>
#include <QUuid>

#include "core/db/letter_wait.h"
#include "core/db/number_counters.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/jobs.h"
#include "core/services/device_letter.h"
#include "core/sync/cursor_generation.h"

namespace vantrel {

namespace {

// Who the PC that wrote the file was: its device id and letter, a letter change still to be told,
// and its part in the shop's exchange (the cursors and marks go with startEveryCursorOverIn).
const QStringList& identityKeys() {
    static const QStringList keys = {
        QStringLiteral("device_id"), QStringLiteral("number_suffix"), QStringLiteral("letter_changed_from"),
        QStringLiteral("sync_role"), QStringLiteral("sync_host"),     QStringLiteral("sync_code"),
        QStringLiteral("sync_shop"), QStringLiteral("sync_restored"), QString::fromLatin1(db::kLetterAskedKey),
    };
    return keys;
}

}  // namespace

void makeThisPcsOwnStoreIn(db::Session& outer) {
    outer.transaction([](db::Session& s) {
        // A PC of a shop wrote the file (it replicated, had a letter or knew the shop's letters),
        // or it was such a copy itself: its data is the shop's, and the copy waits to join.
        const bool shopsData =
            s.queryOne(QStringLiteral("SELECT 1 AS shop FROM \"settings\" WHERE \"value\" <> '' AND "
                                      "(\"key\" IN ('sync_role', 'number_suffix', ?) OR (\"key\" > ? AND \"key\" < ?)) LIMIT 1"),
                       {QString::fromLatin1(db::kShopCopyKey), DeviceLetterService::holderKey(QString()),
                        QStringLiteral("number_letter`")})
                .has_value();
        const QString wroteIt = s.setting(QString::fromLatin1(db::kShopCopyKey))
                                    .value_or(s.setting(QStringLiteral("device_id")).value_or(QString()));
        s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" IN (SELECT value FROM json_each(?))"),
                  {db::jsonList(identityKeys())});
        // The shop's letters name its devices: a store of no shop holds none, and a main PC's copy
        // hands none out. Every key of the prefix sorts from "number_letter_" to just before
        // "number_letter`".
        s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" > ? AND \"key\" < ?"),
                  {DeviceLetterService::holderKey(QString()), QStringLiteral("number_letter`")});
        sync::startEveryCursorOverIn(s);
        // Only the series without a letter stay counted: a counter of a letter would tell that
        // this PC numbered under it, and keep it the letter when the shop gives it another.
        QStringList plain = documentPrefixes();
        plain << db::jobNumberPrefix;
        s.execute(QStringLiteral("DELETE FROM \"sequences\" WHERE \"series\" NOT IN (SELECT value FROM json_each(?))"),
                  {db::jsonList(plain)});
        s.setSetting(QStringLiteral("device_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Until the shop's main PC gives it its letter, it issues none of the shop's numbers again.
        if (shopsData) s.setSetting(QString::fromLatin1(db::kShopCopyKey), wroteIt.isEmpty() ? QStringLiteral("?") : wroteIt);
        else s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" = ?"), {QString::fromLatin1(db::kShopCopyKey)});
        // A kept counter that lags behind the numbers the data holds (those of the main PC, which
        // numbers without a letter too) moves past them; a series without one starts past them.
        db::raiseCountersFromAll(s);
    });
}

}  // namespace vantrel
