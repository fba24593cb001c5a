/*
 * Builds the reminder's text and its link, and decides whether the reminder can be offered at all.
 * The offer is tested by building a real link, so the same checks on base and phone stand behind
 * both answers.
 */
#include "modules/parties/payment_reminder.h"

#include <QRegularExpression>

#include "core/endpoints.h"
#include "core/money/money_text.h"
#include "core/services/whatsapp_number.h"

namespace vantrel {

QString whatsappBase() { return QString::fromUtf8(endpoints::whatsappBase); }

QString reminderMessage(const L& l, const QString& name, const QString& company, int64_t balance) {
    // Formatted once, so the amount reads the same in the three languages.
    const QString amount = formatMoney(balance);
    return l.pick(QStringLiteral("السلام عليكم ") + name + QStringLiteral("، تذكير من ") + company +
                      QStringLiteral(": رصيدك المتبقي هو ") + amount + QStringLiteral(". شكرا!"),
                  QStringLiteral("Hello ") + name + QStringLiteral(", a friendly reminder from ") + company +
                      QStringLiteral(": your balance is ") + amount + QStringLiteral(". Thank you!"),
                  QStringLiteral("Bonjour ") + name + QStringLiteral(", petit rappel de ") + company +
                      QStringLiteral(" : votre solde est de ") + amount + QStringLiteral(". Merci !"));
}

std::optional<QUrl> reminderUrl(const QString& base, const std::optional<QString>& phone, const QString& message) {
    const QUrl baseUrl(base, QUrl::StrictMode);
    // A query or fragment in the base is refused because the number is appended at the end as a
    // path, and would otherwise land inside that query or fragment.
    if (base.isEmpty() || !baseUrl.isValid() || baseUrl.host().isEmpty() || baseUrl.hasQuery() ||
        baseUrl.hasFragment() ||
        (baseUrl.scheme() != QLatin1String("https") && baseUrl.scheme() != QLatin1String("http")))
        return std::nullopt;
    const std::optional<QString> number = waNumber(phone);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The number goes into the path unencoded, so anything but digits 0 to 9 gives no link.
    if (!number || !digits.match(*number).hasMatch()) return std::nullopt;
    // Trailing slashes are dropped before one is added: a base ending in "//" still gets a single
    // "/" before the number.
    QString text = base;
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    // The listed characters stay as they are; others outside the unreserved set are encoded as
    // UTF-8 bytes, so a blank becomes %20 and an "&" in a company name becomes %26 instead of
    // starting a new parameter.
    text += QLatin1Char('/') + *number + QStringLiteral("?text=") +
            QString::fromLatin1(QUrl::toPercentEncoding(message, "!~*'()"));
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

bool offersReminder(const QString& base, const db::Party& party, int64_t balance) {
    // The message has no part in whether a link can be made, so an empty one will do here.
    return party.kind == db::partyKinds::customer && balance > 0 && reminderUrl(base, party.phone, QString()).has_value();
}

}  // namespace vantrel
