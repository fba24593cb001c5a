// The main PC's replication server over real loopback HTTP: the status and content-type table,
// the sealed exchange, the refusal count and block, the body limit, and fuzzed bodies.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/sync/sealed_box.h"
#include "core/sync/sync_server.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include "test_paths.h"

using namespace vantrel;
using sync::SyncMessage;
using sync::SyncServer;
using sync::SyncService;
using test::await;
using test::rawHttp;

namespace {

using vantrel::test::kSyncCode;

// The plaintext of a sealed answer exactly as sealed (key order included).
QByteArray plaintextOf(const QByteArray& sealed, const QString& code) {
    const auto raw = QByteArray::fromBase64Encoding(sealed.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!raw) return {};
    return sync::openBytes(sync::deriveSealingKey(code), raw.decoded).value_or(QByteArray());
}

QByteArray sealed(const SyncMessage& message, const QString& code = kSyncCode) {
    return await(SyncService::seal(message, code)).toLatin1();
}

// Every replicated row and every setting, as text: what "unchanged" means for a store.
QStringList dump(test::SyncStore& s) {
    QStringList tables;
    for (const db::TableSpec* t : s.service->lookup().replicated) tables << t->name;
    tables << QStringLiteral("settings") << QStringLiteral("sync_log");
    return s.run([&tables](db::Session& x) {
        QStringList out;
        for (const QString& t : tables) {
            for (const auto& r : x.query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(t) + QStringLiteral(" ORDER BY 1"))) {
                QStringList values;
                for (const auto& v : r.values()) values << db::sqlValueText(v);
                out << t + QLatin1Char(':') + values.join(u'|');
            }
        }
        return out;
    });
}

}  // namespace

class ServerTest : public test::SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        startServer();
    }
    void startServer() {
        SyncServer::Options options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        options.port = 0;
        options.clock = [this] { return nowMs; };
        server = std::make_unique<SyncServer>(*a.service, kSyncCode, options);
        await(server->start());
        ASSERT_TRUE(server->isListening());
    }
    test::RawResponse postSync(const QByteArray& body) {
        return rawHttp(server->port(), "POST", "/sync", body, "text/plain; charset=utf-8");
    }
    QJsonObject openAnswer(const test::RawResponse& r) {
        return await(SyncService::open(QString::fromLatin1(r.body), kSyncCode));
    }

    int64_t nowMs = 1'000'000;
    std::unique_ptr<SyncServer> server;
};

TEST_F(ServerTest, PingAnswersWithoutCodeAndNamesTheCompanyInRawUtf8) {
    auto r = rawHttp(server->port(), "GET", "/ping");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers.value("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(r.body, R"({"app":"vantrel","company":null})");

    await(a.db->setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie")));
    r = rawHttp(server->port(), "GET", "/ping?probe=1");  // the query is no part of the path
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("{\"app\":\"vantrel\",\"company\":\"\xc3\x89picerie\"}"));
}

TEST_F(ServerTest, OtherMethodsAndPathsAre404WithoutContentType) {
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"GET", "/sync"}, {"GET", "/x"}, {"POST", "/ping"}, {"PUT", "/sync"},
        {"GET", "/ping/"}, {"GET", "/PING"}, {"DELETE", "/sync"}, {"GET", "/"},
    };
    for (const auto& [method, path] : cases) {
        const auto r = rawHttp(server->port(), method, path, method == "GET" ? QByteArray() : QByteArray("x"));
        EXPECT_EQ(r.status, 404) << method.constData() << ' ' << path.constData();
        EXPECT_FALSE(r.has("content-type")) << path.constData();
        EXPECT_TRUE(r.body.isEmpty()) << path.constData();
    }
}

TEST_F(ServerTest, AnExchangeAnswersSealedKeysInOrderWithSharedSettingsOnly) {
    for (const char* key : {"device_id", "sync_code", "lang", "company_name"})
        await(a.db->setSetting(QString::fromUtf8(key), QStringLiteral("v-") + QString::fromUtf8(key)));
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});

    const auto r = postSync(sealed(SyncMessage().add("since", 0).add("rows", QJsonArray())));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.headers.value("content-type"), "text/plain; charset=utf-8");
    const QByteArray plain = plaintextOf(r.body, kSyncCode);
    EXPECT_TRUE(plain.startsWith(R"({"rows":[)")) << plain.constData();
    static const QRegularExpression tail(QStringLiteral(R"(\],"cursor":\d+,"more":false,"skipped":0,"company":"v-company_name"\}$)"));
    EXPECT_TRUE(tail.match(QString::fromUtf8(plain)).hasMatch()) << plain.constData();

    const QJsonObject answer = openAnswer(r);
    QStringList settings;
    bool product = false;
    for (const QJsonValue& rec : answer.value(QLatin1String("rows")).toArray()) {
        const QJsonObject o = rec.toObject();
        if (o.value(QLatin1String("t")).toString() == QLatin1String("settings"))
            settings << o.value(QLatin1String("r")).toObject().value(QLatin1String("key")).toString();
        product |= o.value(QLatin1String("t")).toString() == QLatin1String("products");
    }
    EXPECT_EQ(settings, QStringList{QStringLiteral("company_name")});
    EXPECT_TRUE(product);
    EXPECT_EQ(answer.value(QLatin1String("cursor")).toInteger(), a.scalar(QStringLiteral("SELECT MAX(seq) FROM sync_log")));
}

TEST_F(ServerTest, AClientsRowsAreAppliedRecordedAgainAndComeBackInTheSameAnswer) {
    const int64_t logBefore = a.scalar(QStringLiteral("SELECT COUNT(*) FROM sync_log"));
    const QJsonArray rows{test::record(QStringLiteral("products"), test::productRow(QStringLiteral("p-9"), 500, QStringLiteral("Milk"))),
                          QJsonValue(7)};
    const int64_t end = a.scalar(QStringLiteral("SELECT MAX(seq) FROM sync_log"));
    const auto r = postSync(sealed(SyncMessage().add("since", end).add("rows", rows)));
    ASSERT_EQ(r.status, 200);
    const QJsonObject answer = openAnswer(r);
    EXPECT_EQ(answer.value(QLatin1String("skipped")).toInt(), 1);
    EXPECT_EQ(a.text(QStringLiteral("SELECT name FROM products WHERE id = 'p-9'")), QStringLiteral("Milk"));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT COUNT(*) FROM sync_log")), logBefore + 1);
    const QJsonArray back = answer.value(QLatin1String("rows")).toArray();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].toObject().value(QLatin1String("r")).toObject().value(QLatin1String("id")).toString(), QStringLiteral("p-9"));
}

TEST_F(ServerTest, RequestsWithoutRowsOrBeyondTheLogApplyNothing) {
    a.insert(QStringLiteral("categories"), {{QStringLiteral("id"), QStringLiteral("c-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    const int64_t end = a.scalar(QStringLiteral("SELECT MAX(seq) FROM sync_log"));
    const auto r = postSync(sealed(SyncMessage().add("since", end + 50)));
    ASSERT_EQ(r.status, 200);
    const QJsonObject answer = openAnswer(r);
    EXPECT_TRUE(answer.value(QLatin1String("rows")).toArray().isEmpty());
    EXPECT_EQ(answer.value(QLatin1String("cursor")).toInteger(), end + 50);
    EXPECT_FALSE(answer.value(QLatin1String("more")).toBool());
    EXPECT_EQ(answer.value(QLatin1String("skipped")).toInt(), 0);
    EXPECT_TRUE(answer.value(QLatin1String("company")).isNull());
    // A fraction is truncated.
    EXPECT_EQ(openAnswer(postSync(sealed(SyncMessage().add("since", double(end) + 0.9)))).value(QLatin1String("cursor")).toInteger(), end);
}

TEST_F(ServerTest, BadBodiesAre403Or500AndOnlyRefusalsCount) {
    // In the clear, sealed under another code, not base64: refused and counted.
    EXPECT_EQ(postSync(R"({"since":0,"rows":[]})").status, 403);
    EXPECT_EQ(postSync(sealed(SyncMessage().add("since", 0), QStringLiteral("ZZZZ2345"))).status, 403);
    const auto refused = postSync("not base64 at all");
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(refused.body.isEmpty());
    EXPECT_FALSE(refused.has("content-type"));
    EXPECT_EQ(server->failures().refusals(QStringLiteral("127.0.0.1")), 3);

    // Not UTF-8, or a "since" that is not a number: 500 with the failure's text, not counted
    // (and the earlier count stays, as no body opened before the bad "since").
    const auto notUtf8 = postSync("\xff\xfe\xfd");
    EXPECT_EQ(notUtf8.status, 500);
    EXPECT_FALSE(notUtf8.body.isEmpty());
    EXPECT_EQ(server->failures().refusals(QStringLiteral("127.0.0.1")), 3);
    const auto badSince = postSync(sealed(SyncMessage().add("since", "soon")));
    EXPECT_EQ(badSince.status, 500);
    EXPECT_TRUE(badSince.body.contains("since")) << badSince.body.constData();
    // That body opened, so it cleared the address's refusals.
    EXPECT_EQ(server->failures().refusals(QStringLiteral("127.0.0.1")), 0);
}

TEST_F(ServerTest, FiveRefusalsBlockFor600SecondsOnTheInjectedClock) {
    const QByteArray right = sealed(SyncMessage().add("since", 0));
    // Four refusals, then the right code is served and clears the count.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(postSync("garbage").status, 403);
    EXPECT_EQ(postSync(right).status, 200);
    EXPECT_EQ(server->failures().refusals(QStringLiteral("127.0.0.1")), 0);

    // The fifth refusal blocks: even the right code gets 429, with an empty body.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(postSync("garbage").status, 403);
    const auto blocked = postSync(right);
    EXPECT_EQ(blocked.status, 429);
    EXPECT_TRUE(blocked.body.isEmpty());
    nowMs += 599'000;
    EXPECT_EQ(postSync(right).status, 429);
    // Ping needs no code and is never blocked.
    EXPECT_EQ(rawHttp(server->port(), "GET", "/ping").status, 200);

    // 600 s after the latest refusal: a wrong body is refused and blocks again at once…
    nowMs += 1'000;
    EXPECT_EQ(postSync("garbage").status, 403);
    EXPECT_EQ(postSync(right).status, 429);
    // …while the right one, once the block is over, is served and clears the entry.
    nowMs += 600'000;
    EXPECT_EQ(postSync(right).status, 200);
    EXPECT_EQ(server->failures().refusals(QStringLiteral("127.0.0.1")), 0);
    EXPECT_EQ(server->failures().size(), 0);
}

TEST_F(ServerTest, ABodyOver64MiBGets413AndTheNextRequestIsServed) {
    const qint64 size = qint64{65} * 1024 * 1024;
    // A client that waits for "100 Continue" is told at once and sends nothing.
    const QByteArray head = "POST /sync HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(size) +
                            "\r\nExpect: 100-continue\r\n\r\n";
    auto r = test::parseResponse(test::rawExchange(server->port(), head, 5000,
                                                   [](const QByteArray& got) { return got.contains("\r\n\r\n"); }));
    EXPECT_EQ(r.status, 413);
    // One that sends its 65 MiB anyway gets the same, its body dropped as it comes.
    r = test::parseResponse(test::rawExchange(server->port(), "POST /sync HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                                                  QByteArray::number(size) + "\r\n\r\n" + QByteArray(size, 'A'),
                                              30000));
    EXPECT_EQ(r.status, 413);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(server->failures().size(), 0);  // no refusal of a code
    EXPECT_EQ(rawHttp(server->port(), "GET", "/ping").status, 200);
}

TEST_F(ServerTest, TwoRequestsAtOnceAreBothServed) {
    const QByteArray body = sealed(SyncMessage().add("since", 0));
    const QByteArray request = "POST /sync HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) +
                               "\r\n\r\n" + body;
    QTcpSocket first, second;
    QByteArray got1, got2;
    QObject::connect(&first, &QIODevice::readyRead, [&] { got1 += first.readAll(); });
    QObject::connect(&second, &QIODevice::readyRead, [&] { got2 += second.readAll(); });
    first.connectToHost(QHostAddress::LocalHost, server->port());
    second.connectToHost(QHostAddress::LocalHost, server->port());
    ASSERT_TRUE(test::waitUntil([&] {
        return first.state() == QAbstractSocket::ConnectedState && second.state() == QAbstractSocket::ConnectedState;
    }));
    first.write(request);
    second.write(request);
    EXPECT_TRUE(test::waitUntil([&] {
        return first.state() == QAbstractSocket::UnconnectedState && second.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_EQ(test::parseResponse(got1).status, 200);
    EXPECT_EQ(test::parseResponse(got2).status, 200);
}

TEST_F(ServerTest, StartFailsOnATakenPortAndStopDropsTheListener) {
    SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = server->port();
    SyncServer second(*a.service, kSyncCode, options);
    EXPECT_THROW(await(second.start()), std::runtime_error);
    EXPECT_FALSE(second.isListening());

    const quint16 port = server->port();
    server->stop();
    EXPECT_FALSE(server->isListening());
    server->stop();  // harmless again
    EXPECT_EQ(rawHttp(port, "GET", "/ping").status, 0);
}

TEST(SyncServerAddresses, NeverListLoopbackOrLinkLocalAddresses) {
    for (const QString& text : SyncServer::localAddresses()) {
        const QHostAddress address(text);
        EXPECT_FALSE(address.isNull()) << text.toStdString();
        EXPECT_FALSE(address.isLoopback()) << text.toStdString();
        EXPECT_FALSE(address.isLinkLocal()) << text.toStdString();
    }
}

TEST_F(ServerTest, FuzzedBodiesGet403Or500AndLeaveTheStoreUnchanged) {
    a.fillEveryTable(100);
    await(a.db->setSetting(QStringLiteral("company_name"), QStringLiteral("Shop")));
    const QStringList before = dump(a);
    QRandomGenerator random(20240611);
    const QByteArray good = sealed(SyncMessage().add("since", 0).add("rows", QJsonArray{1}));
    for (int i = 0; i < 120; ++i) {
        QByteArray body;
        switch (i % 4) {
        case 0:  // random bytes
            body.resize(random.bounded(1, 400));
            for (char& c : body) c = static_cast<char>(random.bounded(256));
            break;
        case 1: {  // random base64 of any length
            QByteArray raw(random.bounded(0, 300), '\0');
            for (char& c : raw) c = static_cast<char>(random.bounded(256));
            body = raw.toBase64();
            break;
        }
        case 2:  // a sealed text with one character changed
            body = good;
            body[random.bounded(static_cast<int>(body.size()))] = "AB+/="[random.bounded(5)];
            break;
        default:  // JSON in the clear
            body = QByteArray(R"({"since":)") + QByteArray::number(random.bounded(100)) + R"(,"rows":[{"t":"products","r":{"id":"x","updated_at":1}}]})";
        }
        if (body == good) continue;
        const int status = postSync(body).status;
        EXPECT_TRUE(status == 403 || status == 500) << "case " << i << " got " << status;
        nowMs += 601'000;  // past any block, so that every body is judged
    }
    EXPECT_EQ(dump(a), before);
}

TEST_F(ServerTest, APythonClientExchangesWithTheServer) {
    await(a.db->setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie")));
    QProcess p;
    p.start(QStringLiteral(VANTREL_PYTHON),
            {QStringLiteral(VANTREL_SYNC_TEST_DIR "/seal_interop.py"), QStringLiteral("exchange"), kSyncCode,
             QStringLiteral("http://127.0.0.1:%1/sync").arg(server->port())});
    p.write(R"({"since":0,"rows":[]})");
    p.closeWriteChannel();
    // The server answers from this thread's event loop while Python waits.
    ASSERT_TRUE(test::waitUntil([&] { return p.state() == QProcess::NotRunning; }));
    const QByteArray out = p.readAllStandardOutput();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QList<QByteArray> lines = out.split('\n');
    EXPECT_EQ(lines.value(0), "200");
    EXPECT_EQ(lines.value(1), "text/plain; charset=utf-8");
    const QByteArray plain = out.mid(lines.value(0).size() + lines.value(1).size() + 2);
    EXPECT_TRUE(plain.startsWith(R"({"rows":[)")) << plain.constData();
    EXPECT_TRUE(plain.endsWith(",\"more\":false,\"skipped\":0,\"company\":\"\xc3\x89picerie\"}")) << plain.constData();

    // Sealed under another code: 403, empty.
    QProcess clear;
    clear.start(QStringLiteral(VANTREL_PYTHON),
                {QStringLiteral(VANTREL_SYNC_TEST_DIR "/seal_interop.py"), QStringLiteral("exchange"), QStringLiteral("WRONG234"),
                 QStringLiteral("http://127.0.0.1:%1/sync").arg(server->port())});
    clear.write(R"({"since":0,"rows":[]})");
    clear.closeWriteChannel();
    ASSERT_TRUE(test::waitUntil([&] { return clear.state() == QProcess::NotRunning; }));
    EXPECT_EQ(clear.readAllStandardOutput(), "403\n\n");
}
