/*
 * Computes EAN-13 check digits and uses the same computation to decide whether a code can be drawn
 * as EAN-13.
 */
#include "core/print/ean13.h"

#include "core/print/pdf_codes.h"

#include <stdexcept>

namespace vantrel {

namespace {

bool asciiDigits(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}

}  // namespace

QString withEanCheckDigit(const QString& twelveDigits) {
    if (twelveDigits.size() != 12 || !asciiDigits(twelveDigits)) throw std::invalid_argument("EAN-13 needs 12 digits");
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (twelveDigits.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // For 123456789012 the sum is 92, so the check digit is 8. The outer remainder turns 10 into 0
    // when the sum is a multiple of 10.
    const int check = (10 - sum % 10) % 10;
    return twelveDigits + QChar(u'0' + check);
}

pdf::Symbology barcodeFor(const QString& code) {
    if (code.size() == 13 && asciiDigits(code) && withEanCheckDigit(code.left(12)) == code) return pdf::Symbology::Ean13;
    return pdf::Symbology::Code128;
}

}  // namespace vantrel
