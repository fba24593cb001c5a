#pragma once
// Texts of users, sign-in and approvals.

#include "l10n/l10n.h"

namespace vantrel::texts {

inline constexpr Text notAllowed{"ليست لديك صلاحية لهذا.", "You are not allowed to do this.", "Vous n'avez pas l'autorisation."};

}  // namespace vantrel::texts
