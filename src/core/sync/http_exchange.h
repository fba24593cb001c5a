#pragma once
// One HTTP POST with a limit on the whole exchange (Qt's transfer time-out only limits
// inactivity, so a peer trickling bytes would never time out by it).

#include <QByteArray>
#include <QFuture>
#include <QNetworkRequest>

class QNetworkAccessManager;

namespace vantrel::sync {

struct HttpAnswer {
    int status = 0;
    QByteArray contentType;  // as sent, empty when absent
    QByteArray body;
};

// Posts `body` and gives the answer whatever its status (redirects are answers too, never
// followed). Fails with SyncUnreachable (timedOut) when no complete answer came within `limitMs`,
// and (connection) when none came at all: refused, reset, unknown host, TLS failure.
QFuture<HttpAnswer> postWithLimit(QNetworkAccessManager& manager, QNetworkRequest request, QByteArray body, int limitMs);

}  // namespace vantrel::sync
