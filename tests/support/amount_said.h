#pragma once
// An amount as the program writes it inside a sentence, for comparing what a screen says:
// "1 000 000 000 DA" with no-break spaces, between U+2066 and U+2069.

#include <QString>

namespace vantrel::test {

inline QString amountSaid(const char* amount) {
    return QChar(0x2066) + QString::fromUtf8(amount).replace(QLatin1Char(' '), QChar(0x00A0)) + QChar(0x00A0) +
           QStringLiteral("DA") + QChar(0x2069);
}

}  // namespace vantrel::test
