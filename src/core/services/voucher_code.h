#pragma once
// Printed voucher codes: "BA" and five decimal digits, drawn from the system's
// cryptographically secure random source.

#include <QString>

#include "core/random/secure_random.h"

namespace vantrel {

// "BA" followed by five digits, each drawn on its own, uniformly.
QString newVoucherCode(const RandomBytes& random = secureRandomBytes());

// True for text of the printed form ("BA" + five ASCII digits).
bool isVoucherCode(const QString& code);

}  // namespace vantrel
