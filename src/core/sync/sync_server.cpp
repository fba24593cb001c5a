/*
 * Answers the replication port's two routes one request at a time. The endpoint hands each request
 * to take, which queues it; serveNext passes the front one to serve, together with a callback that
 * sends the reply, clears serving_ and schedules the next. That callback is the sole way on, so a
 * path through ping, exchange or handleOpened that ended without calling done would leave the
 * queue standing.
 */
#include "core/sync/sync_server.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/json/ordered_json.h"
#include "core/sync/sealed_request.h"
#include "core/sync/sync_internal.h"

#include <QMetaObject>
#include <QNetworkInterface>

#include <stdexcept>

namespace vantrel::sync {
namespace {


HttpResponseOut status(int code) { return HttpResponseOut{code, {}, {}}; }

HttpResponseOut failure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return HttpResponseOut{500, {}, QByteArray(e.what())};
    } catch (...) {
        return HttpResponseOut{500, {}, QByteArrayLiteral("internal error")};
    }
}

QByteArray probeAnswer(const std::optional<QString>& company) {
    json::OrderedJsonWriter w;
    w.beginObject();
    w.key("app").value("vantrel");
    w.key("company");
    if (company) w.value(*company);
    else w.null();
    w.endObject();
    return w.take();
}

}  // namespace

SyncServer::SyncServer(SyncService& service, QString code, QObject* parent)
    : SyncServer(service, std::move(code), Options{}, parent) {}

// failures_ reads the clock from options_, not from the parameter already moved away; this works
// because options_ is declared before failures_ in the class.
SyncServer::SyncServer(SyncService& service, QString code, Options options, QObject* parent)
    : QObject(parent), service_(service), code_(std::move(code)), options_(std::move(options)), failures_(options_.clock) {}

// The endpoint's callback holds a bare this, so the endpoint is closed while queue_ and the other
// members still exist.
SyncServer::~SyncServer() { stop(); }

QFuture<void> SyncServer::start() {
    // Each start() and stop() raises the count, so a start is valid only while its own number is
    // the latest: start() takes 1, a stop() during the setup makes it 2, and the continuation
    // finds 1 against 2 and throws instead of listening.
    const int token = ++startToken_;
    return continueOn(this, service_.ensureSetup()).then([this, token] {
        if (token != startToken_) throw std::runtime_error("the server was stopped before it listened");
        if (endpoint_) return;
        auto endpoint = std::make_unique<HttpEndpoint>(
            [this](HttpRequestIn request, HttpReply reply) { take(std::move(request), std::move(reply)); },
            options_.limits);
        // Kept in a local until listening works, so a failed bind leaves endpoint_ null and a
        // later start() can try again.
        if (const auto error = endpoint->listen(options_.address, options_.port))
            throw std::runtime_error(error->toStdString());
        endpoint_ = std::move(endpoint);
    });
}

void SyncServer::stop() {
    ++startToken_;
    if (endpoint_) {
        endpoint_->close();
        endpoint_.reset();
    }
    queue_.clear();  // their connections are gone with the endpoint
}

bool SyncServer::isListening() const { return endpoint_ && endpoint_->isListening(); }

quint16 SyncServer::port() const { return endpoint_ ? endpoint_->port() : 0; }

int SyncServer::connectionCount() const { return endpoint_ ? endpoint_->connectionCount() : 0; }

qint64 SyncServer::bodyBytesHeld() const { return endpoint_ ? endpoint_->bodyBytesHeld() : 0; }

void SyncServer::take(HttpRequestIn request, HttpReply reply) {
    queue_.push_back(Pending{std::move(request), std::move(reply)});
    serveNext();
}

void SyncServer::serveNext() {
    if (serving_ || queue_.empty()) return;
    serving_ = true;
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    serve(std::move(next.request), [this, reply = std::move(next.reply)](HttpResponseOut out) {
        reply(std::move(out));
        // Cleared after the reply, so a request that arrives during reply() is queued and not
        // started inside it.
        serving_ = false;
        // From the event loop, not from inside this answer: a long queue never deepens the stack.
        QMetaObject::invokeMethod(this, [this] { serveNext(); }, Qt::QueuedConnection);
    });
}

void SyncServer::serve(HttpRequestIn request, Done done) {
    try {
        if (request.method == "GET" && request.path == QLatin1String("/ping")) return ping(std::move(done));
        if (request.method == "POST" && request.path == QLatin1String("/sync"))
            return exchange(std::move(request), std::move(done));
        done(status(404));
    } catch (...) {
        done(failure(std::current_exception()));
    }
}

void SyncServer::ping(Done done) {
    // The continuation takes the future rather than its value, so it also runs when the read
    // failed; f.result() then rethrows the store's error inside the try.
    continueOn(this, service_.database().setting(QStringLiteral("company_name"))).then(
             [done](QFuture<std::optional<QString>> f) {
                 try {
                     done(HttpResponseOut{200, QByteArrayLiteral("application/json; charset=utf-8"), probeAnswer(f.result())});
                 } catch (...) {
                     done(failure(std::current_exception()));
                 }
             });
}

void SyncServer::exchange(HttpRequestIn request, Done done) {
    const QString client = request.remoteAddress;
    // Checked before the key and the opening, so a blocked address costs neither derivation nor
    // decryption.
    if (failures_.isBlocked(client)) return done(status(429));

    auto fail = [done](std::exception_ptr e) { done(failure(e)); };
    // Moved all the way from the connection, so that nothing else shares the body and its buffer
    // is decoded in place.
    auto body = std::make_shared<QByteArray>(std::move(request.body));
    continueOn(this, SyncService::_key(code_))
        .then([body](const QByteArray& key) {
            return offThread([body, key] { return openSealedRequest(std::move(*body), key); });
        })
        .then([this, client, done, fail](const OpenedRequest& opened) {
            // Answered before the refusal branch, so bad UTF-8 does not count against the address;
            // only Refused does.
            if (opened.outcome == OpenedRequest::Outcome::NotUtf8)
                return done(HttpResponseOut{500, {}, QByteArrayLiteral("request body is not valid UTF-8")});
            if (opened.outcome == OpenedRequest::Outcome::Refused) {
                failures_.recordRefusal(client);
                return done(status(403));
            }
            handleOpened(client, opened.message, done);
        })
        .onFailed([fail] { fail(std::current_exception()); });
}

void SyncServer::handleOpened(const QString& client, QJsonObject message, Done done) {
    failures_.clear(client);  // one good exchange forgives earlier refusals
    auto fail = [done](std::exception_ptr e) { done(failure(e)); };
    continueOn(this, service_.handle(std::move(message))).then([this, done, fail](QFuture<SyncMessage> handled) {
        // Without an answer, valueOr has already passed the error to fail, so returning here does
        // not leave done uncalled.
        auto answer = detail::valueOr(handled, fail);
        if (!answer) return;
        continueOn(this, SyncService::seal(std::move(*answer), code_)).then([done, fail](QFuture<QString> sealed) {
            // The sealed text is one line of base64, plain ASCII, so Latin-1 loses nothing.
            if (auto text = detail::valueOr(sealed, fail))
                done(HttpResponseOut{200, QByteArrayLiteral("text/plain; charset=utf-8"), text->toLatin1()});
        });
    });
}

QStringList SyncServer::localAddresses() {
    QStringList out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            QHostAddress ip = entry.ip();
            if (ip.isNull() || ip.isLoopback() || ip.isLinkLocal()) continue;
            // An IPv6 address may carry its interface, as in fd00::5%eth0; without the scope the
            // text is just fd00::5.
            ip.setScopeId(QString());
            out << ip.toString();
        }
    }
    return out;
}

}  // namespace vantrel::sync
