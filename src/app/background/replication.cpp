#include "app/background/replication.h"

namespace vantrel {

BackgroundServices& backgroundServices() {
    static BackgroundServices services;
    return services;
}

Observable<std::optional<QString>>& hubState() {
    static Observable<std::optional<QString>> state(nullptr, std::nullopt, true);
    return state;
}

}  // namespace vantrel
