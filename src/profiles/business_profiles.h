#pragma once
// The sixteen business profiles, in the order every list offers them.

#include <optional>
#include <vector>

#include "core/profile/business_profile.h"

namespace vantrel {

const std::vector<BusinessProfile>& businessProfiles();

// The profile with exactly this id; "shop" for none, an empty or an unknown id (ids are compared
// as stored, so "Restaurant" is unknown).
const BusinessProfile& profileById(const std::optional<QString>& id);

}  // namespace vantrel
