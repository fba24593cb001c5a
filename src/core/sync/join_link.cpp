#include "core/sync/join_link.h"

#include <QUrl>

namespace vantrel::sync {

QString JoinLink::encode() const {
    // Built by hand: QUrlQuery leaves "," and ":" as they are, and scanning devices expect them encoded.
    QStringList params;
    const auto add = [&params](const char* name, const QString& value) {
        params << QLatin1String(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    if (shop) add("shop", *shop);
    if (!hosts.isEmpty()) add("host", hosts.join(QLatin1Char(',')));
    if (code) add("code", *code);
    QString link = QStringLiteral("vantrel://join");
    if (!params.isEmpty()) link += QLatin1Char('?') + params.join(QLatin1Char('&'));
    return link;
}

}  // namespace vantrel::sync
