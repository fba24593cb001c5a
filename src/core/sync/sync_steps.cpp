/*
 * Keeps one process-wide SyncSteps, empty until setSyncSteps replaces it whole, and lends it
 * read-only.
 */
#include "core/sync/sync_steps.h"

namespace vantrel::sync {
namespace {

SyncSteps& steps() {
    static SyncSteps registered;
    return registered;
}

}  // namespace

void setSyncSteps(SyncSteps s) { steps() = std::move(s); }

const SyncSteps& syncSteps() { return steps(); }

}  // namespace vantrel::sync
