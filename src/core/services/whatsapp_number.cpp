#include "core/services/whatsapp_number.h"

namespace vantrel {

std::optional<QString> waNumber(const std::optional<QString>& phone) {
    if (!phone) return std::nullopt;
    QString text;
    for (const QChar c : *phone)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')) text += c;
    if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    // Only one leading "+" marks the international form; any other "+" is noise in the number
    // and must not reach the link.
    text.remove(QLatin1Char('+'));
    if (text.startsWith(QLatin1String("00"))) text.remove(0, 2);
    if (text.size() == 10 && text.startsWith(QLatin1Char('0'))) text = QStringLiteral("213") + text.mid(1);
    if (text.size() < 9) return std::nullopt;
    return text;
}

}  // namespace vantrel
