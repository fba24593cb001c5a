#include "app/background/replication.h"

#include "core/sync/sync_errors.h"

namespace vantrel {

BackgroundServices& backgroundServices() {
    static BackgroundServices services;
    return services;
}

namespace {

const QString kStorePrefix = QStringLiteral("store: ");

}  // namespace

QString replicationFailureText(const std::exception_ptr& error) {
    const sync::SyncFailure failure = sync::classifySyncFailure(error);
    if (failure.kind == sync::SyncFailureKind::unreachable) return QStringLiteral("unreachable");
    if (const StorageFault fault = storageFaultOf(error); fault != StorageFault::Unknown)
        return kStorePrefix + QString::number(static_cast<int>(fault));
    return failure.text;
}

std::optional<StorageFault> storageFaultOfStatus(const QString& error) {
    if (!error.startsWith(kStorePrefix)) return std::nullopt;
    bool ok = false;
    const int n = error.mid(kStorePrefix.size()).toInt(&ok);
    if (!ok || n <= static_cast<int>(StorageFault::Unknown) || n > static_cast<int>(StorageFault::OutOfMemory))
        return std::nullopt;
    return static_cast<StorageFault>(n);
}

Observable<std::optional<QString>>& hubState() {
    static Observable<std::optional<QString>> state(nullptr, std::nullopt, true);
    return state;
}

}  // namespace vantrel
