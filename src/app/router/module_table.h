#pragma once
// The program's modules as the frame sees them. The frame cannot name the modules' screens, so the
// runner hands their table over at start-up (runner/module_registry.h), before the first store
// opens; until then there are none.

#include <QString>

#include <functional>
#include <vector>

#include "core/module/vantrel_module.h"
#include "core/profile/business_profile.h"

namespace vantrel {

// Makes `table` the program's modules; it must outlive every scope (the runner's is static).
void installModuleTable(const std::vector<VantrelModule>& table);
// The installed modules in their fixed order (which is not the menu order); empty before.
const std::vector<VantrelModule>& moduleTable();
// The module with this id, or nullptr.
const VantrelModule* findModule(const QString& id);

// The modules of `profile` that the user may open, sorted by their menu order; modules of equal
// order keep the profile's order. `can` tells whether the signed-in user holds a right (false for
// every right while nobody is signed in); modules without a required right always stay. Ids that
// name no module are skipped.
std::vector<const VantrelModule*> activeModules(const BusinessProfile& profile,
                                                const std::function<bool(Permission)>& can);

}  // namespace vantrel
