// Replication through the relay, against an in-memory relay on loopback HTTP: the request format,
// the shop id, the push and pull cursors, passed-over batches, big batches and failures by kind.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/sync/relay_address.h"

#include <QProcess>
#include <QRegularExpression>
#include "test_paths.h"

using namespace vantrel;
using sync::SyncMessage;
using sync::SyncService;
using test::await;
using test::failureOf;
using test::FakeRelay;

namespace {

// The dashed spelling of the shop code. Requests carry the id derived from it, and opening a
// pushed batch needs the normalised form VRLAB2CDE3F, so a change here must also be made in the
// literals the tests below pass to open and in syncB.
const QString kShop = QStringLiteral("VRL-AB2C-DE3F");

// Gets the expected id from a separate implementation by running the Python script and returning
// its output untrimmed. A newline or an error text would therefore become part of the id, and the
// caller's length check is what catches that.
QString pythonShopId(const QString& code) {
    QProcess p;
    p.start(QStringLiteral(VANTREL_PYTHON),
            {QStringLiteral(VANTREL_SYNC_TEST_DIR "/seal_interop.py"), QStringLiteral("shopid"), code});
    p.closeWriteChannel();
    // This has to be EXPECT, since gtest's ASSERT macros return without a value and compile only
    // in void functions. After a timeout the failure is recorded and whatever was printed so far
    // is still returned.
    EXPECT_TRUE(p.waitForFinished(::vantrel::test::kToolMs));
    return QString::fromLatin1(p.readAllStandardOutput());
}

}  // namespace

TEST(ShopId, IsPythonsPbkdf2OfTheNormalisedCodeForEverySpelling) {
    const QString expected = pythonShopId(kShop);
    // Stops here when the script printed nothing or something else, so that the comparisons below
    // are not made against a useless reference.
    ASSERT_EQ(expected.size(), 32);
    EXPECT_EQ(SyncService::shopIdFor(kShop), expected);
    EXPECT_EQ(SyncService::shopIdFor(QStringLiteral("vrl ab2c de3f")), expected);
    EXPECT_EQ(SyncService::shopIdFor(QStringLiteral(" VRLAB2CDE3F ")), expected);
    // Only the last character differs, F against G, so normalising may drop case, spaces and
    // dashes but must keep every character of the code itself.
    EXPECT_NE(SyncService::shopIdFor(QStringLiteral("VRL-AB2C-DE3G")), expected);
    // Not the plain SHA-256 that an earlier form used, which a relay's log could reverse.
    EXPECT_EQ(expected, expected.toLower());
}

TEST(RelayAddress, HttpsOnlyExceptToThisMachine) {
    EXPECT_EQ(sync::relayRequestUrl(QStringLiteral("https://relay.example.net")).toString(),
              QStringLiteral("https://relay.example.net/api/relay/"));
    // Scheme, host and port are kept, while the path, query and fragment the user typed are
    // replaced: "/other?x#y" gives way to "/api/relay/" and port 8443 stays.
    EXPECT_EQ(sync::relayRequestUrl(QStringLiteral("https://relay.example.net:8443/other?x#y")).toString(),
              QStringLiteral("https://relay.example.net:8443/api/relay/"));
    EXPECT_EQ(sync::relayRequestUrl(QStringLiteral("http://127.0.0.1:9000")).toString(),
              QStringLiteral("http://127.0.0.1:9000/api/relay/"));
    EXPECT_EQ(sync::relayRequestUrl(QStringLiteral("http://localhost")).toString(), QStringLiteral("http://localhost/api/relay/"));
    // One reason for refusal each: plain http to another machine, a scheme other than http or
    // https even on loopback, no host, a user name and password in the address, and no scheme at
    // all.
    for (const char* bad : {"http://relay.example.net", "ftp://127.0.0.1", "https://", "https://user:pw@relay.example.net", "relay"})
        EXPECT_THROW(sync::relayRequestUrl(QString::fromUtf8(bad)), sync::SyncNotConfigured) << bad;
}

// Two stores, a and b, act as devices dev-a and dev-b of one shop and meet only through the relay
// member. Tests steer that relay by setting its hooks and page size, then read back the requests
// it recorded and the cursors each store kept.
class RelayClientTest : public test::SyncFixture {
protected:
    sync::RelaySyncOptions options() const {
        sync::RelaySyncOptions o;
        o.relayUrl = relay.url();
        // A held exchange waits as long as the test's work meanwhile may take on a busy machine.
        o.exchangeLimitMs = test::kOutcomeMs;
        return o;
    }
    // Runs a whole sync of a and waits up to 30 seconds for it. The result is 0 when only the
    // device's own batches came back and above 0 once another device's rows were applied.
    int syncA() { return await(a.service->syncOnline(kShop, QStringLiteral("dev-a"), options()), 30000); }
    // Passes the same shop in lower case with spaces, so each test that moves rows between a and b
    // also depends on both spellings giving one shop id and one key.
    int syncB() { return await(b.service->syncOnline(QStringLiteral("vrl ab2c de3f"), QStringLiteral("dev-b"), options()), 30000); }
    QString setting(test::SyncStore& s, const char* key) {
        return s.text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {QString::fromUtf8(key)});
    }

    // A member of the derived class is destroyed before the base class and what that holds, so a
    // test should let its syncs finish before it returns.
    FakeRelay relay;
};

TEST_F(RelayClientTest, RequestsAreCompactJsonWithKeysInOrderAndTheExactContentType) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    syncA();
    const QString shop = SyncService::shopIdFor(kShop);
    ASSERT_GE(relay.requests().size(), 2u);
    // Both patterns are anchored at each end, so a space, an extra key or another key order fails
    // the match. In the pull pattern "after" is optional, because a device with no pull cursor yet
    // leaves it out.
    const QRegularExpression push(QStringLiteral(R"(^\{"action":"push","batch":"[A-Za-z0-9+/=]+","shop":"%1","device":"dev-a"\}$)").arg(shop));
    const QRegularExpression pull(QStringLiteral(R"(^\{"action":"pull",("after":"\d+",)?"shop":"%1","device":"dev-a"\}$)").arg(shop));
    int pushes = 0;
    for (const auto& r : relay.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, QStringLiteral("/api/relay/"));
        const QString body = QString::fromUtf8(r.body);
        EXPECT_TRUE(push.match(body).hasMatch() || pull.match(body).hasMatch()) << body.left(200).toStdString();
        // Adds the match as 0 or 1, so the total shows that one inserted product led to exactly
        // one push.
        pushes += push.match(body).hasMatch();
    }
    EXPECT_EQ(pushes, 1);
    // The batch is the sealed {"rows": […]} under the normalised shop code.
    const QJsonObject opened = await(SyncService::open(relay.bodies(QStringLiteral("push")).front().value(QLatin1String("batch")).toString(),
                                                       QStringLiteral("VRLAB2CDE3F")));
    EXPECT_EQ(opened.keys(), QStringList{QStringLiteral("rows")});
    EXPECT_FALSE(opened.value(QLatin1String("rows")).toArray().isEmpty());
}

// The order of the syncs matters. A pushes entry 1 and sees only that; B pushes entry 2 and then
// pulls both, applying A's; A needs its second sync to fetch entry 2, which did not exist during
// its first.
TEST_F(RelayClientTest, TwoDevicesMeetThroughTheRelayAndPassOverTheirOwnBatches) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("a-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    b.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("b-1")}, {QStringLiteral("name"), QStringLiteral("Milk")}});
    EXPECT_EQ(syncA(), 0);  // only its own batch came back, passed over
    EXPECT_GT(syncB(), 0);
    EXPECT_GT(syncA(), 0);
    EXPECT_EQ(b.text(QStringLiteral("SELECT name FROM products WHERE id = 'a-1'")), QStringLiteral("Tea"));
    EXPECT_EQ(a.text(QStringLiteral("SELECT name FROM products WHERE id = 'b-1'")), QStringLiteral("Milk"));
    // Each pull cursor stands on the last entry listed: own entries included.
    EXPECT_EQ(setting(a, "sync_cpulled"), QString::number(relay.entries.back().id));
    // B pushed before it pulled, so the relay already listed A's entry 1 and B's own entry 2, and
    // the cursor passed over both.
    EXPECT_EQ(setting(b, "sync_cpulled"), QStringLiteral("2"));
}

TEST_F(RelayClientTest, NumericEntryIdsAreKeptAsTextAndSentBackAsText) {
    // Put straight into the relay under a third device's name, so it is not skipped as the
    // client's own batch: the client has to try to open it and fail. Moving nextId to 8 keeps
    // later pushes behind it.
    relay.entries.push_back({7, SyncService::shopIdFor(kShop), QStringLiteral("dev-x"), QStringLiteral("not sealed")});
    relay.nextId = 8;
    syncA();
    EXPECT_EQ(setting(a, "sync_cpulled"), QStringLiteral("7"));  // a batch that does not open is passed over
    syncA();
    const auto pulls = relay.bodies(QStringLiteral("pull"));
    ASSERT_GE(pulls.size(), 2u);
    EXPECT_TRUE(pulls.back().value(QLatin1String("after")).isString());
    // Checked in the raw bytes too: the quote after the colon shows that the id left as "7" and
    // not as the number 7.
    EXPECT_TRUE(QString::fromUtf8(relay.requests().back().body).contains(QStringLiteral(R"("after":")")));
    EXPECT_TRUE(relay.bodies(QStringLiteral("pull")).front().value(QLatin1String("after")).isUndefined());
}

TEST_F(RelayClientTest, WithNothingChangedNoPushIsSentButThePullRuns) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    syncA();
    const auto pushesBefore = relay.bodies(QStringLiteral("push")).size();
    const auto pullsBefore = relay.bodies(QStringLiteral("pull")).size();
    syncA();  // only our own cursor settings changed since: nothing that travels
    EXPECT_EQ(relay.bodies(QStringLiteral("push")).size(), pushesBefore);
    EXPECT_EQ(relay.bodies(QStringLiteral("pull")).size(), pullsBefore + 1);
    // The push cursor also moves over log entries that do not travel. Storing it is itself a
    // settings write that adds one more entry: with 12 as the last seq the cursor becomes 12 and
    // the log then ends at 13.
    EXPECT_EQ(setting(a, "sync_cpushed"), QString::number(a.scalar(QStringLiteral("SELECT MAX(seq) FROM sync_log")) - 1));
}

// The online panel's new shop code resets the cursors (sync_cpushed "0", sync_cpulled empty)
// while a sync with the old shop is under way: its push, answered after that, must not write the
// old shop's cursors back, or the new shop never gets the rows already pushed to the old one.
TEST_F(RelayClientTest, CursorsResetForANewShopDuringASyncStayReset) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    // Only pushes are held, so the sync stops at the point where its batch has been sent but the
    // cursor for it is not yet stored.
    relay.holdWhen = [](const QJsonObject& body) { return body.value(QLatin1String("action")).toString() == QLatin1String("push"); };
    QFuture<int> inFlight = a.service->syncOnline(kShop, QStringLiteral("dev-a"), options());
    // Waiting for the held push makes sure that the reset below falls after the client chose its
    // rows. Without it the reset could come first and the test would pass without having shown
    // anything.
    ASSERT_TRUE(test::waitUntil([&] { return relay.holding(); }));
    await(a.db->transaction([](db::Session& s) {
        s.setSetting(QStringLiteral("sync_cpushed"), QStringLiteral("0"));
        s.setSetting(QStringLiteral("sync_cpulled"), QString());
    }));
    ASSERT_FALSE(inFlight.isFinished());  // still in flight across the reset
    relay.releaseHeld();
    (void)failureOf(inFlight);

    EXPECT_EQ(setting(a, "sync_cpushed").toStdString(), "0");
    EXPECT_EQ(setting(a, "sync_cpulled").toStdString(), "");
}

TEST_F(RelayClientTest, ARowWhoseBatchIsTooBigIsPushedAlone) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-small")}, {QStringLiteral("name"), QStringLiteral("A")}});
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-big")},
                                          {QStringLiteral("name"), QStringLiteral("B")},
                                          {QStringLiteral("image"), QString(700000, QLatin1Char('x'))}});
    // Comes after the big row in the log, so the client must also start a fresh batch behind it
    // and not stop there.
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-after")}, {QStringLiteral("name"), QStringLiteral("C")}});
    syncA();
    // Stays false if p-big is never pushed, so the check at the end fails for a lost row as well
    // as for a shared batch.
    bool bigAlone = false;
    for (const QJsonObject& push : relay.bodies(QStringLiteral("push"))) {
        const QString batch = push.value(QLatin1String("batch")).toString();
        const QJsonArray rows = await(SyncService::open(batch, QStringLiteral("VRLAB2CDE3F"))).value(QLatin1String("rows")).toArray();
        for (const QJsonValue& r : rows) {
            if (r.toObject().value(QLatin1String("r")).toObject().value(QLatin1String("id")).toString() == QLatin1String("p-big")) {
                // Base64 turns 3 bytes into 4, so the 700000 characters of the image alone take
                // about 933000, more than the 850000 that the other batches are held to.
                EXPECT_GT(batch.size(), 850000);
                bigAlone = rows.size() == 1;
            }
        }
        if (!bigAlone) {
            EXPECT_LE(batch.size(), 850000);
        }
    }
    EXPECT_TRUE(bigAlone);
    syncB();
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE id LIKE 'p-%'")), 3);
}

TEST_F(RelayClientTest, PagesEndOnMoreFalseOrOnAnEmptyPage) {
    for (int i = 0; i < 4; ++i) {
        b.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("b-%1").arg(i)}, {QStringLiteral("name"), QStringLiteral("x")}});
        syncB();  // one entry per sync
    }
    relay.pageSize = 1;
    const auto pullsBefore = relay.bodies(QStringLiteral("pull")).size();
    syncA();
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE id LIKE 'b-%'")), 4);
    // One page per entry of the shop, plus the page that says no more (or lists nothing).
    EXPECT_GE(relay.bodies(QStringLiteral("pull")).size() - pullsBefore, relay.entries.size());

    // "more" with an empty page, and an answer without entries, both end the pull.
    relay.intercept = [](const QJsonObject& body) -> std::optional<sync::HttpResponseOut> {
        // Only pulls get the made-up answer; for a push the hook returns nullopt and the relay
        // handles it as usual.
        if (body.value(QLatin1String("action")).toString() == QLatin1String("pull"))
            return sync::HttpResponseOut{200, "application/json", R"({"entries":[],"more":true})"};
        return std::nullopt;
    };
    const auto before = relay.bodies(QStringLiteral("pull")).size();
    syncA();
    // Exactly one pull more: a client that trusted "more" alone would ask for the same empty page
    // again and again.
    EXPECT_EQ(relay.bodies(QStringLiteral("pull")).size(), before + 1);
    relay.intercept = [](const QJsonObject& body) -> std::optional<sync::HttpResponseOut> {
        if (body.value(QLatin1String("action")).toString() == QLatin1String("pull"))
            return sync::HttpResponseOut{200, {}, {}};  // empty body: {}
        return std::nullopt;
    };
    EXPECT_EQ(syncA(), 0);
}

TEST_F(RelayClientTest, FailuresComeByKindWithTheRelaysText) {
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p-1")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    struct Case {
        int status;
        QByteArray contentType;
        QByteArray body;
        sync::SyncFailureKind kind;
        QString text;
    };
    // A JSON answer with an error status is an http failure whose text is the status and the
    // "error" value, decoded by the stated charset; with an empty body the text ends in the space
    // after 403. An answer that is not a readable JSON object is unreachable whatever its status,
    // so the 502 page from a proxy falls there too.
    const std::vector<Case> cases = {
        {500, "application/json", R"({"error":"quota"})", sync::SyncFailureKind::http, QStringLiteral("relay 500 quota")},
        {403, "application/json", "", sync::SyncFailureKind::http, QStringLiteral("relay 403 ")},
        {400, "application/json; charset=iso-8859-1", "{\"error\":\"caf\xe9\"}", sync::SyncFailureKind::http,
         QStringLiteral("relay 400 café")},
        {200, "text/html", "<html>proxy</html>", sync::SyncFailureKind::unreachable, QStringLiteral("relay: unexpected answer")},
        {502, "text/html", "<html>bad gateway</html>", sync::SyncFailureKind::unreachable, QStringLiteral("relay: unexpected answer")},
        {200, "application/json", "\xff\xfe", sync::SyncFailureKind::unreachable, QStringLiteral("relay: unexpected answer")},
        {200, "application/json", "[1,2]", sync::SyncFailureKind::unreachable, QStringLiteral("relay: unexpected answer")},
        {200, "application/json; charset=no-such-charset", "{}", sync::SyncFailureKind::unreachable,
         QStringLiteral("relay: unexpected answer")},
    };
    for (const Case& c : cases) {
        relay.intercept = [&c](const QJsonObject&) -> std::optional<sync::HttpResponseOut> {
            return sync::HttpResponseOut{c.status, c.contentType, c.body};
        };
        const auto f = failureOf(a.service->syncOnline(kShop, QStringLiteral("dev-a"), options()));
        EXPECT_EQ(f.kind, c.kind) << c.status << ' ' << c.body.constData();
        EXPECT_EQ(f.text, c.text) << c.status << ' ' << c.body.constData();
    }
    // Nothing was accepted, so nothing moved.
    EXPECT_EQ(setting(a, "sync_cpushed"), QStringLiteral("<none>"));

    // A relay that never answers is unreachable at the exchange's limit.
    std::vector<sync::HttpReply> held;
    // Each reply is moved into held and never answered, so only the client's limit of 300 ms can
    // end the exchange. The vector is declared before the server and so outlives it.
    test::StubServer silent([&held](const sync::HttpRequestIn&, sync::HttpReply reply) { held.push_back(std::move(reply)); });
    sync::RelaySyncOptions o;
    o.relayUrl = silent.url();
    o.exchangeLimitMs = 300;
    EXPECT_EQ(failureOf(a.service->syncOnline(kShop, QStringLiteral("dev-a"), o)).kind, sync::SyncFailureKind::unreachable);

    // No relay configured in this build, or a plain http one elsewhere: a clear error before any call.
    sync::RelaySyncOptions none;
    none.relayUrl = QStringLiteral("http://relay.example.net");
    const auto g = failureOf(a.service->syncOnline(kShop, QStringLiteral("dev-a"), none));
    // A refused address counts as other, not unreachable, since it is settled before any exchange
    // and trying again would not help.
    EXPECT_EQ(g.kind, sync::SyncFailureKind::other);
    EXPECT_TRUE(g.text.startsWith(QStringLiteral("relay address must be https")));
}
