// The update check against a local HTTP server standing in for the feed.
#include <gtest/gtest.h>

#include "core/services/update_check.h"
#include "support/test_support.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Answers every request with one fixed status and body; `silent` accepts and never answers.
class FeedServer : public QObject {
public:
    // No port is passed to listen(), so the system picks a free one and url() reads it back from
    // the server. The server lives in the test's own thread, so its handlers run only while that
    // thread's event loop does.
    FeedServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the loop
            // takes them until nextPendingConnection() gives null.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces, so bytes are gathered until the blank line
                    // that ends the headers. The buffer belongs to the server, not to the socket:
                    // requests must come one after another, or their bytes would mix.
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n") || silent) return;
                    ++requests;
                    // The second word of the request line, so "GET /app/latest.json HTTP/1.1"
                    // gives "/app/latest.json".
                    path = request_.split(' ').value(1);
                    request_.clear();
                    const QByteArray reason = status == 200 ? "OK" : "Not Found";
                    socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason +
                                  "\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only once the bytes queued by write() are sent, so the body is not
                    // cut short.
                    socket->disconnectFromHost();
                });
                // The socket is otherwise freed only with the server. Deletion is deferred because
                // the socket is still emitting its own signal here.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const char* scheme = "http") const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/app/latest.json").arg(QLatin1String(scheme)).arg(server_.serverPort()));
    }

    int status = 200;
    QByteArray body;
    bool silent = false;
    int requests = 0;
    QByteArray path;

private:
    QTcpServer server_;
    QByteArray request_;
};

class UpdateCheck : public ::testing::Test {
protected:
    // Each call builds a new service over the shared network manager and the feed's address. In
    // await(service().check(...)) the temporary service lives to the end of the full expression,
    // so it outlasts the wait.
    UpdateService service(std::chrono::milliseconds limit = UpdateService::kTimeLimit) {
        return UpdateService(http, feed.url(), limit);
    }
    // Sets the body before the request goes out. The default current version is the one the
    // announced versions in these tests are measured against.
    std::optional<AppUpdate> check(const QByteArray& body, const QString& current = QStringLiteral("0.1.8.2")) {
        feed.body = body;
        return await(service().check(current));
    }
    // The message of a failed call.
    template <class T>
    QString failure(QFuture<T> f) {
        // Only UpdateException is turned into text; another exception type escapes and fails the
        // test by itself.
        try {
            await(f);
        } catch (const UpdateException& e) {
            return QString::fromStdString(e.what());
        }
        // A call that succeeds gives a text no expectation uses, so the comparison fails and
        // prints it.
        return QStringLiteral("(no failure)");
    }

    QNetworkAccessManager http;
    FeedServer feed;
};

TEST(UpdateVersions, IsNewer) {
    // Parts compare as numbers from left to right, so 10 beats 2 although it sorts before it as
    // text. Missing parts count as 0 ("1.0" equals "1.0.0"), and what follows "+" is ignored. A
    // part that is no number counts as 0 too: "1.x.5" against "1.0.4" ties on the first two parts
    // and wins with 5 over 4.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"0.1.9", "0.1.8.2", true},    {"0.1.8.10", "0.1.8.2", true}, {"0.1.8.2+11", "0.1.8.2", false},
        {"1.0", "1.0.0", false},       {"1.0.1", "1.0", true},         {"0.1.8.2", "0.1.8.2", false},
        {"0.1.8", "0.1.8.2", false},   {"2", "1.99.99", true},         {"1.x.5", "1.0.4", true},
        {"", "0.0.1", false},          {"1.2+7", "1.1+900", true},
    };
    for (const auto& [candidate, current, newer] : cases)
        EXPECT_EQ(isNewer(QString::fromLatin1(candidate), QString::fromLatin1(current)), newer) << candidate << " " << current;
}

TEST_F(UpdateCheck, AnnouncedUpdates) {
    const auto update = check(R"({"version":"0.1.9","windows":"https://example.invalid/v.exe"})");
    // Stops the test here, since dereferencing an empty optional below would be undefined.
    ASSERT_TRUE(update);
    EXPECT_EQ(*update, (AppUpdate{QStringLiteral("0.1.9"), QStringLiteral("https://example.invalid/v.exe"), {}}));
    EXPECT_EQ(feed.path, QByteArray("/app/latest.json"));

    // The platform's own version decides alone.
    EXPECT_EQ(check(R"({"windows_version":"0.1.8.2","version":"9.9"})"), std::nullopt);
    // A null platform version counts as absent, so the general "version" is used.
    EXPECT_EQ(check(R"({"windows_version":null,"version":"9.9"})")->version, QStringLiteral("9.9"));
    // The same version gives none, whatever else the feed says.
    EXPECT_EQ(check(R"({"version":"0.1.8.2","windows":"https://x.invalid/a","notes":{"en":"x"}})"), std::nullopt);
    // An object without any version means no update and is not an error, unlike a version of the
    // wrong type, which fails.
    EXPECT_EQ(check(R"({"other":1})"), std::nullopt);

    // Notes as text; a download address that is not https: is no address.
    const auto noted = check(R"({"version":"1.0","windows":"http://example.invalid/v.exe",)"
                             R"("notes":{"en":"Faster","fr":"Plus rapide","ar":3,"x":1.5,"y":true,"z":null,"w":[1,"a"]}})");
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->windows, std::nullopt);
    const QMap<QString, QString> notes = {{"en", "Faster"}, {"fr", "Plus rapide"}, {"ar", "3"}, {"x", "1.5"},
                                          {"y", "true"},    {"z", "null"},         {"w", "[1,\"a\"]"}};
    // Strings are kept as they are; other values become their compact JSON text, so null turns
    // into "null" and the array loses no quotes.
    EXPECT_EQ(noted->notes, notes);
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://", "ftp://x.invalid/v.exe"}) {
        SCOPED_TRACE(address);
        const QByteArray body = R"({"version":"1.0","windows":")" + QByteArray(address) + R"("})";
        EXPECT_EQ(check(body)->windows, std::nullopt);
    }
    EXPECT_EQ(check(R"({"version":"1.0","windows":7})")->windows, std::nullopt);
}

TEST_F(UpdateCheck, Failures) {
    feed.status = 404;
    feed.body = "missing";
    // The status is reported before the body matters: "missing" is not JSON either, yet the
    // message names the 404.
    EXPECT_EQ(failure(service().check(QStringLiteral("0.1.8.2"))), QStringLiteral("HTTP 404"));
    EXPECT_EQ(await(service().notes()), (QMap<QString, QString>()));  // no failure for notes

    feed.status = 200;
    // "[1,2]" and "\"0.2\"" are valid JSON but not objects, and they give the same message as text
    // that does not parse.
    for (const char* body : {"[1,2]", "not json", "", "\"0.2\""}) {
        feed.body = body;
        EXPECT_EQ(failure(service().check(QStringLiteral("0.1"))), QStringLiteral("feed is not a JSON object")) << body;
        EXPECT_EQ(failure(service().notes()), QStringLiteral("feed is not a JSON object")) << body;
    }
    feed.body = R"({"version":19})";
    EXPECT_EQ(failure(service().check(QStringLiteral("0.1"))), QStringLiteral("version is not text"));

    // A server that never answers: the whole call ends at the time limit.
    feed.silent = true;
    // The short limit keeps the wait to about 300 ms for each call.
    EXPECT_EQ(failure(service(std::chrono::milliseconds(300)).check(QStringLiteral("0.1"))), QStringLiteral("timed out"));
    EXPECT_EQ(failure(service(std::chrono::milliseconds(300)).notes()), QStringLiteral("timed out"));
}

TEST_F(UpdateCheck, FeedAddresses) {
    // Compared again after the refusals, to show that no request reached the local server.
    const int before = feed.requests;
    const auto refused = [&](const QUrl& url) {
        return failure(UpdateService(http, url).check(QStringLiteral("0.1")));
    };
    EXPECT_EQ(refused(QUrl()), QStringLiteral("not configured"));
    EXPECT_EQ(refused(QUrl(QStringLiteral("http://example.invalid/app/latest.json"))), QStringLiteral("feed address refused"));
    EXPECT_EQ(refused(QUrl(QStringLiteral("file:///tmp/latest.json"))), QStringLiteral("feed address refused"));
    EXPECT_EQ(refused(QUrl(QStringLiteral("ftp://127.0.0.1/latest.json"))), QStringLiteral("feed address refused"));
    EXPECT_EQ(feed.requests, before);  // nothing was sent

    // The setting overrides the build's address; a blank setting does not.
    EXPECT_EQ(updateFeedUrl(QStringLiteral(" https://updates.example/app/latest.json ")),
              QUrl(QStringLiteral("https://updates.example/app/latest.json")));
    // Compared with the result for no setting rather than with a fixed address, so the test holds
    // whatever address the build carries.
    EXPECT_EQ(updateFeedUrl(QStringLiteral("  ")), updateFeedUrl(std::nullopt));
}

}  // namespace
