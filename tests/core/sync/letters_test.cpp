// Number letters between the PCs of one shop: clients joining a real main PC together over
// loopback each get a letter of their own, and two PCs of the online way that numbered under one
// letter find it once their rows meet.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/services/device_letter.h"
#include "core/services/notices.h"
#include "core/services/number_clash.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"

#include <QSet>

using namespace vantrel;
using sync::SyncServer;
using test::await;
using test::FakeRelay;
using test::SyncStore;

namespace {

using vantrel::test::kSyncCode;

QString setting(SyncStore& s, const QString& key) {
    return s.text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
}

void setSettings(SyncStore& s, const std::vector<std::pair<QString, QString>>& values) {
    await(s.db->transaction([values](db::Session& t) {
        for (const auto& [key, value] : values) t.setSetting(key, value);
    }));
}

// One sale of one piece of a product of `price`, through the program's checkout on that PC.
db::Document sellOne(SyncStore& store, const QString& deviceId, int64_t price) {
    ShopService shop(*store.db, deviceId);
    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article ") + deviceId);
    c.price = price;
    const QString id = await(shop.saveProduct(c, 10000));
    const db::Product p = *store.run([&](db::Session& s) { return s.products().byId(id); });
    Sale sale;
    sale.cart = {CartLine{p, 1000, p.price, 0}};
    return await(shop.checkout(sale));
}

// A document another PC issued, as replication brought it.
void issuedElsewhere(SyncStore& store, const QString& id, const QString& number, const QString& device) {
    store.insert(QStringLiteral("documents"), {{QStringLiteral("id"), id},
                                               {QStringLiteral("kind"), QStringLiteral("receipt")},
                                               {QStringLiteral("number"), number},
                                               {QStringLiteral("date"), int64_t{100}},
                                               {QStringLiteral("device_id"), device}});
}

}  // namespace

TEST(JoiningLetters, FourClientsJoiningAMainPcAtOnceGetFourLettersAndTheirFirstReceiptsFourNumbers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore hub(QStringLiteral("hub"), dir.path());
    // The main PC numbers without a letter; B and C were taken by PCs that joined earlier.
    setSettings(hub, {{QStringLiteral("device_id"), QStringLiteral("hub")},
                      {QStringLiteral("sync_role"), QStringLiteral("hub")},
                      {QStringLiteral("sync_code"), kSyncCode}});
    issuedElsewhere(hub, QStringLiteral("doc-b"), QStringLiteral("TKB-2026-0001"), QStringLiteral("c1"));
    issuedElsewhere(hub, QStringLiteral("doc-c"), QStringLiteral("TKC-2026-0001"), QStringLiteral("c2"));
    test::LoopbackServer hubServer(hub, kSyncCode);
    const QString address = hubServer.address;

    // Four new clients, each with the letter the join dialog proposes, joining at the same time.
    std::vector<std::unique_ptr<SyncStore>> clients;
    const QStringList devices = {QStringLiteral("c3"), QStringLiteral("c4"), QStringLiteral("c5"), QStringLiteral("c6")};
    for (const QString& device : devices) {
        clients.push_back(std::make_unique<SyncStore>(device, dir.path()));
        setSettings(*clients.back(), {{QStringLiteral("device_id"), device},
                                      {QStringLiteral("sync_host"), address},
                                      {QStringLiteral("sync_code"), kSyncCode},
                                      {QStringLiteral("number_suffix"), QStringLiteral("B")},
                                      {QStringLiteral("sync_role"), QStringLiteral("device")}});
    }
    std::vector<QFuture<int>> joins;
    for (auto& c : clients) joins.push_back(c->service->syncWith(address, kSyncCode));
    for (QFuture<int>& join : joins) await(join, 30000);

    QSet<QString> letters;
    for (size_t i = 0; i < clients.size(); ++i) {
        const QString letter = setting(*clients[i], QStringLiteral("number_suffix"));
        letters.insert(letter);
        // The main PC keeps which device holds each letter, and the clients learn it from it.
        EXPECT_EQ(setting(hub, QStringLiteral("number_letter_") + letter), devices[int(i)]);
        EXPECT_EQ(setting(*clients[i], QStringLiteral("number_letter_") + letter), devices[int(i)]);
    }
    EXPECT_EQ(letters, (QSet<QString>{QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")}));

    // Each sells once within the same second; every receipt reaches every PC with its own number.
    QSet<QString> numbers;
    for (size_t i = 0; i < clients.size(); ++i)
        numbers.insert(sellOne(*clients[i], devices[int(i)], 11000 + int64_t(i) * 100).number);
    EXPECT_EQ(numbers.size(), 4) << numbers.values().join(QLatin1Char(' ')).toStdString();
    for (auto& c : clients) await(c->service->syncWith(address, kSyncCode), 30000);
    for (auto& c : clients) await(c->service->syncWith(address, kSyncCode), 30000);
    for (SyncStore* store : {&hub, clients.front().get(), clients.back().get()}) {
        EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(DISTINCT number) FROM documents WHERE kind = 'receipt'")), 6);
        EXPECT_EQ(setting(*store, QStringLiteral("number_clashes")), QStringLiteral("[]"));
    }
    // Asked again, every client keeps the letter it was given.
    for (size_t i = 0; i < clients.size(); ++i)
        EXPECT_TRUE(letters.contains(setting(*clients[i], QStringLiteral("number_suffix"))));
    hubServer.server.stop();
}

TEST(JoiningLetters, AClientToldItsLetterByTheMainPcSaysSoOnceAndKeepsAnIssuedLetterItStillHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore hub(QStringLiteral("hub"), dir.path());
    SyncStore client(QStringLiteral("client"), dir.path());
    setSettings(hub, {{QStringLiteral("device_id"), QStringLiteral("hub")}, {QStringLiteral("number_suffix"), QStringLiteral("B")}});
    test::LoopbackServer hubServer(hub, kSyncCode);
    const QString address = hubServer.address;
    setSettings(client, {{QStringLiteral("device_id"), QStringLiteral("pc-2")},
                         {QStringLiteral("number_suffix"), QStringLiteral("B")},
                         {QStringLiteral("sync_role"), QStringLiteral("device")}});

    // The main PC itself numbers under B: the client is given C, and is told so once.
    await(client.service->syncWith(address, kSyncCode), 30000);
    EXPECT_EQ(setting(client, QStringLiteral("number_suffix")), QStringLiteral("C"));
    DeviceLetterService letters(*client.db);
    EXPECT_EQ(await(letters.keepApart()), (std::optional(LetterChange{QStringLiteral("B"), QStringLiteral("C")})));
    EXPECT_EQ(await(letters.keepApart()), std::nullopt);
    EXPECT_TRUE(sellOne(client, QStringLiteral("pc-2"), 5000).number.startsWith(QStringLiteral("TKC-")));

    // Someone types B again in the client's settings: the main PC gives back C, which it holds.
    setSettings(client, {{QStringLiteral("number_suffix"), QStringLiteral("B")}});
    await(client.service->syncWith(address, kSyncCode), 30000);
    EXPECT_EQ(setting(client, QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_EQ(setting(hub, QStringLiteral("number_letter_C")), QStringLiteral("pc-2"));
    EXPECT_EQ(hub.scalar(QStringLiteral("SELECT COUNT(*) FROM settings WHERE key LIKE 'number_letter_%'")), 1);
    hubServer.server.stop();
}

TEST(OnlineLetters, TwoPcsNumberingUnderOneLetterAreToldOnceAndTheLaterOneMoves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeRelay relay;
    sync::RelaySyncOptions options;
    options.relayUrl = relay.url();
    options.exchangeLimitMs = 5000;
    const QString shop = QStringLiteral("VRL-AB2C-DE3F");
    SyncStore a(QStringLiteral("a"), dir.path());
    SyncStore b(QStringLiteral("b"), dir.path());
    for (auto [store, device] : {std::pair{&a, QStringLiteral("dev-a")}, std::pair{&b, QStringLiteral("dev-b")}})
        setSettings(*store, {{QStringLiteral("device_id"), device},
                             {QStringLiteral("number_suffix"), QStringLiteral("B")},
                             {QStringLiteral("sync_shop"), shop},
                             {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
    const auto syncA = [&] { return await(a.service->syncOnline(shop, QStringLiteral("dev-a"), options), 30000); };
    const auto syncB = [&] { return await(b.service->syncOnline(shop, QStringLiteral("dev-b"), options), 30000); };

    // Both sell before either has seen the other: two receipts TKB-2026-0001, 110 and 111 DA.
    const db::Document first = sellOne(a, QStringLiteral("dev-a"), 11000);
    const db::Document second = sellOne(b, QStringLiteral("dev-b"), 11100);
    ASSERT_EQ(first.number, second.number);
    for (int round = 0; round < 3; ++round) {
        syncA();
        syncB();
    }

    const std::vector<NumberClash> expected = {{first.number, {11000, 11100}}};
    for (SyncStore* store : {&a, &b}) {
        const std::vector<NumberClash> kept = numberClashesFrom(setting(*store, QStringLiteral("number_clashes")));
        EXPECT_EQ(kept, expected);
        NoticeCounts counts;
        counts.numberClashes = kept;
        const std::vector<Notice> notices = buildNotices({QStringLiteral("sales")}, counts);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(noticeSentence(notices.front(), L(Lang::En)),
                  QStringLiteral("The number \u2066TKB-2026-0001\u2069 was issued on two PCs of the shop: "
                                 "\u2066110\u00a0DA\u2069 and \u2066111\u00a0DA\u2069."));
    }
    // The PC whose receipt came second moves to the first free letter and says so once; the
    // other keeps its series.
    EXPECT_EQ(setting(a, QStringLiteral("number_suffix")), QStringLiteral("B"));
    EXPECT_EQ(setting(b, QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_EQ(await(DeviceLetterService(*b.db).keepApart()), (std::optional(LetterChange{QStringLiteral("B"), QStringLiteral("C")})));
    EXPECT_EQ(await(DeviceLetterService(*a.db).keepApart()), std::nullopt);
    EXPECT_EQ(sellOne(b, QStringLiteral("dev-b"), 500).number, QStringLiteral("TKC-") + first.number.mid(4, 5) + QStringLiteral("0001"));
    EXPECT_EQ(sellOne(a, QStringLiteral("dev-a"), 500).number, QStringLiteral("TKB-") + first.number.mid(4, 5) + QStringLiteral("0002"));
    syncA();
    syncB();
    syncA();
    for (SyncStore* store : {&a, &b})
        EXPECT_EQ(numberClashesFrom(setting(*store, QStringLiteral("number_clashes"))), expected);
}
