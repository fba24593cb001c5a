#include "core/services/update_check.h"

#include "core/async/continue_on.h"

#include "core/endpoints.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <cmath>
#include <memory>

namespace vantrel {
namespace {

struct FeedAnswer {
    int status = 0;
    QByteArray body;
};

bool isLoopback(const QString& host) {
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// https: anywhere; plain http: only to a loopback address, where no one else can read or change it.
bool allowedFeed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopback(url.host()));
}

template <class T>
QFuture<T> failed(const QString& message) {
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(UpdateException(message)));
    promise.finish();
    return promise.future();
}

// GET the feed under a limit on the whole exchange: the network's own transfer timeout only counts
// silence, so a server that trickles bytes would never time out.
QFuture<FeedAnswer> fetch(QNetworkAccessManager& http, const QUrl& feed, std::chrono::milliseconds limit) {
    if (feed.isEmpty()) return failed<FeedAnswer>(QStringLiteral("not configured"));
    if (!allowedFeed(feed)) return failed<FeedAnswer>(QStringLiteral("feed address refused"));

    auto promise = std::make_shared<QPromise<FeedAnswer>>();
    promise->start();
    QFuture<FeedAnswer> future = promise->future();

    QNetworkRequest request(feed);
    // Never to a less safe scheme (https → http) on a redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = http.get(request);
    auto timedOut = std::make_shared<bool>(false);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, timedOut] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QString error;
        if (*timedOut) {
            error = QStringLiteral("timed out");
        } else if (!status.isValid()) {
            error = reply->errorString();
        } else if (status.toInt() == 200 && reply->error() != QNetworkReply::NoError) {
            error = reply->errorString();  // the body broke off after the status came
        }
        if (!error.isEmpty()) {
            promise->setException(std::make_exception_ptr(UpdateException(error)));
        } else {
            promise->addResult(FeedAnswer{status.toInt(), reply->readAll()});
        }
        promise->finish();
    });
    timer->start(limit);
    return future;
}

QJsonObject feedObject(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw UpdateException(QStringLiteral("feed is not a JSON object"));
    return doc.object();
}

// A note that is not text in its text form: a number as its decimal text, true/false, null, and a
// list or object as compact JSON.
QString noteText(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default: return QStringLiteral("null");
    }
}

// The entries of "notes"; a feed without them (or with anything but an object there) has none.
QMap<QString, QString> feedNotes(const QJsonObject& feed) {
    QMap<QString, QString> notes;
    const QJsonValue v = feed.value(QStringLiteral("notes"));
    if (!v.isObject()) return notes;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) notes.insert(it.key(), noteText(it.value()));
    return notes;
}

// The download address, kept only when it is an https: URL: the program opens it in the browser.
std::optional<QString> downloadAddress(const QJsonObject& feed) {
    const QJsonValue v = feed.value(QStringLiteral("windows"));
    if (!v.isString()) return std::nullopt;
    const QUrl url(v.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty()) return std::nullopt;
    return v.toString();
}

QList<qint64> versionPieces(const QString& version) {
    const QString main = version.section(u'+', 0, 0);
    QList<qint64> pieces;
    for (const QString& piece : main.split(u'.')) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok);
        pieces.append(ok ? n : 0);
    }
    return pieces;
}

}  // namespace

QUrl updateFeedUrl(const std::optional<QString>& setting) {
    if (setting && !setting->trimmed().isEmpty()) return QUrl(setting->trimmed());
    return QUrl(QString::fromUtf8(endpoints::updateFeedUrl));
}

bool isNewer(const QString& candidate, const QString& current) {
    const QList<qint64> a = versionPieces(candidate);
    const QList<qint64> b = versionPieces(current);
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

UpdateService::UpdateService(QNetworkAccessManager& http, QUrl feed, std::chrono::milliseconds timeLimit)
    : http_(http), feed_(std::move(feed)), timeLimit_(timeLimit) {}

QFuture<std::optional<AppUpdate>> UpdateService::check(QString currentVersion) {
    // The answer arrives on the network manager's thread; the manager outlives its requests.
    return continueOn(&http_, fetch(http_, feed_, timeLimit_)).then([current = std::move(currentVersion)](const FeedAnswer& answer) {
        if (answer.status != 200) throw UpdateException(QStringLiteral("HTTP %1").arg(answer.status));
        const QJsonObject feed = feedObject(answer.body);
        QJsonValue version = feed.value(QStringLiteral("windows_version"));
        if (version.isUndefined() || version.isNull()) version = feed.value(QStringLiteral("version"));
        if (version.isUndefined() || version.isNull()) return std::optional<AppUpdate>();
        if (!version.isString()) throw UpdateException(QStringLiteral("version is not text"));
        if (!isNewer(version.toString(), current)) return std::optional<AppUpdate>();
        return std::optional<AppUpdate>(AppUpdate{version.toString(), downloadAddress(feed), feedNotes(feed)});
    });
}

QFuture<QMap<QString, QString>> UpdateService::notes() {
    return continueOn(&http_, fetch(http_, feed_, timeLimit_)).then([](const FeedAnswer& answer) {
        if (answer.status != 200) return QMap<QString, QString>();
        return feedNotes(feedObject(answer.body));
    });
}

}  // namespace vantrel

const QString vantrel::kUpdateFeedSetting = QStringLiteral("update_feed_url");
