#pragma once
// A small HTTP server for replication: requests come in as (method, path, remote address, body)
// and are answered with (status, content type, body) whenever the handler is ready, also long
// after it returned (when the store's work ends).
//
// The port is forwarded by shops, so it faces the internet: it reads the small part of HTTP/1.1
// replication needs itself and gives nobody more than its share before the handler sees a byte.
//   - One request per connection: answers say "Connection: close" and the connection is closed
//     after them. Bodies must come with a Content-Length (chunked bodies get 411).
//   - The head must be complete within a few seconds of connecting; a body (and an answer going
//     out, and a refused body being read away) that moves no byte for a few seconds is dropped.
//   - A body (also one being read away) must keep a minimum rate: each window of a few seconds
//     brings at least so many bytes (or the rest of the body), else it is dropped. One byte now
//     and then keeps no slot.
//   - At most so many connections at once, overall and from one address. When full, room is made
//     (among that address's connections, or among all) by the connection that has waited longest
//     for its head, else by the slowest upload (fewest body bytes a second, a refused body being
//     read away included), so that neither half-sent heads nor trickled bodies keep a real client
//     out; a connection only just opened goes last, after the uploads. When every connection is
//     past its body, the newcomer gets 503 and is closed.
//   - Bodies are read into memory only within one budget shared by all connections, counted
//     until the request is answered or its connection goes: a body that does not fit gets 503 and
//     is read away as it arrives, never kept. A body above the limit gets 413 the same way.
//   - One connection, and one address, hold more than their share of that budget only while no
//     one else needs the room: a body that does not fit, itself within its shares, makes room by
//     refusing (503, read away) the bodies still arriving beyond theirs, the largest first. So one
//     client's large body never keeps another PC from syncing.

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
    // The program's caps; tests shorten the times and the budget.
    struct Limits {
        qint64 maxBody = qint64{64} * 1024 * 1024;
        qint64 maxHead = 64 * 1024;  // request line and headers
        int headTimeoutMs = 5000;    // the whole head, from the moment the connection opened
        int idleTimeoutMs = 5000;    // a body, an answer or a drained body that does not move
        int maxConnections = 128;
        int maxConnectionsPerAddress = 16;
        // A connection this young that has not sent its head yet makes room only when no upload
        // can: a client is given the moment between its connection and its request.
        int headGraceMs = 250;
        // Body bytes held in memory across all connections at once: as much as one body may be,
        // so that an allowed body always fits when nothing else is held.
        qint64 maxBodiesHeld = qint64{64} * 1024 * 1024;
        // What one connection, and all connections of one address, may hold of that budget when
        // someone else needs the room.
        qint64 maxBodyShare = qint64{8} * 1024 * 1024;
        qint64 maxAddressShare = qint64{16} * 1024 * 1024;
        // A body brings at least minBodyRate bytes a second, counted over each window of
        // rateWindowMs from its head on (64 kbit/s: far below any network a shop uses). 0: no minimum.
        qint64 minBodyRate = 8 * 1024;
        int rateWindowMs = 5000;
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
    // Connections open now, and body bytes held for them (what the caps count).
    int connectionCount() const;
    qint64 bodyBytesHeld() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vantrel::sync
