// The HTTP adapter: a gate per connection in front of Qt's request parser, and answers written
// whenever the handler gives them.
#include "core/sync/http_endpoint.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace vantrel::sync {
namespace {

const char* reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

void writeResponse(QTcpSocket& socket, const HttpResponseOut& out) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(out.status) + ' ' + reasonPhrase(out.status) + "\r\n";
    if (!out.contentType.isEmpty()) head += "Content-Type: " + out.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(out.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket.write(head);
    socket.write(out.body);
}

QByteArray methodName(QHttpServerRequest::Method m) {
    using M = QHttpServerRequest::Method;
    switch (m) {
    case M::Get: return "GET";
    case M::Put: return "PUT";
    case M::Delete: return "DELETE";
    case M::Post: return "POST";
    case M::Head: return "HEAD";
    case M::Options: return "OPTIONS";
    case M::Patch: return "PATCH";
    case M::Connect: return "CONNECT";
    case M::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

QString addressText(const QHostAddress& address) {
    if (address.isNull()) return QStringLiteral("?");
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);  // an IPv4 client seen through an IPv6 socket
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

// What the head of a request says about its body.
struct Head {
    qint64 length = 0;      // bytes of the request line and headers, the blank line included
    qint64 bodyLength = 0;  // Content-Length, 0 when absent
    bool chunked = false;
    bool expectsContinue = false;
    bool valid = true;
};

// "METHOD /target HTTP/1.x": anything else is no request the parser should see.
bool isRequestLine(const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty()) return false;
    const bool upper = std::all_of(parts[0].begin(), parts[0].end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    return upper && (parts[2] == "HTTP/1.1" || parts[2] == "HTTP/1.0");
}

Head readHead(const QByteArray& bytes, qint64 headLength) {
    Head h;
    h.length = headLength;
    std::optional<qint64> length;
    const QList<QByteArray> lines = bytes.left(headLength - 4).split('\n');
    const QByteArray first = lines.value(0);
    if (!isRequestLine(first.endsWith('\r') ? first.chopped(1) : first)) h.valid = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {  // line 0 is the request line
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // Digits only (no sign, no spaces inside) and at most 18 of them, so it fits.
            const bool digits = !value.isEmpty() && value.size() <= 18 &&
                                std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                h.valid = false;
                continue;
            }
            const qint64 n = value.toLongLong();
            if (length && *length != n) h.valid = false;  // two lengths that disagree
            length = n;
        } else if (name == "transfer-encoding") {
            h.chunked = true;
        } else if (name == "expect" && value.toLower() == "100-continue") {
            h.expectsContinue = true;
        }
    }
    h.bodyLength = length.value_or(0);
    return h;
}

// How many requests the parser has taken from a connection (a property of its socket).
const char* const kRequestsProperty = "vantrel_requests";

class GatedTcpServer;

// Reads the head of a connection's request and holds the connection until its body is complete,
// then hands it to the parser. Lives as a child of its socket.
class Gate : public QObject {
public:
    Gate(QTcpSocket* socket, GatedTcpServer* server, HttpEndpoint::Limits limits)
        : QObject(socket), socket_(socket), server_(server), limits_(limits) {
        readyRead_ = connect(socket, &QIODevice::readyRead, this, [this] { onData(); });
        disconnected_ = connect(socket, &QAbstractSocket::disconnected, this, [this] {
            if (!handedOver_) socket_->deleteLater();
        });
    }

    void onData();

private:
    void refuse(int status) {
        writeResponse(*socket_, HttpResponseOut{status, {}, {}});
        QObject::disconnect(readyRead_);
        // Whatever still comes is read and dropped; the connection closes once the answer is out.
        connect(socket_, &QIODevice::readyRead, this, [this] { socket_->skip(socket_->bytesAvailable()); });
        socket_->skip(socket_->bytesAvailable());
        socket_->disconnectFromHost();
    }
    void drain() {
        remaining_ -= socket_->skip(std::min(remaining_, socket_->bytesAvailable()));
        if (remaining_ <= 0) {
            QObject::disconnect(readyRead_);
            socket_->disconnectFromHost();
        }
    }
    void handOver();

    QTcpSocket* socket_;
    GatedTcpServer* server_;
    HttpEndpoint::Limits limits_;
    QMetaObject::Connection readyRead_;
    QMetaObject::Connection disconnected_;
    std::optional<Head> head_;
    bool continueSent_ = false;
    bool draining_ = false;
    bool handedOver_ = false;
    qint64 remaining_ = 0;
};

class GatedTcpServer : public QTcpServer {
public:
    GatedTcpServer(HttpEndpoint::Limits limits, QObject* parent) : QTcpServer(parent), limits_(limits) {}

    // The request of this connection is complete: the parser may take it.
    void handOver(QTcpSocket* socket) { addPendingConnection(socket); }

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        new Gate(socket, this, limits_);  // owned by the socket
    }

private:
    HttpEndpoint::Limits limits_;
};

void Gate::onData() {
    if (draining_) return drain();
    const qint64 available = socket_->bytesAvailable();
    if (!head_) {
        const QByteArray bytes = socket_->peek(std::min(available, limits_.maxHead));
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0) {
            if (available >= limits_.maxHead) refuse(431);
            return;
        }
        head_ = readHead(bytes, end + 4);
        if (!head_->valid) return refuse(400);
        if (head_->chunked) return refuse(411);
        if (head_->bodyLength > limits_.maxBody) {
            // Answered at once, so that a client waiting for "100 Continue" sends nothing; a
            // client that sends anyway has its body read and dropped, never kept.
            writeResponse(*socket_, HttpResponseOut{413, {}, {}});
            socket_->skip(head_->length);
            draining_ = true;
            remaining_ = head_->bodyLength;
            return drain();
        }
    }
    const qint64 whole = head_->length + head_->bodyLength;
    if (available < whole) {
        if (head_->expectsContinue && !continueSent_) {
            socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
            continueSent_ = true;
        }
        return;
    }
    if (available > whole) return refuse(400);  // a second request on this connection
    handOver();
}

void Gate::handOver() {
    handedOver_ = true;
    QObject::disconnect(readyRead_);
    QObject::disconnect(disconnected_);
    server_->handOver(socket_);  // the parser connects to the socket here
    // The request is already buffered: tell the parser, as the socket would have.
    Q_EMIT socket_->readyRead();
    if (socket_->state() != QAbstractSocket::ConnectedState) return;
    if (socket_->property(kRequestsProperty).toInt() == 0) {
        // The parser could not read it (no HTTP request line, say) and has let the connection be.
        writeResponse(*socket_, HttpResponseOut{400, {}, {}});
        socket_->disconnectFromHost();
        connect(socket_, &QAbstractSocket::disconnected, socket_, &QObject::deleteLater);
        return;
    }
    // One request per connection: anything arriving afterwards ends it.
    connect(socket_, &QIODevice::readyRead, this, [this] { socket_->abort(); });
}

class ParsingServer : public QAbstractHttpServer {
public:
    ParsingServer(HttpEndpoint::Handler* handler, QObject* parent) : QAbstractHttpServer(parent), handler_(handler) {}
    void detach() { handler_ = nullptr; }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const int seen = socket->property(kRequestsProperty).toInt();
        socket->setProperty(kRequestsProperty, seen + 1);
        if (seen > 0 || !handler_) {
            socket->abort();
            return true;
        }
        HttpRequestIn in{methodName(request.method()), request.url().path(), addressText(request.remoteAddress()),
                         request.body()};
        auto answered = std::make_shared<bool>(false);
        QPointer<QTcpSocket> guarded(socket);
        HttpReply reply = [guarded, answered](HttpResponseOut out) {
            if (*answered) return;
            *answered = true;
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) return;
            writeResponse(*guarded, out);
            guarded->disconnectFromHost();  // after what was written has gone out
        };
        (*handler_)(std::move(in), std::move(reply));
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override { socket->abort(); }

private:
    HttpEndpoint::Handler* handler_;
};

}  // namespace

struct HttpEndpoint::Impl {
    Handler handler;
    Limits limits;
    ParsingServer* server = nullptr;  // owns the listener, which owns the connections
    GatedTcpServer* listener = nullptr;
};

HttpEndpoint::HttpEndpoint(Handler handler, QObject* parent) : HttpEndpoint(std::move(handler), Limits{}, parent) {}

HttpEndpoint::HttpEndpoint(Handler handler, Limits limits, QObject* parent)
    : QObject(parent), d_(std::make_unique<Impl>()) {
    d_->handler = std::move(handler);
    d_->limits = limits;
}

HttpEndpoint::~HttpEndpoint() { close(); }

std::optional<QString> HttpEndpoint::listen(const QHostAddress& address, quint16 port) {
    if (d_->server) return QStringLiteral("already listening");
    auto* listener = new GatedTcpServer(d_->limits, nullptr);
    if (!listener->listen(address, port)) {
        const QString error = listener->errorString();
        delete listener;
        return error;
    }
    d_->server = new ParsingServer(&d_->handler, nullptr);
    d_->server->bind(listener);  // takes it as a child
    d_->listener = listener;
    return std::nullopt;
}

bool HttpEndpoint::isListening() const { return d_->listener && d_->listener->isListening(); }

quint16 HttpEndpoint::port() const { return isListening() ? d_->listener->serverPort() : 0; }

void HttpEndpoint::close() {
    if (!d_->server) return;
    d_->listener->close();
    for (QTcpSocket* socket : d_->listener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) socket->abort();
    d_->server->detach();
    // Later, not now: a close may come from inside a request being parsed or answered.
    d_->server->deleteLater();
    d_->server = nullptr;
    d_->listener = nullptr;
}

}  // namespace vantrel::sync
