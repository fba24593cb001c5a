/*
 * Turns the configured or built-in relay address into the one URL that requests are posted to,
 * throwing SyncNotConfigured at the first check that fails; syncOnline hands that on as a failed
 * future.
 */
#include "core/sync/relay_address.h"

#include "core/endpoints.h"
#include "core/sync/sync_errors.h"

#include <QHostAddress>

namespace vantrel::sync {
namespace {

bool isThisMachine(const QString& host) {
    // No name is looked up: QHostAddress stays null for anything but a literal address, and null
    // is not loopback.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

}  // namespace

QUrl relayRequestUrl(const QString& configured) {
    const QString text = configured.trimmed().isEmpty() ? QString::fromUtf8(endpoints::relayUrl).trimmed()
                                                        : configured.trimmed();
    if (text.isEmpty()) throw SyncNotConfigured(QStringLiteral("relay not configured"));
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        throw SyncNotConfigured(QStringLiteral("relay address not usable: ") + text);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isThisMachine(url.host())))
        throw SyncNotConfigured(QStringLiteral("relay address must be https: ") + text);
    url.setPath(QStringLiteral("/api/relay/"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

}  // namespace vantrel::sync
