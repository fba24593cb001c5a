#pragma once
// A small HTTP server for replication: requests come in as (method, path, remote address, body)
// and are answered with (status, content type, body) whenever the handler is ready, also long
// after it returned (when the store's work ends).
//
// Qt's HTTP server parses the requests. In front of it a listener of ours reads each request's
// head and holds the connection until the whole body is there, so that a body above the limit is
// answered 413 and thrown away as it arrives instead of being buffered whole. Every connection
// carries one request: answers say "Connection: close" and the connection is closed after them.
// Bodies must come with a Content-Length (chunked bodies get 411).

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::sync {

struct HttpRequestIn {
    QByteArray method;      // "GET", "POST", … as sent
    QString path;           // without the query
    QString remoteAddress;  // the peer's IP address as text; "?" when the connection does not tell
    QByteArray body;
};

struct HttpResponseOut {
    int status = 200;
    QByteArray contentType;  // empty: no Content-Type header
    QByteArray body;
};

// Answers one request. The first call writes the answer; later calls, and calls after the
// connection has gone, do nothing.
using HttpReply = std::function<void(HttpResponseOut)>;

class HttpEndpoint : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(HttpRequestIn, HttpReply)>;
    struct Limits {
        qint64 maxBody = qint64{64} * 1024 * 1024;
        qint64 maxHead = 64 * 1024;  // request line and headers
    };

    explicit HttpEndpoint(Handler handler, QObject* parent = nullptr);
    HttpEndpoint(Handler handler, Limits limits, QObject* parent = nullptr);
    ~HttpEndpoint() override;

    // Starts listening (port 0: any free port). The error text when the address cannot be bound.
    std::optional<QString> listen(const QHostAddress& address, quint16 port);
    bool isListening() const;
    quint16 port() const;  // 0 when not listening
    // Stops listening and drops every open connection at once. Answers still due go nowhere.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vantrel::sync
