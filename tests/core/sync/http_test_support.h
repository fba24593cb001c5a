#pragma once
// Loopback HTTP for the replication tests: raw requests to see exactly what a server writes,
// stub servers whose answers the test chooses, and an in-memory relay.

#include <gtest/gtest.h>

#include "core/json/ordered_json.h"
#include "core/sync/http_endpoint.h"
#include "core/sync/sync_errors.h"
#include "support/test_support.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QFuture>
#include <QTcpSocket>

#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::test {

// How a sync ended: its failure sorted by kind, or none (kind `other`, empty text) on success.
inline sync::SyncFailure failureOf(QFuture<int> f) {
    waitUntil([&] { return f.isFinished(); }, 20000);
    try {
        f.waitForFinished();
    } catch (...) {
        return sync::classifySyncFailure(std::current_exception());
    }
    return {};
}

struct RawResponse {
    int status = 0;                         // 0: no status line came
    QMap<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
    bool has(const QByteArray& name) const { return headers.contains(name); }
};

inline RawResponse parseResponse(const QByteArray& bytes) {
    RawResponse r;
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) return r;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    r.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    r.body = bytes.mid(end + 4);
    return r;
}

// Sends `request` as it stands to 127.0.0.1:port and reads until the server closes (our servers
// close after each answer) or until `stopWhen` holds for what came so far.
inline QByteArray rawExchange(quint16 port, const QByteArray& request, int timeoutMs = 5000,
                              const std::function<bool(const QByteArray&)>& stopWhen = {}) {
    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QIODevice::readyRead, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Nothing listening: no answer (status 0).
    waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || socket.state() == QAbstractSocket::UnconnectedState; },
              timeoutMs);
    if (socket.state() != QAbstractSocket::ConnectedState) return {};
    socket.write(request);
    waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState || (stopWhen && stopWhen(received)); },
              timeoutMs);
    received += socket.readAll();
    return received;
}

inline RawResponse rawHttp(quint16 port, const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                           const QByteArray& contentType = {}) {
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!contentType.isEmpty()) request += "Content-Type: " + contentType + "\r\n";
    if (method != "GET" || !body.isEmpty()) request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    return parseResponse(rawExchange(port, request));
}

// A server on 127.0.0.1 and a free port whose answers the test writes; it keeps every request.
class StubServer {
public:
    using Handler = std::function<void(const sync::HttpRequestIn&, sync::HttpReply)>;
    explicit StubServer(Handler handler, sync::HttpEndpoint::Limits limits = {})
        : handler_(std::move(handler)),
          endpoint_(std::make_unique<sync::HttpEndpoint>(
              [this](sync::HttpRequestIn request, sync::HttpReply reply) {
                  requests.push_back(request);
                  handler_(requests.back(), std::move(reply));
              },
              limits)) {
        EXPECT_FALSE(endpoint_->listen(QHostAddress::LocalHost, 0).has_value());
    }
    // Answers every request with one status, content type and body.
    static Handler answering(int status, QByteArray contentType = {}, QByteArray body = {}) {
        return [=](const sync::HttpRequestIn&, sync::HttpReply reply) { reply({status, contentType, body}); };
    }

    quint16 port() const { return endpoint_->port(); }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(port()); }
    QString url() const { return QStringLiteral("http://") + address(); }

    std::vector<sync::HttpRequestIn> requests;

private:
    Handler handler_;
    std::unique_ptr<sync::HttpEndpoint> endpoint_;
};

// An in-memory relay: integer entry ids from 1, pages of `pageSize`, entries filtered by shop.
// `intercept` may answer a request itself (errors, odd answers) before the relay does.
class FakeRelay {
public:
    struct Entry {
        qint64 id;
        QString shop;
        QString device;
        QString batch;
    };

    FakeRelay()
        : server_([this](const sync::HttpRequestIn& request, sync::HttpReply reply) { serve(request, std::move(reply)); }) {}

    QString url() const { return server_.url(); }
    const std::vector<sync::HttpRequestIn>& requests() const { return server_.requests; }
    // The parsed bodies of the requests of one action.
    std::vector<QJsonObject> bodies(const QString& action) const {
        std::vector<QJsonObject> out;
        for (const auto& r : server_.requests) {
            const QJsonObject o = QJsonDocument::fromJson(r.body).object();
            if (o.value(QLatin1String("action")).toString() == action) out.push_back(o);
        }
        return out;
    }

    std::vector<Entry> entries;
    qint64 nextId = 1;  // the id the next push gets
    int pageSize = 3;
    std::function<std::optional<sync::HttpResponseOut>(const QJsonObject&)> intercept;
    // Requests for which `holdWhen` holds wait unanswered until releaseHeld(), which answers them
    // as the relay stands then: a sync kept in flight without a sleep.
    std::function<bool(const QJsonObject&)> holdWhen;
    bool holding() const { return !held_.empty(); }
    void releaseHeld() {
        holdWhen = {};
        auto held = std::exchange(held_, {});
        for (auto& [request, reply] : held) serve(request, std::move(reply));
    }

private:
    void serve(const sync::HttpRequestIn& request, sync::HttpReply reply) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (holdWhen && holdWhen(body)) {
            held_.emplace_back(request, std::move(reply));
            return;
        }
        if (intercept) {
            if (auto answer = intercept(body)) return reply(*answer);
        }
        const QString action = body.value(QLatin1String("action")).toString();
        const QString shop = body.value(QLatin1String("shop")).toString();
        if (action == QLatin1String("push")) {
            entries.push_back(Entry{nextId++, shop, body.value(QLatin1String("device")).toString(),
                                    body.value(QLatin1String("batch")).toString()});
            return reply({200, "application/json", "{\"ok\":true}"});
        }
        const qint64 after = body.value(QLatin1String("after")).toString().toLongLong();
        json::OrderedJsonWriter w;
        w.beginObject().key("entries").beginArray();
        int listed = 0;
        bool more = false;
        for (const Entry& e : entries) {
            if (e.shop != shop || e.id <= after) continue;
            if (listed == pageSize) {
                more = true;
                break;
            }
            ++listed;
            w.beginObject().key("id").value(static_cast<int64_t>(e.id)).key("d").value(e.device).key("b").value(e.batch).endObject();
        }
        w.endArray().key("more").value(more).endObject();
        reply({200, "application/json", w.take()});
    }

    StubServer server_;
    std::vector<std::pair<sync::HttpRequestIn, sync::HttpReply>> held_;
};

}  // namespace vantrel::test
