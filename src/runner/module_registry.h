#pragma once
// The fixed table of the 18 modules: the one place that names every module's screen and tile. The
// runner installs it into the frame at start-up (installModuleTable), which then finds modules and
// lists those the signed-in user may open (app/router/module_table.h).

#include <vector>

#include "app/router/module_table.h"
#include "core/module/vantrel_module.h"

namespace vantrel {

// The modules in their fixed order (which is not the menu order), built at first use.
const std::vector<VantrelModule>& moduleRegistry();

}  // namespace vantrel
