#pragma once
// Replication of one store between the PCs of a business: sealed messages, the change log that
// triggers keep inside the store file, reading batches of changes and applying received rows,
// the exchanges with the main PC and through the relay, and the pairing and shop codes.
//
// Sealing and opening run on a pool thread (the key derivation costs 20 000 HMAC rounds the first
// time a code is used); the change log runs on the store's database worker. Every function returns
// a QFuture; continue with continueOn(context, …) on the UI thread. syncWith and syncOnline talk HTTP
// from the thread that calls them, which must run an event loop (the UI thread).

#include "core/db/column.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_message.h"
#include "core/sync/sync_refused.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vantrel::db {
class AppDatabase;
}

namespace vantrel::sync {

// The main PC's replication port on the local network.
inline constexpr quint16 kLanSyncPort = 8765;

// How one sync with the main PC runs. The defaults are the program's; tests shorten them.
struct LanSyncOptions {
    int exchangeLimitMs = 12000;  // each exchange must be complete within this
    int maxExchanges = 200;       // a sync stops here; the next one goes on from the cursors
    // Asked before each exchange (on the calling thread): once it holds, the sync ends there as
    // after its last exchange. A restore waits for the sync under way and no longer than one
    // exchange.
    std::function<bool()> stopAsked;
};

// How one sync through the relay runs. The defaults are the program's; tests point elsewhere.
struct RelaySyncOptions {
    // The relay's address (scheme, host, port): https, or plain http to this machine only.
    // Empty: the address this build was configured with (VANTREL_RELAY_URL).
    QString relayUrl;
    int exchangeLimitMs = 20000;
    int maxPushes = 500;
    int maxPulls = 1000;
    // Asked before each push, each pull and each batch applied: as LanSyncOptions::stopAsked.
    std::function<bool()> stopAsked;
};

class SyncService {
public:
    explicit SyncService(db::AppDatabase& db);

    // --- sealed messages ---
    // The message as compact JSON in its own key order, encrypted and authenticated under the
    // code's key, as one line of standard base64.
    static QFuture<QString> seal(SyncMessage message, QString code);
    // The JSON object sealed in `sealed` (white space around it is ignored). Fails with
    // SyncRefused("code") for anything that does not open to a JSON object under `code`.
    static QFuture<QJsonObject> open(QString sealed, QString code);
    // The sealing key of a code, derived once per process for each code exactly as written.
    static QFuture<QByteArray> _key(QString code);

    // --- change log ---
    // Creates sync_log, sync_state and the triggers when missing and, when the log is empty,
    // records every existing row and setting in it. Harmless to repeat.
    QFuture<void> ensureSetup();
    // The rows behind the next `limit` log entries after `after` (a limit below 1 reads one entry).
    QFuture<SyncBatch> changesSince(int64_t after, int limit = 500);
    // Applies received row records in one transaction; gives the number not applied. With
    // `relog` the rows written are recorded in this store's log again (for its other peers).
    QFuture<int> apply(QJsonArray rows, bool relog);

    // --- exchanges ---
    // The main PC's side of one exchange: applies the request's "rows" (logging them again, so
    // that they reach its other clients), then answers {"rows", "cursor", "more", "skipped",
    // "company"} with up to 1000 log entries' worth of changes after the request's "since".
    // Fails with SyncProtocolError for a "since" that is not a number.
    QFuture<SyncMessage> handle(QJsonObject request);

    // One sync with the main PC at `address` (host, host:port or with a scheme; see hostWithPort),
    // sealed with the pairing `code`: exchanges until neither side has more. Gives the number of
    // rows received, those not applied included. Fails with SyncRefused("code") when the main PC
    // refuses the code or blocks this PC, SyncHttpError ("HTTP 500") for any other status,
    // SyncUnreachable when it cannot be reached or does not answer in time, SyncProtocolError for
    // an address that is no address or an answer that cannot be used, or the store's error.
    // The cursors sync_pushed and sync_pulled move only after an answer was opened and applied,
    // and only while the cursors' generation is the one the sync began under (and they hold what
    // the exchange read; cursor_generation.h): when a restore, a wipe or a join started them over
    // meanwhile, the answer is dropped unapplied and the sync ends there.
    QFuture<int> syncWith(QString address, QString code, LanSyncOptions options = {});
    // "  http://192.168.1.10/ " → "192.168.1.10:8765"; a text with a ":" keeps it as it is.
    static QString hostWithPort(const QString& address);

    // One sync through the online relay for the shop code (as stored in sync_shop) and this PC's
    // device id: pushes this PC's changes, then pulls and applies the other devices' batches.
    // Its cursors (sync_cpushed, sync_cpulled, sync_cown) are guarded as syncWith's are.
    // Gives the number of rows received from other devices. Fails with SyncNotConfigured when no
    // usable relay address is set, SyncHttpError ("relay 500 quota"), SyncUnreachable (time-out,
    // connection, "relay: unexpected answer") or the store's error.
    QFuture<int> syncOnline(QString shopCode, QString deviceId, RelaySyncOptions options = {});
    // The relay's name for a shop: 32 lower-case hex digits of PBKDF2-HMAC-SHA256 over the
    // normalised shop code (salt "vantrel-shop:", 20 000 rounds), the same for every spelling of
    // one code. Costs the 20 000 rounds: call it off the UI thread.
    static QString shopIdFor(const QString& shopCode);

    // --- codes ---
    static QString newPairingCode();  // 8 symbols of the code alphabet
    static QString newShopCode();     // "VRL-XXXX-XXXX"
    // Upper-cased with every character other than A–Z and 0–9 removed.
    static QString normalizeShopCode(const QString& typed);
    // A typed shop code is usable when its normalised form has at least 8 characters.
    static bool isUsableShopCode(const QString& typed);

    // What the service knows of the store's tables, from the declared schema.
    struct Lookup {
        // The replicated tables (those with both `id` and `updated_at`), in store order.
        std::vector<const db::TableSpec*> replicated;
        // The replicated tables by SQL name.
        QHash<QString, const db::TableSpec*> _tables;
        // Every declared table (settings and sequences included): its SQL column names.
        QHash<QString, QSet<QString>> _columns;
        // Every declared table by SQL name.
        QHash<QString, const db::TableSpec*> specs;
    };
    const Lookup& lookup() const { return *lookup_; }
    db::AppDatabase& database() const { return db_; }

private:
    db::AppDatabase& db_;
    // Shared with the work queued on the worker, which may outlive this object.
    std::shared_ptr<const Lookup> lookup_;
};

// The symbols of pairing and shop codes: A–Z without I and O, then 2–9.
inline constexpr char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

}  // namespace vantrel::sync
