#pragma once
// The main PC's replication server on the local network: a status probe that needs no code, and
// the sealed exchange in which it applies a client's rows and answers with its own changes.
//
//   GET /ping    200 application/json; charset=utf-8   {"app":"vantrel","company":name or null}
//   POST /sync   429 (blocked address) · 403 (does not open with the code) · 200 text/plain;
//                charset=utf-8 (the sealed answer) · 500 (any other failure, its text)
//   a body above 64 MiB: 413 · anything else: 404
//   a body that does not fit in what bodies may hold at once (or whose room another PC needs
//   while it is beyond its share), or a client beyond the caps on connections: 503 (the caps,
//   shares, times and minimum rate are HttpEndpoint::Limits; the port faces the internet)
//
// Requests are served strictly one after another, in the order they arrive, on the thread that
// made the server (its SQL runs on the store's worker). Lives on the UI thread.

#include "core/sync/failure_table.h"
#include "core/sync/http_endpoint.h"
#include "core/sync/sync_service.h"

#include <QFuture>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace vantrel::sync {

class SyncServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress(QHostAddress::AnyIPv4);
        quint16 port = kLanSyncPort;  // 0: any free port (tests)
        MonotonicClock clock = steadyClock();
        HttpEndpoint::Limits limits;
    };

    // `service` must outlive the server.
    SyncServer(SyncService& service, QString code, QObject* parent = nullptr);
    SyncServer(SyncService& service, QString code, Options options, QObject* parent = nullptr);
    ~SyncServer() override;

    // Sets the change log up, then listens. Fails with the store's error, or with a
    // std::runtime_error holding the system's text when the address cannot be bound (the port is
    // taken); nothing listens then.
    QFuture<void> start();
    // Stops listening and drops open connections at once; harmless when not started.
    void stop();
    bool isListening() const;
    quint16 port() const;  // the bound port, 0 when not listening
    // Connections open now and body bytes held for them (what the caps count); 0 when not listening.
    int connectionCount() const;
    qint64 bodyBytesHeld() const;

    const FailureTable& failures() const { return failures_; }

    // The machine's network addresses as text, interface by interface (IPv4 and IPv6), without
    // loopback and link-local ones; empty when they cannot be read.
    static QStringList localAddresses();

private:
    struct Pending {
        HttpRequestIn request;
        HttpReply reply;
    };
    using Done = std::function<void(HttpResponseOut)>;

    void take(HttpRequestIn request, HttpReply reply);
    void serveNext();
    void serve(HttpRequestIn request, Done done);
    void ping(Done done);
    void exchange(HttpRequestIn request, Done done);
    // The rest of an exchange once the body has opened: apply, read, seal, answer.
    void handleOpened(const QString& client, QJsonObject message, Done done);

    SyncService& service_;
    QString code_;
    Options options_;
    std::unique_ptr<HttpEndpoint> endpoint_;
    FailureTable failures_;
    std::deque<Pending> queue_;
    bool serving_ = false;
    int startToken_ = 0;  // a stop() makes a start still under way give up
};

}  // namespace vantrel::sync
