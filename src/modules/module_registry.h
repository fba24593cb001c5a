#pragma once
// The fixed table of the 18 modules and the list of those the signed-in user may open.

#include <QString>

#include <functional>
#include <vector>

#include "core/module/vantrel_module.h"
#include "core/profile/business_profile.h"

namespace vantrel {

// The modules in their fixed order (which is not the menu order), built at first use.
const std::vector<VantrelModule>& moduleRegistry();
// The module with this id, or nullptr.
const VantrelModule* findModule(const QString& id);

// The modules of `profile` that the user may open, sorted by their menu order; modules of equal
// order keep the profile's order. `can` tells whether the signed-in user holds a right (false for
// every right while nobody is signed in); modules without a required right always stay. Ids that
// name no module are skipped.
std::vector<const VantrelModule*> activeModules(const BusinessProfile& profile,
                                                const std::function<bool(Permission)>& can);

}  // namespace vantrel
