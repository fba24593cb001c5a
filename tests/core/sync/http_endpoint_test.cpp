// The HTTP adapter in front of the replication server: limits checked before a body is kept,
// one request per connection, and answers given after the handler returned.
#include "http_test_support.h"

#include <QTimer>

using namespace vantrel;
using test::rawExchange;
using test::StubServer;

namespace {

StubServer::Handler echo() {
    return [](const sync::HttpRequestIn& r, sync::HttpReply reply) {
        reply({200, "text/plain", r.method + ' ' + r.path.toUtf8() + ' ' + r.remoteAddress.toUtf8() + ' ' + r.body});
    };
}

}  // namespace

TEST(HttpEndpoint, BodiesUpToTheLimitPassAndLargerOnesGet413) {
    sync::HttpEndpoint::Limits limits;
    limits.maxBody = 1000;
    StubServer server(echo(), limits);
    auto post = [&](qint64 size) {
        return test::parseResponse(rawExchange(server.port(), "POST /a?q=1 HTTP/1.1\r\nContent-Length: " + QByteArray::number(size) +
                                                                  "\r\n\r\n" + QByteArray(size, 'x')));
    };
    const auto ok = post(1000);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "POST /a 127.0.0.1 " + QByteArray(1000, 'x'));
    EXPECT_EQ(ok.headers.value("connection"), "close");
    EXPECT_EQ(post(1001).status, 413);
    EXPECT_EQ(server.requests.size(), 1u);  // the large one never reached the handler
}

TEST(HttpEndpoint, MalformedHeadsAreRefusedBeforeTheHandler) {
    sync::HttpEndpoint::Limits limits;
    limits.maxHead = 512;
    StubServer server(echo(), limits);
    const std::vector<std::pair<QByteArray, int>> cases = {
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 411},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
        {"POST / HTTP/1.1\r\nContent-Length: -3\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-Long: " + QByteArray(600, 'a') + "\r\n\r\n", 431},
        {"garbage\r\n\r\n", 400},        // no request line
        {"GET /\r\n\r\n", 400},           // no HTTP version
        {"GET / HTTP/2.0\r\n\r\n", 400},  // not HTTP/1
    };
    for (const auto& [request, status] : cases)
        EXPECT_EQ(test::parseResponse(rawExchange(server.port(), request)).status, status) << request.left(60).constData();
    EXPECT_TRUE(server.requests.empty());
}

TEST(HttpEndpoint, OneRequestPerConnection) {
    StubServer server(echo());
    // Two requests sent together: refused as a whole rather than parsed past the first.
    const auto r = test::parseResponse(
        rawExchange(server.port(), "GET /one HTTP/1.1\r\n\r\nGET /two HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(server.requests.empty());
    // One request alone is served and the connection closed by the server.
    EXPECT_EQ(test::parseResponse(rawExchange(server.port(), "GET /one HTTP/1.1\r\n\r\n")).status, 200);
}

TEST(HttpEndpoint, AnswersMayComeLaterAndOnlyTheFirstCounts) {
    StubServer server([](const sync::HttpRequestIn&, sync::HttpReply reply) {
        QTimer::singleShot(50, [reply] {
            reply({201, "a/b", "first"});
            reply({500, {}, "second"});
        });
    });
    const auto r = test::parseResponse(rawExchange(server.port(), "GET / HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.headers.value("content-type"), "a/b");
    EXPECT_EQ(r.body, "first");
}

TEST(HttpEndpoint, AnAnswerForAClientThatLeftGoesNowhere) {
    std::vector<sync::HttpReply> held;
    StubServer server([&held](const sync::HttpRequestIn&, sync::HttpReply reply) { held.push_back(std::move(reply)); });
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("GET / HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(test::waitUntil([&] { return !held.empty(); }));
        socket.abort();
    }
    test::waitUntil([] { return false; }, 50);  // let the server see the connection go
    held.front()({200, {}, "late"});  // must not touch the gone connection
    EXPECT_EQ(held.size(), 1u);
}
