#pragma once
// The two barcode rules of the program: EAN-13 check digits (barcode drawing and the in-store
// product codes) and the symbology a label's code is drawn with.

#include <QString>

namespace vantrel::pdf {
enum class Symbology;  // pdf_codes.h
}  // namespace vantrel::pdf

namespace vantrel {

// `twelveDigits` (exactly 12 ASCII digits) followed by its EAN-13 check digit:
// digits weighted 1, 3, 1, 3 … from the left, check = (10 − sum mod 10) mod 10.
// Throws std::invalid_argument for anything other than 12 ASCII digits.
QString withEanCheckDigit(const QString& twelveDigits);

// EAN-13 for exactly 13 ASCII digits whose last is the check digit of the first 12; Code 128 for
// everything else (a wrong check digit, 8 or 12 digits, letters).
pdf::Symbology barcodeFor(const QString& code);

}  // namespace vantrel
