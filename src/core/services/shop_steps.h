#pragma once
// The shop's rules that the layers below the services run at their set points: replication's
// (core/sync/sync_steps.h: the links of older credit notes and the number clash check after
// received rows are applied, the number letters the main PC hands out and its clients take) and
// the store upgrade's (core/db/upgrade_steps.h: the links of older credit notes). Called once at
// start-up, before the first store opens; repeating it changes nothing.

namespace vantrel {

void registerShopSteps();

}  // namespace vantrel
