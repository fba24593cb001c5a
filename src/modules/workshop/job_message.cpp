/*
 * Fills a ready-for-pickup text in one of three languages, and separately turns a text and a
 * number into a link, giving no link at all when a part of it fails a check.
 */
#include "modules/workshop/job_message.h"

#include "core/money/money_text.h"

namespace vantrel {

QString jobReadyMessage(const L& l, const QString& name, const QString& device, const QString& company,
                        int64_t amount) {
    const QString money = formatMoney(amount);
    switch (l.lang()) {
    case Lang::Fr:
        // One arg() call with four strings fills all markers in a single pass, so a device name
        // that itself contains %3 is printed as typed and not replaced by the company.
        return QStringLiteral("Bonjour %1, votre %2 est prêt chez %3. Montant : %4.").arg(name, device, company, money);
    case Lang::En:
        return QStringLiteral("Hello %1, your %2 is ready at %3. Amount: %4.").arg(name, device, company, money);
    default:
        return QStringLiteral("مرحبا %1، جهازك %2 جاهز لدى %3. المبلغ: %4.").arg(name, device, company, money);
    }
}

std::optional<QUrl> jobMessageUrl(const QString& base, const QString& number, const QString& message) {
    QString root = base.trimmed();
    while (root.endsWith(QLatin1Char('/'))) root.chop(1);
    const QUrl parsed(root, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        parsed.hasQuery() || parsed.hasFragment())
        return std::nullopt;
    if (number.isEmpty()) return std::nullopt;
    // Compared with ASCII 0 to 9 because QChar::isDigit would also accept Arabic-Indic digits,
    // which toLatin1 cannot carry.
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ) is escaped.
    const QByteArray text = QUrl::toPercentEncoding(message, QByteArrayLiteral("!~*'()"));
    // Joined as bytes that are already encoded: an & in the message is %26 here and stays inside
    // the text value.
    const QByteArray whole = parsed.toEncoded() + '/' + number.toLatin1() + "?text=" + text;
    QUrl url = QUrl::fromEncoded(whole, QUrl::StrictMode);
    if (!url.isValid() || url.host() != parsed.host()) return std::nullopt;
    return url;
}

}  // namespace vantrel
