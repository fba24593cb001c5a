/*
 * Builds edited copies of the role rights map and leaves the caller's map untouched, so the result
 * can still be compared with what was stored.
 */
#include "modules/settings/users/role_rights.h"

namespace vantrel {

RolePermissions withRight(const RolePermissions& map, const QString& role, Permission right, bool held) {
    RolePermissions out = map;
    // A role missing from the map starts from this empty set, so granting a right to it creates
    // its entry.
    PermissionSet next;
    if (const PermissionSet* now = map.find(role)) {
        for (Permission p : *now)
            if (held || p != right) next.insert(p);
    }
    if (held) next.insert(right);
    out.set(role, next);
    return out;
}

std::pair<RolePermissions, bool> withNewRole(const RolePermissions& map, const QString& typedName) {
    const QString name = typedName.trimmed();
    if (name.isEmpty() || map.contains(name)) return {map, false};
    RolePermissions out = map;
    out.set(name, PermissionSet{Permission::sell});
    return {out, true};
}

}  // namespace vantrel
