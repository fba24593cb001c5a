/*
 * Holds the program's single set of upgrade steps, empty until set and then replaced whole.
 */
#include "core/db/upgrade_steps.h"

namespace vantrel::db {
namespace {

UpgradeSteps& steps() {
    static UpgradeSteps registered;
    return registered;
}

}  // namespace

void setUpgradeSteps(UpgradeSteps s) { steps() = std::move(s); }

const UpgradeSteps& upgradeSteps() { return steps(); }

}  // namespace vantrel::db
