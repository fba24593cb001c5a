#pragma once
// The edits of the roles section on a copy of the role rights map: what `role_perms` becomes.

#include <QString>

#include "core/auth/permission.h"

namespace vantrel {

// `map` with `right` added to (at the end) or removed from `role`'s set.
RolePermissions withRight(const RolePermissions& map, const QString& role, Permission right, bool held);
// `map` with a new role holding only `sell`; unchanged (and false) when the trimmed name is
// empty or already a role, compared exactly.
std::pair<RolePermissions, bool> withNewRole(const RolePermissions& map, const QString& typedName);

}  // namespace vantrel
