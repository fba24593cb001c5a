/*
 * Draws recovery codes and hashes typed ones. recoveryHash normalises its input first, so a code
 * gives the same hash with or without its dashes and in either case.
 */
#include "core/services/recovery_code.h"

#include <QCryptographicHash>

namespace vantrel {

namespace {

// Fixed for ever: every PC of a store must compute the same hash. 17 ASCII characters.
constexpr char kRecoveryPrefix[] = "vantrel-recovery:";
// sizeof counts the closing null character, hence the 1 taken off here and below.
static_assert(sizeof(kRecoveryPrefix) - 1 == 17);
constexpr int kAlphabetSize = sizeof(kRecoveryAlphabet) - 1;
static_assert(kAlphabetSize == 31);

}  // namespace

QString newRecoveryCodeText(const RandomBytes& random) {
    QString code;
    code.reserve(14);
    for (int i = 0; i < 12; ++i) {
        // A dash goes in before symbols 4 and 8, counted from 0: 12 symbols and 2 dashes fill the
        // 14 reserved.
        if (i > 0 && i % 4 == 0) code += QLatin1Char('-');
        code += QLatin1Char(kRecoveryAlphabet[uniformBelow(kAlphabetSize, random)]);
    }
    return code;
}

QString normaliseRecoveryCode(const QString& typed) {
    QString out;
    for (const QChar c : typed.toUpper()) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    }
    return out;
}

QString recoveryHash(const QString& typed) {
    const QByteArray data = QByteArray(kRecoveryPrefix) + normaliseRecoveryCode(typed).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

}  // namespace vantrel
