#pragma once
// EAN-13 check digits, shared by barcode drawing and the in-store product codes.

#include <QString>

namespace vantrel {

// `twelveDigits` (exactly 12 ASCII digits) followed by its EAN-13 check digit:
// digits weighted 1, 3, 1, 3 … from the left, check = (10 − sum mod 10) mod 10.
// Throws std::invalid_argument for anything other than 12 ASCII digits.
QString withEanCheckDigit(const QString& twelveDigits);

}  // namespace vantrel
