/*
 * Builds and recognises the printed codes purely as text, with no look at the store; digits are
 * appended as characters, so leading zeros as in BA00042 survive.
 */
#include "core/services/voucher_code.h"

namespace vantrel {

QString newVoucherCode(const RandomBytes& random) {
    QString code = QStringLiteral("BA");
    for (int i = 0; i < 5; ++i) code += QChar(u'0' + uniformBelow(10, random));
    return code;
}

bool isVoucherCode(const QString& code) {
    if (code.size() != 7 || !code.startsWith(QLatin1String("BA"))) return false;
    for (int i = 2; i < 7; ++i)
        if (code.at(i).unicode() < u'0' || code.at(i).unicode() > u'9') return false;
    return true;
}

}  // namespace vantrel
