#include "app/background/replication.h"

#include "core/sync/sync_errors.h"

namespace vantrel {

BackgroundServices& backgroundServices() {
    static BackgroundServices services;
    return services;
}

QString replicationFailureText(const std::exception_ptr& error) {
    const sync::SyncFailure failure = sync::classifySyncFailure(error);
    return failure.kind == sync::SyncFailureKind::unreachable ? QStringLiteral("unreachable") : failure.text;
}

Observable<std::optional<QString>>& hubState() {
    static Observable<std::optional<QString>> state(nullptr, std::nullopt, true);
    return state;
}

}  // namespace vantrel
