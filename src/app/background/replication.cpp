/*
 * Turns a failed replication into a short status text and reads the storage fault back out of it,
 * and holds the process-wide service factories and LAN server state. replicationFailureText writes
 * a storage fault as a prefix and a number; storageFaultOfStatus parses that form, so the two must
 * change together. The shared objects are created at their first call.
 */
#include "app/background/replication.h"

#include "core/db/db_errors.h"
#include "core/sync/sync_errors.h"

namespace vantrel {

BackgroundServices& backgroundServices() {
    static BackgroundServices services;
    return services;
}

namespace {

const QString kStorePrefix = QStringLiteral("store: ");

}  // namespace

namespace {

// A failure of this PC's store or of a file here, rather than of the exchange with the peer.
bool isStoreFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const db::SqliteException&) {
        return true;
    } catch (const FileFaultException&) {
        return true;
    } catch (const StateException&) {  // the store closed or could not be opened
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace

QString replicationFailureText(const std::exception_ptr& error) {
    const sync::SyncFailure failure = sync::classifySyncFailure(error);
    if (failure.kind == sync::SyncFailureKind::unreachable) return QStringLiteral("unreachable");
    const StorageFault fault = storageFaultOf(error);
    // A recognised fault is enough alone; a store exception with fault Unknown still gets the
    // prefix. The null test guards the rethrow in isStoreFailure.
    if (fault != StorageFault::Unknown || (error && isStoreFailure(error)))
        return kStorePrefix + QString::number(static_cast<int>(fault));
    return failure.text;
}

std::optional<StorageFault> storageFaultOfStatus(const QString& error) {
    if (!error.startsWith(kStorePrefix)) return std::nullopt;
    bool ok = false;
    const int n = error.mid(kStorePrefix.size()).toInt(&ok);
    // A number past OutOfMemory is refused, so the cast stays within the known faults.
    if (!ok || n < static_cast<int>(StorageFault::Unknown) || n > static_cast<int>(StorageFault::OutOfMemory))
        return std::nullopt;
    return static_cast<StorageFault>(n);
}

Observable<std::optional<QString>>& hubState() {
    static Observable<std::optional<QString>> state(nullptr, std::nullopt, true);
    return state;
}

}  // namespace vantrel
