#pragma once
// The progress of the client side of replication, one per open store.

#include <QDateTime>
#include <QString>

#include <optional>

namespace vantrel {

struct SyncStatus {
    std::optional<QDateTime> lastSync;  // local time of the last success
    std::optional<QString> error;       // the status text of the last failure
    bool busy = false;                  // a replication is running

    bool operator==(const SyncStatus&) const = default;
};

}  // namespace vantrel
