// The HTTP adapter: a listener that admits connections within the caps, and a reader per
// connection that takes one request's head and body within their times and the shared body
// budget, hands the request on and writes the answer whenever the handler gives it.
//
// Qt's HTTP server is not used here: in Qt 6.4 it has no time limits and no caps, and handing it a
// request means two more whole copies of the body (its read of the socket and its own body
// buffer) while the head, the only part it would still read, is already read and checked here.
#include "core/sync/http_endpoint.h"

#include "core/sync/http_head.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace vantrel::sync {
namespace {

// What a connection's socket reads ahead of us: also what one read may add to a body at most.
constexpr qint64 kReadChunk = 256 * 1024;
// Connections the system may queue before we take them: a flood queues rather than having the
// system drop the next client's first packet (which that client resends only a second later).
constexpr int kListenBacklog = 1024;
// After a failed accept (say the process is out of descriptors), listening resumes after this.
constexpr int kAcceptRetryMs = 200;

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
    case 503: return "Service Unavailable";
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

QString addressText(const QHostAddress& address) {
    if (address.isNull()) return QStringLiteral("?");
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);  // an IPv4 client seen through an IPv6 socket
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

class Connection;

class Listener : public QTcpServer {
public:
    // `handler` stays the endpoint's: a close from inside it must not destroy it while it runs.
    Listener(HttpEndpoint::Handler* handler, HttpEndpoint::Limits limits) : handler_(handler), limits_(limits) {
        connect(this, &QTcpServer::acceptError, this, [this] {
            pauseAccepting();
            QTimer::singleShot(kAcceptRetryMs, this, [this] {
                if (isListening()) resumeAccepting();  // not after a close
            });
        });
    }

    const HttpEndpoint::Limits& limits() const { return limits_; }
    // The handler, none once the endpoint is closed.
    HttpEndpoint::Handler* handler() { return handler_; }

    // Body bytes: taken when read, given back when the request is answered or its connection goes.
    qint64 held() const { return held_; }
    qint64 room() const { return limits_.maxBodiesHeld - held_; }
    qint64 heldFrom(const QString& address) const { return heldPerAddress_.value(address); }
    // Takes `bytes` for `c`, making room when it is within its shares; false when they do not fit.
    bool take(Connection* c, qint64 bytes);
    // Refuses bodies beyond their shares, largest first, until `bytes` fit for `c`; false when
    // they cannot, or when `c` itself is beyond its shares.
    bool makeRoom(Connection* c, qint64 bytes);
    void giveBack(const QString& address, qint64 bytes);

    int connectionCount() const { return static_cast<int>(connections_.size()); }
    void forget(Connection* c, const QString& address);
    void shutDown();

protected:
    void incomingConnection(qintptr handle) override;

private:
    // Who makes room for a newcomer: of that address, or of anyone.
    Connection* whoMakesRoom(const QString* address) const;

    HttpEndpoint::Handler* handler_;
    HttpEndpoint::Limits limits_;
    std::vector<Connection*> connections_;  // in the order they came
    QHash<QString, int> perAddress_;
    QHash<QString, qint64> heldPerAddress_;
    qint64 held_ = 0;
};

// One client connection, from its first byte to its close. A child of the listener; owns its socket.
class Connection : public QObject {
public:
    enum class Stage {
        Head,      // waiting for the request line and headers
        Body,      // reading the body into memory
        Handled,   // the handler has the request; waiting for its answer
        Draining,  // answered already; reading the rest of a refused body away
        Closing,   // answered; the connection closes once the answer is out
    };

    Connection(QTcpSocket* socket, QString address, Listener& listener)
        : QObject(&listener), socket_(socket), address_(std::move(address)), listener_(listener) {
        socket_->setParent(this);
        socket_->setReadBufferSize(std::max(kReadChunk, listener.limits().maxHead));
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { drop(); });
        connect(&rateTimer_, &QTimer::timeout, this, [this] { checkRate(); });
        connect(socket_, &QIODevice::readyRead, this, [this] { onData(); });
        connect(socket_, &QIODevice::bytesWritten, this, [this] {
            if (stage_ == Stage::Closing || stage_ == Stage::Draining) restartIdle();
        });
        connect(socket_, &QAbstractSocket::disconnected, this, [this] { finish(); });
        timer_.start(listener.limits().headTimeoutMs);  // not restarted: the whole head counts
        opened_.start();
    }

    Stage stage() const { return stage_; }
    const QString& address() const { return address_; }
    qint64 held() const { return held_; }
    qint64 openMs() const { return opened_.elapsed(); }
    // A body is coming in: read into memory, or read away after a refusal.
    bool uploading() const { return stage_ == Stage::Body || stage_ == Stage::Draining; }
    // Body bytes a second so far; a body younger than a rate window counts as one window old, so
    // that one that has just begun is judged by what it brought, not by a time close to nothing.
    double rate() const {
        const qint64 ms = std::max<qint64>({bodyClock_.isValid() ? bodyClock_.elapsed() : 0, limits().rateWindowMs, 1});
        return static_cast<double>(moved_) * 1000.0 / static_cast<double>(ms);
    }

    // Closes at once, whatever it was doing.
    void drop() {
        if (finished_) return;
        socket_->abort();
        finish();
    }

    // Answers 503 to a body still being read and reads the rest away, keeping none of it: its
    // room is wanted by another.
    void giveUpBody() {
        if (finished_ || stage_ != Stage::Body) return;
        refuseBody(503, head_.bodyLength - body_.size());
    }

    void answer(const HttpResponseOut& out) {
        if (finished_ || stage_ != Stage::Handled) return;
        if (socket_->state() != QAbstractSocket::ConnectedState) return finish();
        giveBackBody();
        writeResponse(*socket_, out);
        closeAfterWriting();
    }

private:
    const HttpEndpoint::Limits& limits() const { return listener_.limits(); }
    void restartIdle() { timer_.start(limits().idleTimeoutMs); }

    void onData() {
        if (finished_) return;
        switch (stage_) {
        case Stage::Head: return readHead();
        case Stage::Body: return readBody();
        case Stage::Handled: return drop();  // one request per connection: anything more ends it
        case Stage::Draining: return drain();
        case Stage::Closing: socket_->skip(socket_->bytesAvailable()); return;
        }
    }

    void readHead() {
        const qint64 available = socket_->bytesAvailable();
        const QByteArray bytes = socket_->peek(std::min(available, limits().maxHead));
        const qsizetype end = httpHeadEnd(bytes);
        if (end < 0) {
            if (available >= limits().maxHead) refuse(431);
            return;
        }
        head_ = readHttpHead(bytes, end);
        if (!head_.valid) return refuse(400);
        if (head_.chunked) return refuse(411);
        socket_->skip(head_.length);
        beginBody();
        // Answered before the body is read, so that a client waiting for "100 Continue" sends
        // nothing; a client that sends anyway has its body read and dropped, never kept.
        if (head_.bodyLength > limits().maxBody) return refuseBody(413, head_.bodyLength);
        if (head_.bodyLength > listener_.room() && !listener_.makeRoom(this, head_.bodyLength))
            return refuseBody(503, head_.bodyLength);
        stage_ = Stage::Body;
        restartIdle();
        readBody();
    }

    // From the end of the head on, the body (kept or read away) is held to the minimum rate.
    void beginBody() {
        bodyClock_.start();
        moved_ = 0;
        movedAtWindow_ = 0;
        leftAtWindow_ = head_.bodyLength;
        if (limits().minBodyRate > 0 && head_.bodyLength > 0) rateTimer_.start(limits().rateWindowMs);
    }

    // Each window must bring its due, or the rest of the body when less is left.
    void checkRate() {
        if (finished_ || !uploading()) return rateTimer_.stop();
        const qint64 due = std::min(limits().minBodyRate * limits().rateWindowMs / 1000, leftAtWindow_);
        if (moved_ - movedAtWindow_ < due) return drop();
        movedAtWindow_ = moved_;
        leftAtWindow_ = stage_ == Stage::Body ? head_.bodyLength - body_.size() : remaining_;
    }

    void readBody() {
        const qint64 remaining = head_.bodyLength - body_.size();
        const qint64 n = std::min(remaining, socket_->bytesAvailable());
        if (n > 0) {
            if (!listener_.take(this, n)) return refuseBody(503, remaining);
            held_ += n;
            moved_ += n;
            const qsizetype at = body_.size();
            body_.resize(at + n);
            socket_->read(body_.data() + at, n);
            restartIdle();
        }
        if (body_.size() < head_.bodyLength) {
            if (head_.expectsContinue && !continueSent_) {
                socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
                continueSent_ = true;
            }
            return;
        }
        if (socket_->bytesAvailable() > 0) return refuse(400);  // a second request on this connection
        handOver();
    }

    void handOver() {
        HttpEndpoint::Handler* handler = listener_.handler();
        if (!handler) return drop();
        stage_ = Stage::Handled;
        timer_.stop();  // the server's own work takes what it takes
        rateTimer_.stop();
        HttpRequestIn in{head_.method, head_.path, address_, std::move(body_)};
        body_ = QByteArray();
        auto answered = std::make_shared<bool>(false);
        QPointer<Connection> self(this);
        (*handler)(std::move(in), [self, answered](HttpResponseOut out) {
            if (std::exchange(*answered, true)) return;
            if (self) self->answer(out);
        });
    }

    // Answers a request that will not be handled, and closes once the answer is out.
    void refuse(int status) {
        giveBackBody();
        writeResponse(*socket_, HttpResponseOut{status, {}, {}});
        socket_->skip(socket_->bytesAvailable());
        closeAfterWriting();
    }

    // Answers at once and reads the rest of the announced body away, keeping none of it.
    void refuseBody(int status, qint64 remaining) {
        giveBackBody();
        writeResponse(*socket_, HttpResponseOut{status, {}, {}});
        stage_ = Stage::Draining;
        remaining_ = remaining;
        restartIdle();
        drain();
    }

    void drain() {
        const qint64 skipped = socket_->skip(std::min(remaining_, socket_->bytesAvailable()));
        if (skipped > 0) {
            remaining_ -= skipped;
            moved_ += skipped;
            restartIdle();
        }
        if (remaining_ <= 0) closeAfterWriting();
    }

    void closeAfterWriting() {
        stage_ = Stage::Closing;
        rateTimer_.stop();
        restartIdle();
        socket_->disconnectFromHost();  // after what was written has gone out
    }

    void giveBackBody() {
        listener_.giveBack(address_, held_);
        held_ = 0;
        body_ = QByteArray();
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        timer_.stop();
        rateTimer_.stop();
        giveBackBody();
        listener_.forget(this, address_);
        deleteLater();  // not now: this may be deep inside one of the socket's signals
    }

    QTcpSocket* socket_;
    QString address_;
    Listener& listener_;
    QTimer timer_;
    QTimer rateTimer_;  // the minimum rate's windows, while a body comes in
    Stage stage_ = Stage::Head;
    HttpHead head_;
    QByteArray body_;
    qint64 held_ = 0;       // body bytes this connection counts in the listener's budget
    qint64 remaining_ = 0;  // while draining: bytes of the refused body still to read away
    QElapsedTimer opened_;
    QElapsedTimer bodyClock_;    // since the end of the head
    qint64 moved_ = 0;           // body bytes come in, kept or read away
    qint64 movedAtWindow_ = 0;   // moved_ when the current rate window began
    qint64 leftAtWindow_ = 0;    // body bytes still to come then
    bool continueSent_ = false;
    bool finished_ = false;
};

void Listener::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    const QString address = addressText(socket->peerAddress());
    // Room is made of the same address when that address is at its cap, else of anyone when the
    // server is full. When everyone is past the body, the newcomer is turned away at once, told
    // why if it listens.
    const bool addressFull = perAddress_.value(address) >= limits_.maxConnectionsPerAddress;
    const bool full = connectionCount() >= limits_.maxConnections;
    Connection* victim = addressFull ? whoMakesRoom(&address) : full ? whoMakesRoom(nullptr) : nullptr;
    if ((addressFull || full) && !victim) {
        writeResponse(*socket, HttpResponseOut{503, {}, {}});
        socket->flush();
        socket->abort();
        delete socket;
        return;
    }
    if (victim) victim->drop();
    connections_.push_back(new Connection(socket, address, *this));
    ++perAddress_[address];
}

// The connection that has waited longest for its head, else the slowest upload (the older one of
// two as slow), else one only just opened that waits for its head: a client that sends its
// request whole and at once is never the one, also when it connected together with another and
// its head is not read yet.
Connection* Listener::whoMakesRoom(const QString* address) const {
    Connection* slowest = nullptr;
    Connection* justOpened = nullptr;
    double slowestRate = 0;
    for (Connection* c : connections_) {
        if (address && c->address() != *address) continue;
        if (c->stage() == Connection::Stage::Head) {
            if (c->openMs() >= limits_.headGraceMs) return c;
            if (!justOpened) justOpened = c;
            continue;
        }
        if (!c->uploading()) continue;
        const double rate = c->rate();
        if (!slowest || rate < slowestRate) {
            slowest = c;
            slowestRate = rate;
        }
    }
    return slowest ? slowest : justOpened;
}

bool Listener::take(Connection* c, qint64 bytes) {
    if (bytes > room() && !makeRoom(c, bytes)) return false;
    held_ += bytes;
    heldPerAddress_[c->address()] += bytes;
    return true;
}

void Listener::giveBack(const QString& address, qint64 bytes) {
    if (bytes == 0) return;
    held_ -= bytes;
    const auto it = heldPerAddress_.find(address);
    if (it != heldPerAddress_.end() && (*it -= bytes) <= 0) heldPerAddress_.erase(it);
}

bool Listener::makeRoom(Connection* c, qint64 bytes) {
    // A body beyond its own shares waits its turn like any other: it never pushes others out.
    if (c->held() + bytes > limits_.maxBodyShare || heldFrom(c->address()) + bytes > limits_.maxAddressShare) return false;
    while (bytes > room()) {
        Connection* largest = nullptr;
        for (Connection* other : connections_) {
            if (other == c || other->stage() != Connection::Stage::Body || other->held() == 0) continue;
            const bool beyondShare =
                other->held() > limits_.maxBodyShare || heldFrom(other->address()) > limits_.maxAddressShare;
            if (beyondShare && (!largest || other->held() > largest->held())) largest = other;
        }
        if (!largest) return false;
        largest->giveUpBody();
    }
    return true;
}

void Listener::forget(Connection* c, const QString& address) {
    const auto it = std::find(connections_.begin(), connections_.end(), c);
    if (it == connections_.end()) return;
    connections_.erase(it);
    if (--perAddress_[address] <= 0) perAddress_.remove(address);
}

void Listener::shutDown() {
    close();
    handler_ = nullptr;
    const std::vector<Connection*> open = connections_;
    for (Connection* c : open) c->drop();
}

}  // namespace

struct HttpEndpoint::Impl {
    Handler handler;
    Limits limits;
    Listener* listener = nullptr;  // owns the connections
};

HttpEndpoint::HttpEndpoint(Handler handler, QObject* parent) : HttpEndpoint(std::move(handler), Limits{}, parent) {}

HttpEndpoint::HttpEndpoint(Handler handler, Limits limits, QObject* parent)
    : QObject(parent), d_(std::make_unique<Impl>()) {
    d_->handler = std::move(handler);
    d_->limits = limits;
}

HttpEndpoint::~HttpEndpoint() { close(); }

std::optional<QString> HttpEndpoint::listen(const QHostAddress& address, quint16 port) {
    if (d_->listener) return QStringLiteral("already listening");
    auto* listener = new Listener(&d_->handler, d_->limits);
    listener->setListenBacklogSize(kListenBacklog);
    if (!listener->listen(address, port)) {
        const QString error = listener->errorString();
        delete listener;
        return error;
    }
    d_->listener = listener;
    return std::nullopt;
}

bool HttpEndpoint::isListening() const { return d_->listener && d_->listener->isListening(); }

quint16 HttpEndpoint::port() const { return isListening() ? d_->listener->serverPort() : 0; }

void HttpEndpoint::close() {
    if (!d_->listener) return;
    d_->listener->shutDown();
    // Later, not now: a close may come from inside a request being read or answered.
    d_->listener->deleteLater();
    d_->listener = nullptr;
}

int HttpEndpoint::connectionCount() const { return d_->listener ? d_->listener->connectionCount() : 0; }

qint64 HttpEndpoint::bodyBytesHeld() const { return d_->listener ? d_->listener->held() : 0; }

}  // namespace vantrel::sync
