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
#include <cerrno>
#include <chrono>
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

// A socket of this thread that has sent `bytes`, for steps the test takes one by one; from
// another loopback address than 127.0.0.1 when `from` says so.
struct Client {
    explicit Client(quint16 port, const QByteArray& bytes = {}, const char* from = nullptr) {
        QObject::connect(&socket, &QIODevice::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QAbstractSocket::connected, [this] { connected = true; });
        if (from) { EXPECT_TRUE(socket.bind(QHostAddress(QString::fromLatin1(from)), 0)); }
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
    bool connectedNow() const { return socket.state() == QAbstractSocket::ConnectedState; }

    QTcpSocket socket;
    QByteArray received;
    bool connected = false;
};

QByteArray post(qint64 length) {
    return "POST /sync HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

// Uploads that announce a body of `announced` bytes, send `atOnce` of it with the head and then
// one byte every `everyMs` (often enough for the idle time), from each source address in turn.
// One that the server drops or answers is opened again at once, as an attacker's would be. They
// run on a thread of their own until the object goes.
class SlowUploads {
public:
    struct Plan {
        QList<QByteArray> sources;
        int perSource = 1;
        qint64 announced = 1'000'000;
        qint64 atOnce = 0;
        int everyMs = 200;
    };
    SlowUploads(quint16 port, Plan plan) : port_(port), plan_(std::move(plan)), thread_([this] { run(); }) {}
    ~SlowUploads() {
        stop_ = true;
        thread_.join();
    }
    // Rounds in which every upload was sent its byte (or opened again).
    int rounds() const { return rounds_; }
    // Uploads opened in all, first ones included.
    int opened() const { return opened_; }

private:
    void run() {
        std::vector<int> fds(static_cast<size_t>(plan_.sources.size() * plan_.perSource), -1);
        const QByteArray opening = post(plan_.announced) + QByteArray(plan_.atOnce, 'A');
        while (!stop_) {
            for (size_t i = 0; i < fds.size() && !stop_; ++i) {
                int& fd = fds[i];
                if (fd >= 0) {
                    char c;
                    const ssize_t peeked = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
                    const bool over = peeked >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);  // answered or closed
                    if (over || ::send(fd, "A", 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                        ::close(fd);
                        fd = -1;
                    }
                }
                if (fd < 0) {
                    fd = connectFrom(plan_.sources[static_cast<qsizetype>(i) % plan_.sources.size()].constData(), port_);
                    if (fd < 0) continue;
                    ++opened_;
                    if (!sendAll(fd, opening.constData(), static_cast<size_t>(opening.size()))) {
                        ::close(fd);
                        fd = -1;
                    }
                }
            }
            ++rounds_;
            std::this_thread::sleep_for(std::chrono::milliseconds(plan_.everyMs));
        }
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }

    quint16 port_;
    Plan plan_;
    std::atomic<bool> stop_{false};
    std::atomic<int> rounds_{0};
    std::atomic<int> opened_{0};
    std::thread thread_;
};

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

    // What an honest PC at 127.0.0.1 gets while an attack goes on: five pings, each answered 200
    // within a second, then a whole sync that brings its row to the main PC within five seconds.
    void expectHonestClientsServed() {
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            const auto r = parseResponse(rawExchange(server->port(), "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n", 1000));
            const qint64 ms = clock.elapsed();
            EXPECT_EQ(r.status, 200) << "ping " << i << ", " << ms << " ms";
            EXPECT_LT(ms, 1000) << "ping " << i;
        }
        const QString id = QStringLiteral("honest-") + QString::number(++honestRows);
        b.insert(QStringLiteral("products"), {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Milk")}});
        QElapsedTimer clock;
        clock.start();
        const sync::SyncFailure f =
            test::failureOf(b.service->syncWith(QStringLiteral("127.0.0.1:") + QString::number(server->port()), QStringLiteral("ABCD2345")));
        const qint64 ms = clock.elapsed();
        EXPECT_TRUE(f.text.isEmpty()) << f.text.toStdString() << " after " << ms << " ms";
        EXPECT_LT(ms, 5000);
        EXPECT_EQ(a.text(QStringLiteral("SELECT name FROM products WHERE id = ?"), {id}).toStdString(), "Milk");
    }

    std::unique_ptr<sync::SyncServer> server;
    int honestRows = 0;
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
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 1; }));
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

// A body must keep a minimum rate, counted over each window from its head on, also while a
// refused one is read away; the last window asks only for what is left. The idle time is long
// here: only the rate is at work.
TEST(HttpEndpointLimits, BodiesBelowTheMinimumRateAreDropped) {
    HttpEndpoint::Limits limits;
    limits.maxBody = 60000;
    limits.headTimeoutMs = 60000;
    limits.idleTimeoutMs = 60000;
    limits.minBodyRate = 2000;  // 2 000 bytes in every window of a second
    limits.rateWindowMs = 1000;
    HoldingEndpoint server(limits);

    Client steady(server.port(), post(30000));       // 20 000 bytes a second: served
    Client trickling(server.port(), post(30000));    // 200 bytes a second
    Client readAway(server.port(), post(70000));     // 413, then 200 bytes a second
    Client almostWhole(server.port(), post(1000) + QByteArray(990, 'w'));  // and then nothing
    qint64 steadySent = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        if (steadySent < 30000) {
            steady.send(QByteArray(1000, 's'));
            steadySent += 1000;
        }
        for (Client* c : {&trickling, &readAway})
            if (c->connectedNow()) c->send(QByteArray(10, 't'));
    });
    sender.start(50);

    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 1; }));
    EXPECT_EQ(server.requests[0].body, QByteArray(30000, 's'));
    for (Client* c : {&trickling, &readAway, &almostWhole}) EXPECT_TRUE(c->closedWithin(10000));
    sender.stop();
    EXPECT_TRUE(trickling.received.isEmpty());
    EXPECT_TRUE(almostWhole.received.isEmpty());
    EXPECT_EQ(readAway.status(), 413);
    EXPECT_EQ(server.requests.size(), 1u);
    server.answerAll();
    EXPECT_TRUE(steady.closedWithin(2000));
    EXPECT_EQ(steady.status(), 200);
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 0);
}

// A full server, or an address at its cap, makes room by dropping the slowest upload (fewest
// bytes a second) when nobody waits for a head: of that address when the address is at its cap,
// else of anyone. A request past its body is never dropped.
TEST(HttpEndpointLimits, AFullServerDropsItsSlowestUpload) {
    HttpEndpoint::Limits limits;
    limits.maxConnections = 5;
    limits.maxConnectionsPerAddress = 2;
    limits.headTimeoutMs = 60000;
    limits.idleTimeoutMs = 60000;
    limits.minBodyRate = 0;  // none dropped for its rate: only the caps make room
    limits.rateWindowMs = 60000;
    limits.headGraceMs = 60000;  // every connection here is only just opened
    HoldingEndpoint server(limits);

    Client fastOfTwo(server.port(), post(1000) + QByteArray(300, 'a'), "127.0.0.2");
    Client slowOfTwo(server.port(), post(1000) + QByteArray(20, 'a'), "127.0.0.2");
    Client slowest(server.port(), post(1000) + QByteArray(5, 'a'), "127.0.0.3");
    Client middle(server.port(), post(1000) + QByteArray(100, 'a'), "127.0.0.3");
    Client slower(server.port(), post(1000) + QByteArray(50, 'a'), "127.0.0.4");
    ASSERT_TRUE(test::waitUntil([&] { return server.endpoint.bodyBytesHeld() == 475; }));
    ASSERT_EQ(server.endpoint.connectionCount(), 5);

    struct Step {
        const char* from;
        Client* dropped;
    };
    const std::vector<Step> steps = {
        {"127.0.0.2", &slowOfTwo},  // its address is at its cap: the slower of its two
        {"127.0.0.5", &slowest},    // the server is full: the slowest of all
        {"127.0.0.6", &slower},     // the next slowest; the requests past their bodies stay
    };
    std::vector<std::unique_ptr<Client>> newcomers;
    for (size_t i = 0; i < steps.size(); ++i) {
        newcomers.push_back(std::make_unique<Client>(server.port(), "GET /ping HTTP/1.1\r\n\r\n", steps[i].from));
        ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == i + 1; })) << steps[i].from;
        EXPECT_TRUE(steps[i].dropped->closedWithin(2000)) << steps[i].from;
        EXPECT_TRUE(steps[i].dropped->received.isEmpty());
        EXPECT_EQ(server.endpoint.connectionCount(), 5);
    }
    for (Client* kept : {&fastOfTwo, &middle}) EXPECT_TRUE(kept->connectedNow());

    // A client only just connected whose head is not read yet is not the one while an upload can
    // make room: it sends its request after the next newcomer came in.
    auto quiet = std::make_unique<Client>(server.port(), QByteArray(), "127.0.0.7");
    EXPECT_TRUE(middle.closedWithin(2000));
    newcomers.push_back(std::make_unique<Client>(server.port(), "GET /ping HTTP/1.1\r\n\r\n", "127.0.0.8"));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 4; }));
    EXPECT_TRUE(fastOfTwo.closedWithin(2000));
    quiet->send("GET /ping HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 5; }));
    newcomers.push_back(std::move(quiet));

    server.answerAll();
    for (auto& c : newcomers) {
        EXPECT_TRUE(c->closedWithin(2000));
        EXPECT_EQ(c->status(), 200);
    }
}

// A body that does not fit, itself within its shares, makes room by refusing (503) the bodies
// still arriving beyond theirs, the largest first: beyond the connection's share, or beyond the
// address's. A body beyond its own share waits like any other, and a request past its body keeps
// its bytes.
TEST(HttpEndpointLimits, BodiesBeyondTheirShareMakeRoomForOthers) {
    HttpEndpoint::Limits limits;
    limits.maxBody = 1000;
    limits.maxBodiesHeld = 1000;
    limits.maxBodyShare = 300;
    limits.maxAddressShare = 500;
    limits.minBodyRate = 0;
    HoldingEndpoint server(limits);
    auto held = [&](qint64 bytes) { return test::waitUntil([&] { return server.endpoint.bodyBytesHeld() == bytes; }); };

    // One connection holds 900 of 1 000 and stalls.
    Client hog(server.port(), post(1000) + QByteArray(900, 'h'), "127.0.0.2");
    ASSERT_TRUE(held(900));
    Client small(server.port(), post(200) + QByteArray(200, 's'), "127.0.0.3");
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return hog.status() == 503; }));
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 200);

    // 700 of 800 arrived: room is 100. 400 more is beyond its own share: 503, the large one stays.
    Client large(server.port(), post(800) + QByteArray(700, 'l'), "127.0.0.4");
    ASSERT_TRUE(held(900));
    Client beyondShare(server.port(), post(400) + QByteArray(400, 'b'), "127.0.0.5");
    EXPECT_TRUE(beyondShare.closedWithin(2000));
    EXPECT_EQ(beyondShare.status(), 503);
    EXPECT_TRUE(large.received.isEmpty());
    // 250 within the shares: the large one makes room; the handled 200 keep theirs.
    Client withinShare(server.port(), post(250) + QByteArray(250, 'w'), "127.0.0.5");
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 2; }));
    EXPECT_TRUE(test::waitUntil([&] { return large.status() == 503; }));
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 450);
    server.answerAll();
    ASSERT_TRUE(held(0));

    // Two of one address, each within the connection's share, 560 in all: beyond the address's.
    Client first(server.port(), post(300) + QByteArray(280, '1'), "127.0.0.6");
    Client second(server.port(), post(300) + QByteArray(280, '2'), "127.0.0.6");
    Client other(server.port(), post(300) + QByteArray(290, 'o'), "127.0.0.7");
    ASSERT_TRUE(held(850));
    Client late(server.port(), post(200) + QByteArray(200, 'x'), "127.0.0.8");
    ASSERT_TRUE(test::waitUntil([&] { return server.requests.size() == 3; }));
    EXPECT_EQ(server.requests.back().body, QByteArray(200, 'x'));
    EXPECT_TRUE(test::waitUntil([&] { return first.status() == 503; }));  // the first of two as large
    EXPECT_TRUE(second.received.isEmpty());
    EXPECT_TRUE(other.received.isEmpty());
    EXPECT_EQ(server.endpoint.bodyBytesHeld(), 770);
}

// The slow-upload attack: more uploads than the server takes connections (5 addresses × 4, over a
// cap of 16), each announcing 1 MB and then sending a byte every 200 ms, opened again whenever
// dropped. Honest clients from another address are still served.
TEST_F(LanServerLimits, SlowUploadsNeverKeepARealClientOut) {
    HttpEndpoint::Limits limits;
    limits.maxConnections = 16;
    limits.maxConnectionsPerAddress = 4;
    limits.minBodyRate = 1000;
    limits.rateWindowMs = 500;
    start(limits);
    SlowUploads attack(server->port(), {loopbackAddresses(2, 5), 4, 1'000'000, 0, 200});
    ASSERT_TRUE(test::waitUntil([&] { return attack.rounds() >= 3 && server->connectionCount() == 16; }));
    expectHonestClientsServed();
    EXPECT_GT(attack.opened(), 20);  // the server dropped some of them (and they came back)
}

// The budget attack: uploads that announce as much as the budget holds, send all but 64 bytes
// and then trickle, opened again whenever refused: one connection, or four of one address each
// within a connection's share. No minimum rate here: only the shares are at work. Honest clients
// from another address are still served, again and again.
TEST_F(LanServerLimits, OneClientNeverHoldsTheWholeBodyBudget) {
    constexpr qint64 kBudget = 256 * 1024;
    HttpEndpoint::Limits limits;
    limits.maxBody = kBudget;
    limits.maxBodiesHeld = kBudget;
    limits.maxBodyShare = kBudget / 4;
    limits.maxAddressShare = kBudget / 2;
    limits.minBodyRate = 0;
    struct Case {
        const char* name;
        int connections;
        qint64 announced;
    };
    for (const Case& c : {Case{"one connection", 1, kBudget}, Case{"four of one address", 4, kBudget / 4}}) {
        SCOPED_TRACE(c.name);
        start(limits);
        SlowUploads hog(server->port(), {{"127.0.0.2"}, c.connections, c.announced, c.announced - 64, 200});
        ASSERT_TRUE(test::waitUntil([&] { return server->bodyBytesHeld() >= c.connections * (c.announced - 64); }));
        for (int round = 0; round < 2; ++round) {
            expectHonestClientsServed();
            // The hog is back at (nearly) the whole budget before the next round.
            ASSERT_TRUE(test::waitUntil([&] { return server->bodyBytesHeld() >= c.connections * (c.announced - 64); }));
        }
        server.reset();
    }
}

// Not a test: the server with the program's caps and the code ABCD2345 on 127.0.0.1, port
// VANTREL_LAN_PORT, for VANTREL_LAN_SECONDS, so that attacks at full scale can be measured from
// outside (run with --gtest_also_run_disabled_tests).
TEST_F(LanServerLimits, DISABLED_ServesForAMeasurementByHand) {
    sync::SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = static_cast<quint16>(qEnvironmentVariableIntValue("VANTREL_LAN_PORT"));
    server = std::make_unique<sync::SyncServer>(*a.service, QStringLiteral("ABCD2345"), options);
    test::await(server->start());
    ASSERT_TRUE(server->isListening());
    std::cout << "[ serving  ] port " << server->port() << std::endl;
    const int seconds = qEnvironmentVariableIntValue("VANTREL_LAN_SECONDS");
    QElapsedTimer clock;
    clock.start();
    double peak = 0;
    test::waitUntil([&] {
        peak = std::max(peak, statusMb("VmRSS:"));
        return false;
    }, seconds * 1000);
    std::cout << "[ memory   ] peak resident " << peak << " MB" << std::endl;
}
