/*
 * Compares a role key with the built-in ones in turn and hands back unchanged a key that matches
 * none.
 */
#include "app/users/role_names.h"

#include "core/db/tables/users.h"
#include "l10n/user_texts.h"

namespace vantrel {

QString roleLabel(const L& l, const QString& role) {
    if (role == db::roles::owner) return l(texts::roleOwner);
    if (role == db::roles::manager) return l(texts::roleManager);
    if (role == db::roles::cashier) return l(texts::roleCashier);
    return role;
}

}  // namespace vantrel
