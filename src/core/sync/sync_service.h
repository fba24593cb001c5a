#pragma once
// Replication of one store between the PCs of a business: sealed messages, the change log that
// triggers keep inside the store file, reading batches of changes and applying received rows,
// and the pairing and shop codes.
//
// Sealing and opening run on a pool thread (the key derivation costs 20 000 HMAC rounds the first
// time a code is used); the change log runs on the store's database worker. Every function returns
// a QFuture; continue with .then(context, …) on the UI thread.

#include "core/db/column.h"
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
#include <memory>
#include <vector>

namespace vantrel::db {
class AppDatabase;
}

namespace vantrel::sync {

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

private:
    db::AppDatabase& db_;
    // Shared with the work queued on the worker, which may outlive this object.
    std::shared_ptr<const Lookup> lookup_;
};

// The symbols of pairing and shop codes: A–Z without I and O, then 2–9.
inline constexpr char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

}  // namespace vantrel::sync
