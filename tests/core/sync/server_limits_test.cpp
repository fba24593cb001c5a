// The replication port faces the internet: half-sent requests, silent or stalled clients and
// large uploads without the code must not take the server down nor fill its memory.
//
// Floods come from a thread of blocking sockets (the server's event loop keeps running on this
// one); other addresses than 127.0.0.1 are other loopback addresses the client binds to.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/sync/sync_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace vantrel;
using sync::HttpEndpoint;
using test::parseResponse;
using test::rawExchange;

namespace {

// Room for the flood's own sockets and the server's capped share, but not for a server that
// keeps a descriptor for every connection (it ran out at 1 024 before): the test then shows the
// same on every machine. The limit is put back afterwards.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft) {
        ok_ = getrlimit(RLIMIT_NOFILE, &before_) == 0 && soft <= before_.rlim_max;
        rlimit limit = before_;
        limit.rlim_cur = soft;
        ok_ = ok_ && setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~DescriptorLimit() {
        if (ok_) setrlimit(RLIMIT_NOFILE, &before_);
    }
    bool ok() const { return ok_; }

private:
    rlimit before_{};
    bool ok_ = false;
};

// A blocking socket from `source` (an IPv4 loopback address) to 127.0.0.1:port; -1 on failure.
int connectFrom(const char* source, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Everything the peer sends until it closes.
QByteArray receiveAll(int fd) {
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, n);
    return got;
}

// Runs `work` on a thread of its own while this thread keeps serving events; false when it did
// not end within the time.
bool runBeside(const std::function<void()>& work, int timeoutMs = 20000) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        work();
        done = true;
    });
    const bool ended = test::waitUntil([&] { return done.load(); }, timeoutMs);
    t.join();
    return ended;
}

// Connections that each send `bytes` and then nothing, from the given source addresses in turn.
class Flood {
public:
    ~Flood() {
        for (int fd : fds_) ::close(fd);
    }
    bool open(int count, const QList<QByteArray>& sources, quint16 port, const QByteArray& bytes) {
        return runBeside([&] {
            for (int i = 0; i < count; ++i) {
                const int fd = connectFrom(sources[i % sources.size()].constData(), port);
                if (fd < 0) continue;
                fds_.push_back(fd);
                sendAll(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
            }
        });
    }
    int opened() const { return static_cast<int>(fds_.size()); }

private:
    std::vector<int> fds_;
};

QList<QByteArray> loopbackAddresses(int first, int count) {
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) out << "127.0.0." + QByteArray::number(first + i);
    return out;
}

// A socket of this thread that has sent `bytes`, for steps the test takes one by one.
struct Client {
    explicit Client(quint16 port, const QByteArray& bytes = {}) {
        QObject::connect(&socket, &QIODevice::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QAbstractSocket::connected, [this] { connected = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(test::waitUntil([&] { return connected; }));
        if (!bytes.isEmpty()) send(bytes);
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        socket.flush();
    }
    bool closedWithin(int ms) {
        return test::waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    int status() const { return parseResponse(received).status; }

    QTcpSocket socket;
    QByteArray received;
    bool connected = false;
};

QByteArray post(qint64 length) {
    return "POST /sync HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// An endpoint whose handler keeps every reply until the test answers.
struct HoldingEndpoint {
    explicit HoldingEndpoint(HttpEndpoint::Limits limits)
        : endpoint([this](sync::HttpRequestIn request, sync::HttpReply reply) {
              requests.push_back(std::move(request));
              replies.push_back(std::move(reply));
          },
                   limits) {
        EXPECT_FALSE(endpoint.listen(QHostAddress::LocalHost, 0).has_value());
    }
    void answerAll() {
        for (auto& reply : replies) reply({200, {}, "ok"});
    }
    quint16 port() const { return endpoint.port(); }

    std::vector<sync::HttpRequestIn> requests;
    std::vector<sync::HttpReply> replies;
    HttpEndpoint endpoint;
};

// Resident memory of this process, in MB: now, and the peak since the last resetPeak().
double statusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

}  // namespace

class LanServerLimits : public test::SyncFixture {
protected:
    void start(HttpEndpoint::Limits limits = {}) {
        sync::SyncServer::Options options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        options.port = 0;
        options.limits = limits;
        server = std::make_unique<sync::SyncServer>(*a.service, QStringLiteral("ABCD2345"), options);
        test::await(server->start());
        ASSERT_TRUE(server->isListening());
    }
    std::unique_ptr<sync::SyncServer> server;
};

// 1 100 connections that send a request line and then nothing (the server's descriptors ran
// out before): from one address, and spread over 110 addresses so that only the overall cap
// holds them. A real client still gets its ping answered at once.
TEST_F(LanServerLimits, HalfSentRequestsNeverKeepARealClientOut) {
    DescriptorLimit limit(1500);
    ASSERT_TRUE(limit.ok());
    start();
    const QList<QList<QByteArray>> floods = {{"127.0.0.1"}, loopbackAddresses(2, 110)};
    for (const auto& sources : floods) {
        Flood flood;
        ASSERT_TRUE(flood.open(1100, sources, server->port(), "GET /ping HTTP/1.1\r\n"));
        EXPECT_EQ(flood.opened(), 1100);
        QElapsedTimer clock;
        clock.start();
        const auto r = parseResponse(rawExchange(server->port(), "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", 1000));
        EXPECT_EQ(r.status, 200) << sources.size() << " addresses, " << clock.elapsed() << " ms";
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

// The caps count connections, overall and per address. A full server makes room by closing the
// connection that has waited longest for its head; when every connection is past its head, the
// newcomer gets 503 and nothing else changes.
TEST(HttpEndpointLimits, ConnectionsStayWithinTheCaps) {
    HttpEndpoint::Limits limits;
    limits.maxConnections = 6;
    limits.maxConnectionsPerAddress = 3;
    limits.headTimeoutMs = 60000;
    HoldingEndpoint server(limits);
    const QByteArray halfSent = "GET /ping HTTP/1.1\r\n";

    Flood first;  // 5 from one address: its 2 oldest make room for its 3 newest
    ASSERT_TRUE(first.open(5, {"127.0.0.2"}, server.port(), halfSent));
    EXPECT_TRUE(test::waitUntil([&] { return server.endpoint.connectionCount() == 3; }));
    Flood second;  // 5 from others: the server is full at 6
    ASSERT_TRUE(second.open(5, loopbackAddresses(3, 5), server.port(), halfSent));
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.endpoint.connectionCount(), 6);

    // Whole requests from 127.0.0.1 push the half-sent ones out, one for each.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<Client>(server.port(), "GET /a HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 3; }));
    EXPECT_EQ(server.endpoint.connectionCount(), 6);
    // A fourth from 127.0.0.1: its address holds 3 requests past their heads. (Turned away as it
    // connects, it is told 503 before it sends anything.)
    Client overAddress(server.port());
    EXPECT_TRUE(overAddress.closedWithin(2000));
    EXPECT_EQ(overAddress.status(), 503);

    // Every connection past its head: a newcomer from anywhere is turned away.
    Flood whole;
    ASSERT_TRUE(whole.open(3, loopbackAddresses(20, 3), server.port(), "GET /c HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 6; }));
    int status = 0;
    ASSERT_TRUE(runBeside([&] {
        const int fd = connectFrom("127.0.0.30", server.port());
        status = fd < 0 ? -1 : parseResponse(receiveAll(fd)).status;
        if (fd >= 0) ::close(fd);
    }));
    EXPECT_EQ(status, 503);
    EXPECT_EQ(server.requests.size(), 6u);
    EXPECT_EQ(server.endpoint.connectionCount(), 6);

    server.answerAll();
    for (auto& c : clients) {
        EXPECT_TRUE(c->closedWithin(2000));
        EXPECT_EQ(c->status(), 200);
    }
    EXPECT_TRUE(test::waitUntil([&] { return server.endpoint.connectionCount() == 0; }));
}

// A head must be whole within its time, even when it trickles in; a body may take as long as it
// keeps moving, and is dropped when it stops. Nothing of them reaches the handler.
TEST(HttpEndpointLimits, SilentAndTricklingClientsAreDropped) {
    HttpEndpoint::Limits limits;
    limits.headTimeoutMs = 400;
    limits.idleTimeoutMs = 400;
    HoldingEndpoint server(limits);

    Client silentHead(server.port(), "GET /ping HTTP/1.1\r\n");
    Client stalledBody(server.port(), post(100) + QByteArray(10, 'x'));
    Client tricklingHead(server.port(), "G");
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] { tricklingHead.send("X"); });
    trickle.start(100);

    EXPECT_TRUE(silentHead.closedWithin(3000));
    EXPECT_TRUE(stalledBody.closedWithin(3000));
    EXPECT_TRUE(tricklingHead.closedWithin(3000));
    trickle.stop();
    for (const Client* c : {&silentHead, &stalledBody, &tricklingHead}) EXPECT_TRUE(c->received.isEmpty());
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 0);

    // Twenty bytes every 150 ms for a body of 100: longer than the idle time in all, never idle.
    Client slowBody(server.port(), post(100));
    for (int i = 0; i < 5; ++i) {
        test::waitUntil([] { return false; }, 150);
        slowBody.send(QByteArray(20, 'y'));
    }
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 1; }));
    EXPECT_EQ(server.requests[0].body, QByteArray(100, 'y'));
    // Waiting for the handler is no idleness of the client's.
    test::waitUntil([] { return false; }, 500);
    EXPECT_EQ(slowBody.socket.state(), QAbstractSocket::ConnectedState);
    server.answerAll();
    EXPECT_TRUE(slowBody.closedWithin(2000));
    EXPECT_EQ(slowBody.status(), 200);
}

// Body bytes held across all connections stay within the budget, until the request is answered:
// a body announced beyond what is left, or one whose bytes arrive once the budget is spent, gets
// 503 and is read away, never kept; the others are served.
TEST(HttpEndpointLimits, BodiesBeyondTheSharedBudgetGet503) {
    HttpEndpoint::Limits limits;
    limits.maxBody = 1000;
    limits.maxBodiesHeld = 1000;
    HoldingEndpoint server(limits);

    Client first(server.port(), post(600) + QByteArray(600, 'a'));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 1; }));
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 600);
    Client tooMuch(server.port(), post(600) + QByteArray(600, 'b'));  // 600 > the 400 left
    EXPECT_TRUE(tooMuch.closedWithin(2000));
    EXPECT_EQ(tooMuch.status(), 503);
    Client fits(server.port(), post(300) + QByteArray(300, 'c'));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 2; }));
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 900);

    // The first answered: its 600 are free again.
    server.replies[0]({200, {}, "ok"});
    EXPECT_TRUE(first.closedWithin(2000));
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 300);
    // Two announced while 700 are left: both may start; the second's bytes no longer fit once the
    // first's are in.
    Client early(server.port(), post(500));
    Client late(server.port(), post(500));
    test::waitUntil([] { return false; }, 100);
    early.send(QByteArray(500, 'd'));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 3; }));
    late.send(QByteArray(500, 'e'));  // 800 held: its bytes do not fit
    EXPECT_TRUE(late.closedWithin(2000));
    EXPECT_EQ(late.status(), 503);
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 800);

    server.answerAll();
    EXPECT_TRUE(test::waitUntil([&] { return server.endpoint.connectionCount() == 0; }));
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 0);
    EXPECT_EQ(server.requests.size(), 3u);
}

// A process out of descriptors cannot take a connection; once some are free again the server
// takes the waiting client and answers it.
TEST(HttpEndpointLimits, AcceptingGoesOnOnceDescriptorsAreFreeAgain) {
    DescriptorLimit limit(512);
    ASSERT_TRUE(limit.ok());
    HoldingEndpoint server({});
    std::vector<int> hoard;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) hoard.push_back(fd);
    ASSERT_FALSE(hoard.empty());
    ::close(hoard.back());  // one for the client's socket, none for the server's side of it
    hoard.pop_back();
    Client client(server.port(), "GET /late HTTP/1.1\r\n\r\n");
    test::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(server.requests.empty());

    for (int fd : hoard) ::close(fd);
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 1; }, 3000));
    server.answerAll();
    EXPECT_TRUE(client.closedWithin(2000));
    EXPECT_EQ(client.status(), 200);
}

// Eight clients upload 60 MB each of base64 text that is not sealed with the code, all at once,
// to the server with the program's caps (held whole, they would take some 480 MB).
TEST_F(LanServerLimits, EightLargeUploadsWithoutTheCodeStayUnder150MB) {
    start();
    constexpr qint64 kUpload = 60'000'000;
    const QByteArray chunk(1 << 20, 'A');  // valid base64: each body reaches the cipher's check
    std::vector<int> statuses(8, 0);

    test::waitUntil([] { return false; }, 50);
    const double before = statusMb("VmRSS:");
    ASSERT_TRUE(resetPeak());
    ASSERT_TRUE(runBeside(
        [&] {
            std::vector<std::thread> uploads;
            for (int i = 0; i < 8; ++i) {
                uploads.emplace_back([&, i] {
                    const int fd = connectFrom("127.0.0.1", server->port());
                    if (fd < 0) return;
                    const QByteArray head = post(kUpload);
                    bool sent = sendAll(fd, head.constData(), static_cast<size_t>(head.size()));
                    for (qint64 left = kUpload; sent && left > 0; left -= chunk.size())
                        sent = sendAll(fd, chunk.constData(), static_cast<size_t>(std::min<qint64>(left, chunk.size())));
                    statuses[i] = parseResponse(receiveAll(fd)).status;
                    ::close(fd);
                });
            }
            for (auto& t : uploads) t.join();
        },
        60000));
    const double peak = statusMb("VmHWM:");
    std::cout << "[ memory   ] resident before " << before << " MB, peak during the uploads " << peak << " MB (+"
              << peak - before << " MB)\n";

    int opened = 0;
    for (int status : statuses) {
        EXPECT_TRUE(status == 403 || status == 503) << status;
        opened += status == 403;
    }
    EXPECT_GE(opened, 1);  // at least one was read whole and opened (and refused)
    // The server idles at 26 MB on its own; here the process also holds what earlier tests left.
    EXPECT_LT(peak - before, 150.0 - 26.0);
    EXPECT_EQ(parseResponse(rawExchange(server->port(), "GET /ping HTTP/1.1\r\n\r\n")).status, 200);
}
