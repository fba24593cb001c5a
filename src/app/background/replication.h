#pragma once
// What the background runners call: the replication client and LAN server, and the automatic
// backup. Their implementations come from the replication and backup services, which plug their
// factories into backgroundServices(); while a factory is empty the runners do nothing.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "app/scope/observable.h"
#include "core/db/clock.h"
#include "core/storage/storage_fault.h"

namespace vantrel {

namespace db {
class AppDatabase;
}

class Replicator {
public:
    virtual ~Replicator() = default;
    // Each returns the number of rows exchanged; failures are those of the replication service
    // (core/sync/sync_errors.h: refused, HTTP, unreachable) or any other exception.
    virtual QFuture<int> syncOnline(const QString& shopCode, const QString& deviceId) = 0;
    virtual QFuture<int> syncWith(const QString& host, const QString& code, const QString& deviceId) = 0;
    // Asked before each exchange of the syncs started after it: once it holds, a sync ends there,
    // as after its last exchange. One that cannot stop early runs to its end.
    virtual void stopWhen(std::function<bool()> asked) { (void)asked; }
};

class HubServer {
public:
    virtual ~HubServer() = default;  // stops serving
    virtual QFuture<void> start() = 0;
};

class AutoBackupJob {
public:
    virtual ~AutoBackupJob() = default;
    // Writes a backup only when a folder is chosen and the last one is old enough.
    virtual QFuture<void> runIfDue() = 0;
};

struct BackgroundServices {
    std::function<std::unique_ptr<Replicator>(db::AppDatabase& db)> replicator;
    std::function<std::unique_ptr<HubServer>(db::AppDatabase& db, const QString& code)> hubServer;
    // `storeId`: the current store of the host, none without one.
    std::function<std::unique_ptr<AutoBackupJob>(db::AppDatabase& db, const std::optional<QString>& storeId,
                                                 Clock clock)>
        autoBackup;
};

// The process-wide factories (empty until the services exist).
BackgroundServices& backgroundServices();

// The status text of a failed replication (SyncStatus::error), by the failure's type, never by its
// wording: "unreachable" for a main PC or relay that cannot be reached, "store: <n>" for this PC's
// store or a file that could not be read or written (n is the StorageFault: a full disk, no
// permission…, 0 for a cause that cannot be told, whose SQLite or system words are never shown),
// else the failure's text (the peer's answer: "HTTP 500").
QString replicationFailureText(const std::exception_ptr& error);
// The cause a status text of replicationFailureText names (Unknown for "store: 0"), none for any
// other text.
std::optional<StorageFault> storageFaultOfStatus(const QString& error);

// The LAN server of this PC: none (not running or starting), "ok" (listening) or the failure's
// text. Process-wide; back to none whenever a server stops.
Observable<std::optional<QString>>& hubState();

}  // namespace vantrel
