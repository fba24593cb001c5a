#pragma once
// The shop's rules that replication runs at its set points (core/sync/sync_steps.h): the number
// clash check after received rows are applied, and the number letters the main PC hands out and
// its clients take. Called once at start-up, before the first store opens; repeating it changes
// nothing.

namespace vantrel {

void registerShopSyncSteps();

}  // namespace vantrel
