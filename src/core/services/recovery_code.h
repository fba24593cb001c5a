#pragma once
// The owner's recovery code: 12 symbols of an alphabet without look-alike characters, shown as
// three groups of four ("ABCD-EFGH-JKMN"). Only its hash is kept (setting `recovery_hash`), and
// that hash travels to every PC of the store, so its prefix never changes.

#include "core/services/voucher_code.h"

#include <QString>

namespace vantrel {

// The 31 symbols a code is drawn from: letters without I, L and O, digits 2 to 9.
inline constexpr char kRecoveryAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// A new code, each symbol drawn on its own and uniformly.
QString newRecoveryCodeText(const RandomBytes& random = secureRandomBytes());

// Upper-cased, then everything outside A–Z and 0–9 removed: how a typed code is compared.
QString normaliseRecoveryCode(const QString& typed);

// Lower-case hexadecimal SHA-256 of the fixed prefix and the normalised code.
QString recoveryHash(const QString& typed);

}  // namespace vantrel
