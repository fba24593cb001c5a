#include "core/sync/http_exchange.h"

#include "core/sync/sync_errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace vantrel::sync {
namespace {

// The reply carries an answer of the peer (any status), not a failure to get one. Qt reports a
// status of 4xx or 5xx as an error too; a break after the headers is a network error and stays one.
bool isAnswer(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) ||  // content errors: 4xx
           error == QNetworkReply::ProtocolInvalidOperationError ||           // 400
           (code >= 401 && code <= 499);                                      // server errors: 5xx
}

}  // namespace

QFuture<HttpAnswer> postWithLimit(QNetworkAccessManager& manager, QNetworkRequest request, QByteArray body, int limitMs) {
    auto promise = std::make_shared<QPromise<HttpAnswer>>();
    promise->start();
    QFuture<HttpAnswer> future = promise->future();

    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.post(request, body);
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the limit is the time the peer is given, never less.
    limit->setTimerType(Qt::PreciseTimer);
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    limit->start(limitMs);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, timedOut] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (*timedOut) {
            promise->setException(std::make_exception_ptr(
                SyncUnreachable(SyncUnreachable::Reason::timedOut, QStringLiteral("timed out"))));
        } else if (status.isValid() && isAnswer(reply->error())) {
            promise->addResult(HttpAnswer{status.toInt(), reply->rawHeader("Content-Type"), reply->readAll()});
        } else {
            promise->setException(std::make_exception_ptr(
                SyncUnreachable(SyncUnreachable::Reason::connection, reply->errorString())));
        }
        promise->finish();
    });
    return future;
}

}  // namespace vantrel::sync
