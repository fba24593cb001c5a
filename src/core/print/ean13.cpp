#include "core/print/ean13.h"

#include <stdexcept>

namespace vantrel {

QString withEanCheckDigit(const QString& twelveDigits) {
    if (twelveDigits.size() != 12) throw std::invalid_argument("EAN-13 needs 12 digits");
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const char16_t c = twelveDigits.at(i).unicode();
        if (c < u'0' || c > u'9') throw std::invalid_argument("EAN-13 needs 12 digits");
        sum += (c - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    const int check = (10 - sum % 10) % 10;
    return twelveDigits + QChar(u'0' + check);
}

}  // namespace vantrel
