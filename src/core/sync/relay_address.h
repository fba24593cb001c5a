#pragma once
// Where relay requests go.

#include <QString>
#include <QUrl>

namespace vantrel::sync {

// The configured relay (scheme, host, port) with the path /api/relay/. An empty `configured`
// takes this build's VANTREL_RELAY_URL. Fails with SyncNotConfigured when there is none, when it
// is no URL, or when it is not https; plain http is allowed to this machine only (test relays).
// Certificates are checked as for any https request.
QUrl relayRequestUrl(const QString& configured);

}  // namespace vantrel::sync
