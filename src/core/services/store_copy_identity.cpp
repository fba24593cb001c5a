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
#include "core/sync/sync_service.h"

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

// Whether a number of the store was issued under a letter: a document or repair job of a series
// whose prefix ("TK") is followed by a letter ("TKB-…") rather than by its "-". Every such number
// of a prefix sorts from "<prefix>0" to just before "<prefix>[" (the letters are A-Z and 0-9, all
// after "-"), which the number index reads as a range.
bool anyNumberUnderALetterIn(db::Session& s) {
    const auto under = [&s](const QString& table, const QString& prefix) {
        return s.queryOne(QStringLiteral("SELECT 1 AS lettered FROM \"%1\" WHERE \"number\" >= ? AND \"number\" < ? LIMIT 1").arg(table),
                          {prefix + QLatin1Char('0'), prefix + QLatin1Char('[')})
            .has_value();
    };
    for (const QString& prefix : documentPrefixes())
        if (under(QStringLiteral("documents"), prefix)) return true;
    return under(QStringLiteral("jobs"), db::jobNumberPrefix);
}

}  // namespace

bool holdsAShopsDataIn(db::Session& s, const std::function<QString(const QString&)>& writers) {
    // The writer numbered under a letter, waited for one, was a copy, or a client of a main PC.
    for (const QString& key : {QStringLiteral("number_suffix"), QString::fromLatin1(db::kShopCopyKey),
                               QString::fromLatin1(db::kLetterAskedKey)})
        if (!writers(key).isEmpty()) return true;
    if (writers(QStringLiteral("sync_role")) == QLatin1String("device")) return true;
    // A main PC that gave a client its letter, or any PC that knows the shop's letters. Every key
    // of the prefix sorts from "number_letter_" to just before "number_letter`".
    const bool lettersGiven =
        s.queryOne(QStringLiteral("SELECT 1 AS given FROM \"settings\" WHERE \"key\" > ? AND \"key\" < ? AND \"value\" <> '' LIMIT 1"),
                   {DeviceLetterService::holderKey(QString()), QStringLiteral("number_letter`")})
            .has_value();
    // Numbers under a letter: another PC of the shop numbered in this data (a client through the
    // relay records no letter until it moves).
    return lettersGiven || anyNumberUnderALetterIn(s);
}

void takeOverAsTheMainPcIn(db::Session& outer) {
    outer.transaction([](db::Session& s) {
        if (s.setting(QStringLiteral("sync_code")).value_or(QString()).isEmpty())
            s.setSetting(QStringLiteral("sync_code"), sync::SyncService::newPairingCode());
        s.setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));
        s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" IN (?, ?)"),
                  {QString::fromLatin1(db::kShopCopyKey), QString::fromLatin1(db::kLetterAskedKey)});
    });
}

void makeThisPcsOwnStoreIn(db::Session& outer) {
    outer.transaction([](db::Session& s) {
        // A PC of a shop wrote the file (it numbered under a letter, was a client or a copy, or
        // the data shows the shop's other PCs): its data is the shop's, and the copy waits to join.
        const bool shopsData =
            holdsAShopsDataIn(s, [&s](const QString& key) { return s.setting(key).value_or(QString()); });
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
