#pragma once
// Access rights, the rights of each role, and the `role_perms` setting text.

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

// The 16 rights, always handled in this order; the order is part of the
// stored form and of the screens.
enum class Permission {
    sell,
    viewSales,
    manageProducts,
    manageParties,
    recordPayments,
    viewReports,
    manageSettings,
    manageUsers,
    cancelSales,
    giveDiscounts,
    changePrices,
    viewCosts,
    sellOnCredit,
    deleteRecords,
    exportData,
    restoreBackup,
};

inline constexpr std::size_t kPermissionCount = 16;
const std::array<Permission, kPermissionCount>& allPermissions();

// The stored name ("sell", "viewSales", ...).
QString permissionName(Permission p);
std::optional<Permission> permissionFromName(const QString& name);

// The label shown to users. `lang` is the language code of the active
// texts: "fr" French, "en" English, any other code Arabic.
QString permissionLabel(const QString& lang, Permission p);

// An insertion-ordered set of rights.
class PermissionSet {
public:
    PermissionSet() = default;
    PermissionSet(std::initializer_list<Permission> items);

    // Adds p at the end unless already held; returns whether it was added.
    bool insert(Permission p);
    bool contains(Permission p) const;
    const std::vector<Permission>& items() const { return items_; }
    bool isEmpty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const PermissionSet&) const = default;

private:
    std::vector<Permission> items_;
};

// Role identifier -> rights, in insertion order.
class RolePermissions {
public:
    // Replaces the role's set in place, or appends the role.
    void set(const QString& role, PermissionSet rights);
    // Nullptr when the role has no entry.
    const PermissionSet* find(const QString& role) const;
    bool contains(const QString& role) const { return find(role) != nullptr; }
    void remove(const QString& role);
    const std::vector<std::pair<QString, PermissionSet>>& entries() const { return entries_; }
    bool operator==(const RolePermissions&) const = default;

private:
    std::vector<std::pair<QString, PermissionSet>> entries_;
};

// The built-in roles (constant-initialised, so usable from any static initialiser).
inline constexpr QLatin1String kRoleOwner{"owner"};
inline constexpr QLatin1String kRoleManager{"manager"};
inline constexpr QLatin1String kRoleCashier{"cashier"};

// A fresh copy of the built-in rights: owner (all), manager, cashier.
RolePermissions defaultRolePermissions();

// Whether `role` holds `permission`. The owner holds every right whatever the
// map says; a role the map does not hold has none. Without a map the
// built-in defaults apply.
bool can(const QString& role, Permission permission);
bool can(const QString& role, Permission permission, const RolePermissions& map);

// Reads the `role_perms` setting. Absent, empty, unparsable or non-object text
// gives the defaults; each entry replaces its role's defaults, in the order of
// the text; "owner" entries are ignored; reading stops at the first entry
// whose value is not an array. Never fails, and never grants more than the
// text lists.
RolePermissions rolePermissionsFrom(const std::optional<QString>& text);

// The compact JSON text to store in `role_perms`, keys in map order, the
// owner never written.
QString encodeRolePermissions(const RolePermissions& map);

}  // namespace vantrel
