// The client PC's sync with the main PC over loopback HTTP: against the real server, and against
// stubs that answer what a test needs (statuses, silence, endless "more").
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/async/continue_on.h"

#include "core/sync/sync_server.h"

#include <QElapsedTimer>

using namespace vantrel;
using sync::HttpReply;
using sync::HttpRequestIn;
using sync::SyncMessage;
using sync::SyncServer;
using sync::SyncService;
using test::await;
using test::failureOf;
using test::StubServer;

namespace {

using vantrel::test::kSyncCode;

}  // namespace

TEST(HostWithPort, AddsThePortOnlyWhenNoneIsGiven) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("192.168.1.10"), QStringLiteral("192.168.1.10:8765")},
        {QStringLiteral("  http://192.168.1.10/  "), QStringLiteral("192.168.1.10:8765")},
        {QStringLiteral("192.168.1.10:8765"), QStringLiteral("192.168.1.10:8765")},
        {QStringLiteral("192.168.1.10:9000"), QStringLiteral("192.168.1.10:9000")},
        {QStringLiteral("HTTPS://shop.local/sync?x=1"), QStringLiteral("shop.local:8765")},
        {QStringLiteral("fe80::1"), QStringLiteral("fe80::1")},  // has ":" already
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(SyncService::hostWithPort(typed), expected) << typed.toStdString();
}

// Store a plays the main PC throughout and store b the client; each test picks a real server or a
// stub to stand between them.
class LanClientTest : public test::SyncFixture {
protected:
    void startHub() {
        SyncServer::Options options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        // Port 0 lets the system pick a free port, so runs do not collide on a fixed one.
        options.port = 0;
        server = std::make_unique<SyncServer>(*a.service, kSyncCode, options);
        await(server->start());
    }
    // Usable only after startHub(), which creates the server and waits for start() before the
    // chosen port is read.
    QString hubAddress() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }
    int sync(const QString& address, sync::LanSyncOptions options = {}) {
        return await(b.service->syncWith(address, kSyncCode, options), 30000);
    }
    QString setting(test::SyncStore& s, const char* key) {
        return s.text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {QString::fromUtf8(key)});
    }
    // A main PC made of the real exchange, which also keeps what each request carried.
    StubServer::Handler recordingHub() {
        // Runs once, while the handler is built, and not on each request.
        a.setup();
        return [this](const HttpRequestIn& request, HttpReply reply) {
            // Every way of failing must still answer, or the client would wait until its exchange
            // limit and report an unreachable main PC instead of HTTP 500.
            auto failed = [reply] { reply({500, {}, "stub failed"}); };
            continueOn(qApp, SyncService::open(QString::fromLatin1(request.body), kSyncCode))
                .then([this, reply, failed](QJsonObject opened) {
                    // Counted before the message is handled, so a request is recorded even if its
                    // handling fails. A message without "rows" counts as 0.
                    sentRows.push_back(static_cast<int>(opened.value(QLatin1String("rows")).toArray().size()));
                    // This inner chain needs its own onFailed: the outer continuation returns
                    // nothing and does not wait for it, so the outer onFailed never sees an error
                    // raised here.
                    continueOn(qApp, a.service->handle(opened))
                        .then([](SyncMessage answer) { return SyncService::seal(answer, kSyncCode); })
                        .then([reply](QString text) { reply({200, "text/plain; charset=utf-8", text.toLatin1()}); })
                        .onFailed(failed);
                })
                .onFailed(failed);
        };
    }

    // Built on *a.service. As a member of the derived class it is destroyed before the fixture's
    // stores, so the server goes before the service it refers to.
    std::unique_ptr<SyncServer> server;
    // One entry per opened request, in the order they were handled.
    std::vector<int> sentRows;
};

TEST_F(LanClientTest, BothSidesGetEachOthersRowsAndTheCursorsMoveAfterwards) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("hub-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    b.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("pc-1")}, {QStringLiteral("name"), QStringLiteral("Milk")}});
    await(a.db->setSetting(QStringLiteral("company_name"), QStringLiteral("Shop")));
    startHub();

    // Typed with spaces, a scheme and a trailing slash, so a full sync also goes through the
    // address clean-up.
    const int received = sync(QStringLiteral("  http://") + hubAddress() + QStringLiteral("/  "));
    EXPECT_GE(received, 3);  // the hub's product, its company name, and our own product back
    EXPECT_EQ(b.text(QStringLiteral("SELECT name FROM products WHERE id = 'hub-1'")), QStringLiteral("Tea"));
    // No sync was started from a: the one call on b carried rows both ways.
    EXPECT_EQ(a.text(QStringLiteral("SELECT name FROM products WHERE id = 'pc-1'")), QStringLiteral("Milk"));
    EXPECT_EQ(setting(b, "company_name"), QStringLiteral("Shop"));
    // The hub's whole log was received; ours was delivered up to what the last exchange read.
    EXPECT_EQ(setting(b, "sync_pulled"), QString::number(a.scalar(QStringLiteral("SELECT MAX(seq) FROM sync_log"))));
    EXPECT_GT(setting(b, "sync_pushed").toLongLong(), 0);
}

TEST_F(LanClientTest, WithNothingChangedOneExchangeWithNoRowsIsMade) {
    StubServer hub(recordingHub());
    // The first sync uses up whatever the setup logged, so the second starts with nothing to send.
    sync(hub.address());
    sentRows.clear();
    // The stub's request list is not cleared as sentRows is, hence the comparison with the earlier
    // size.
    const auto before = hub.requests.size();
    EXPECT_EQ(sync(hub.address()), 0);
    EXPECT_EQ(hub.requests.size(), before + 1);
    // The braces make a list of one element with the value 0, meaning one request without rows,
    // and not an empty list.
    EXPECT_EQ(sentRows, std::vector<int>{0});
    EXPECT_EQ(hub.requests.back().method, "POST");
    EXPECT_EQ(hub.requests.back().path, QStringLiteral("/sync"));
}

TEST_F(LanClientTest, AMainPcThatAlwaysHasMoreIsAskedUpToTheExchangeLimit) {
    // Sealed once and sent for every request, so "more" stays true and only maxExchanges can end
    // the loop.
    const QByteArray answer =
        await(SyncService::seal(SyncMessage().add("rows", QJsonArray()).add("cursor", 5).add("more", true), kSyncCode)).toLatin1();
    StubServer hub(StubServer::answering(200, "text/plain; charset=utf-8", answer));
    sync::LanSyncOptions options;
    options.maxExchanges = 7;
    EXPECT_EQ(sync(hub.address(), options), 0);  // stops at the limit without failing
    EXPECT_EQ(hub.requests.size(), 7u);
    // The cursor from the answers is kept although more was announced, so a later sync can go on
    // from 5.
    EXPECT_EQ(setting(b, "sync_pulled"), QStringLiteral("5"));
}

TEST_F(LanClientTest, StatusesAndSilenceFailByKindAndLeaveTheCursors) {
    // Gives b a row still to be sent, so a push cursor moved by a failed exchange would show.
    b.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("pc-1")}, {QStringLiteral("name"), QStringLiteral("Milk")}});
    struct Case {
        int status;
        sync::SyncFailureKind kind;
        QString text;
    };
    // A redirect is not followed but fails like any other HTTP status; 403 and 429 alone are told
    // apart, as a refused code.
    const std::vector<Case> cases = {
        {500, sync::SyncFailureKind::http, QStringLiteral("HTTP 500")},
        {404, sync::SyncFailureKind::http, QStringLiteral("HTTP 404")},
        {302, sync::SyncFailureKind::http, QStringLiteral("HTTP 302")},
        {403, sync::SyncFailureKind::refused, QStringLiteral("code")},
        {429, sync::SyncFailureKind::refused, QStringLiteral("code")},
    };
    for (const Case& c : cases) {
        StubServer hub(StubServer::answering(c.status, {}, "nope"));
        // The body "nope" cannot be opened either, yet a 500 is reported as http and not as
        // refused: the status is judged before the body.
        const sync::SyncFailure f = failureOf(b.service->syncWith(hub.address(), kSyncCode));
        EXPECT_EQ(f.kind, c.kind) << c.status;
        EXPECT_EQ(f.text, c.text) << c.status;
    }
    // A 200 that does not open with our code is a refusal; one that opens without rows is unusable.
    {
        StubServer hub(StubServer::answering(200, "text/plain", "garbage"));
        EXPECT_EQ(failureOf(b.service->syncWith(hub.address(), kSyncCode)).kind, sync::SyncFailureKind::refused);
    }
    {
        const QByteArray noRows = await(SyncService::seal(SyncMessage().add("cursor", 1), kSyncCode)).toLatin1();
        StubServer hub(StubServer::answering(200, "text/plain", noRows));
        const auto f = failureOf(b.service->syncWith(hub.address(), kSyncCode));
        EXPECT_EQ(f.kind, sync::SyncFailureKind::other);
        EXPECT_EQ(f.text, QStringLiteral("the answer holds no row list"));
    }
    // All seven failed syncs ran on the same b. Even the answer that opened and carried cursor 1
    // stored nothing, because a cursor moved without its rows would skip them in later syncs.
    EXPECT_EQ(setting(b, "sync_pushed"), QStringLiteral("<none>"));
    EXPECT_EQ(setting(b, "sync_pulled"), QStringLiteral("<none>"));
}

TEST_F(LanClientTest, ASilentOrAbsentMainPcIsUnreachable) {
    std::vector<HttpReply> held;  // never answered
    // The handler keeps a reference to held, which is declared first so that it outlives the stub.
    StubServer silent([&held](const HttpRequestIn&, HttpReply reply) { held.push_back(std::move(reply)); });
    sync::LanSyncOptions options;
    options.exchangeLimitMs = 300;
    QElapsedTimer clock;
    clock.start();
    const sync::SyncFailure f = failureOf(b.service->syncWith(silent.address(), kSyncCode, options));
    EXPECT_EQ(f.kind, sync::SyncFailureKind::unreachable);
    // At least 300 ms shows that the limit ended the wait and not an early connection error; the
    // upper bound shows that the limit passed in was the one used.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 5000);

    quint16 closedPort = 0;
    {
        // Borrows a port that was just in use and frees it when the block ends, so the next
        // connection finds nobody listening.
        StubServer gone(StubServer::answering(200));
        closedPort = gone.port();
    }
    const auto g = failureOf(b.service->syncWith(QStringLiteral("127.0.0.1:") + QString::number(closedPort), kSyncCode));
    EXPECT_EQ(g.kind, sync::SyncFailureKind::unreachable);
}

TEST_F(LanClientTest, AnAddressThatIsNoAddressFailsClearly) {
    // In order: nothing typed, a space inside the host, a port above 65535, a colon with no port
    // after it, and a user name before the host.
    for (const QString& typed : {QStringLiteral(""), QStringLiteral("bad host"), QStringLiteral("host:99999"),
                                 QStringLiteral("host:"), QStringLiteral("user@host")}) {
        const auto f = failureOf(b.service->syncWith(typed, kSyncCode));
        EXPECT_EQ(f.kind, sync::SyncFailureKind::other) << typed.toStdString();
        EXPECT_TRUE(f.text.startsWith(QStringLiteral("not a usable address"))) << f.text.toStdString();
    }
}

TEST_F(LanClientTest, AnIpv6AddressInBracketsReachesTheMainPc) {
    SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHostIPv6);
    options.port = 0;
    server = std::make_unique<SyncServer>(*a.service, kSyncCode, options);
    // On a machine without IPv6 loopback start() fails, and await passes that on as an exception;
    // the test is then skipped, as this says nothing about the client.
    try {
        await(server->start());
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
    }
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("hub-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    // The brackets separate the address's own colons from the one before the port.
    EXPECT_GT(sync(QStringLiteral("[::1]:") + QString::number(server->port())), 0);
    EXPECT_EQ(b.text(QStringLiteral("SELECT name FROM products WHERE id = 'hub-1'")), QStringLiteral("Tea"));
}
