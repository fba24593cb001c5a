// Number letters between the PCs of one shop: clients joining a real main PC together over
// loopback each get a letter of their own, two PCs of the online way that numbered under one
// letter find it once their rows meet, and of PCs that numbered under one letter in turns, the
// one that numbered first keeps it, with the main PC as through the relay.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/services/device_letter.h"
#include "core/services/notices.h"
#include "core/services/number_clash.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"

#include <QSet>

#include <map>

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

// One sale of one piece of a product of `price`, through the program's checkout on that PC; at
// `at` when given.
db::Document sellOne(SyncStore& store, const QString& deviceId, int64_t price, std::optional<QDateTime> at = {}) {
    ShopService shop(*store.db, deviceId, at ? Clock([at] { return *at; }) : Clock{});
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
                  QStringLiteral("2 documents carry the number \u2066TKB-2026-0001\u2069: "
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

namespace {

// 1 June 2025, 10:00 UTC, and `seconds` later.
QDateTime at(int seconds) { return QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC).addSecs(seconds); }

// The receipts of a store: number → how many documents carry it.
std::map<QString, int64_t> receiptNumbers(SyncStore& s) {
    std::map<QString, int64_t> out;
    s.run([&](db::Session& t) {
        t.forEach(QStringLiteral("SELECT number, COUNT(*) AS n FROM documents WHERE kind = 'receipt' GROUP BY number"), {},
                  [&](const db::ResultRow& r) {
                      out[r.text(QStringLiteral("number"))] = r.integer(QStringLiteral("n"));
                      return true;
                  });
    });
    return out;
}

}  // namespace

// Fault: PCs of the online way that sold in turns under one letter were each "later" for one
// number, so both moved, to the same first free letter, and issued the same numbers again there.
// The device that numbered under the letter first keeps it; each other moves, each to a letter of
// its own; and the receipts they issue afterwards never meet again.
TEST(OnlineLetters, PcsSellingInTurnsUnderOneLetterPartWithExactlyOneKeepingIt) {
    struct Sale {
        int pc;       // index into the case's devices
        int seconds;  // after the first
    };
    struct Case {
        const char* name;
        QStringList devices;
        std::vector<Sale> sales;
        QStringList letters;  // each device's letter in the end
    };
    const std::vector<Case> cases = {
        {"a at t+10 and t+60, b at t+20 and t+30", {"dev-a", "dev-b"}, {{0, 10}, {1, 20}, {1, 30}, {0, 60}}, {"B", "C"}},
        {"b first, then a twice, b last", {"dev-a", "dev-b"}, {{1, 10}, {0, 20}, {0, 30}, {1, 40}}, {"C", "B"}},
        {"the same second: the lower device id keeps it", {"dev-a", "dev-b"}, {{1, 10}, {0, 10}, {0, 30}}, {"B", "C"}},
        {"three PCs in turns, the third first", {"dev-a", "dev-b", "dev-c"},
         {{2, 5}, {0, 10}, {1, 20}, {1, 30}, {0, 40}, {2, 50}, {2, 55}},
         {"*", "*", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        FakeRelay relay;
        sync::RelaySyncOptions options;
        options.relayUrl = relay.url();
        options.exchangeLimitMs = 5000;
        const QString shop = QStringLiteral("VRL-AB2C-DE3F");
        std::vector<std::unique_ptr<SyncStore>> pcs;
        for (const QString& device : c.devices) {
            pcs.push_back(std::make_unique<SyncStore>(device, dir.path()));
            setSettings(*pcs.back(), {{QStringLiteral("device_id"), device},
                                      {QStringLiteral("number_suffix"), QStringLiteral("B")},
                                      {QStringLiteral("sync_shop"), shop},
                                      {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
        }
        const auto syncAll = [&](int rounds) {
            for (int round = 0; round < rounds; ++round)
                for (size_t i = 0; i < pcs.size(); ++i) {
                    await(pcs[i]->service->syncOnline(shop, c.devices[int(i)], options), 30000);
                    DeviceLetterService(*pcs[i]->db).keepApart().waitForFinished();  // as after every sync
                }
        };

        // Every PC sells in its turns before any has met the others.
        for (const Sale& sale : c.sales) sellOne(*pcs[size_t(sale.pc)], c.devices[sale.pc], 10000 + sale.seconds, at(sale.seconds));
        syncAll(3);
        // "*": a letter of its own, whichever.
        QStringList letters;
        for (size_t i = 0; i < pcs.size(); ++i) {
            letters << setting(*pcs[i], QStringLiteral("number_suffix"));
            if (c.letters[int(i)] != QLatin1String("*")) {
                EXPECT_EQ(letters.back(), c.letters[int(i)]) << c.devices[int(i)].toStdString();
            }
        }
        EXPECT_EQ(QSet<QString>(letters.begin(), letters.end()).size(), letters.size()) << letters.join(u' ').toStdString();

        // Each sells once more, later, and every PC ends with every receipt; the new numbers are
        // all different, and no clash is added to those of the first sales.
        const std::map<QString, int64_t> before = receiptNumbers(*pcs.front());
        QStringList added;
        for (size_t i = 0; i < pcs.size(); ++i) {
            const db::Document doc = sellOne(*pcs[i], c.devices[int(i)], 500, at(600 + int(i)));
            EXPECT_TRUE(doc.number.startsWith(QStringLiteral("TK") + letters[int(i)] + QLatin1Char('-'))) << doc.number.toStdString();
            added << doc.number;
        }
        const int clashesBefore = int(numberClashesFrom(setting(*pcs.front(), QStringLiteral("number_clashes"))).size());
        syncAll(2);
        for (auto& pc : pcs) {
            const std::map<QString, int64_t> numbers = receiptNumbers(*pc);
            for (const QString& number : added) EXPECT_EQ(numbers.count(number) ? numbers.at(number) : 0, 1) << number.toStdString();
            EXPECT_EQ(numbers.size(), before.size() + size_t(added.size()));
            EXPECT_EQ(int(numberClashesFrom(setting(*pc, QStringLiteral("number_clashes"))).size()), clashesBefore);
        }
        for (size_t i = 0; i < pcs.size(); ++i) EXPECT_EQ(setting(*pcs[i], QStringLiteral("number_suffix")), letters[int(i)]);
    }
}

// Fault: two clients that numbered under B before meeting the main PC, c3's receipt first. The
// main PC gave B to c4, which reached it first, then moved c3 away from B because c4's receipts
// carried it, so that the one whose receipt came first lost its letter. The main PC follows the
// same rule as the online way: c3 keeps B, c4 moves; and a main PC that lost the shop's letters
// (restored from an older backup) does not hand a client's letter to a newcomer while that
// client's receipts carry it.
TEST(JoiningLetters, TheClientThatNumberedFirstKeepsItsLetterWhicheverReachesTheMainPcFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore hub(QStringLiteral("hub"), dir.path());
    setSettings(hub, {{QStringLiteral("device_id"), QStringLiteral("hub")},
                      {QStringLiteral("sync_role"), QStringLiteral("hub")},
                      {QStringLiteral("sync_code"), kSyncCode}});
    test::LoopbackServer hubServer(hub, kSyncCode);
    const QString address = hubServer.address;
    std::map<QString, std::unique_ptr<SyncStore>> pcs;
    const auto client = [&](const QString& device) -> SyncStore& {
        auto& pc = pcs[device];
        if (!pc) {
            pc = std::make_unique<SyncStore>(device, dir.path());
            setSettings(*pc, {{QStringLiteral("device_id"), device},
                              {QStringLiteral("sync_host"), address},
                              {QStringLiteral("sync_code"), kSyncCode},
                              {QStringLiteral("number_suffix"), QStringLiteral("B")},
                              {QStringLiteral("sync_role"), QStringLiteral("device")}});
        }
        return *pc;
    };
    const auto syncOf = [&](const QString& device) {
        await(client(device).service->syncWith(address, kSyncCode), 30000);
        DeviceLetterService(*client(device).db).keepApart().waitForFinished();
    };
    const QString c3 = QStringLiteral("c3"), c4 = QStringLiteral("c4");
    // Both sold before their first exchange went through: c3 first, c4 twice after it.
    sellOne(client(c3), c3, 31000, at(10));
    sellOne(client(c4), c4, 42000, at(20));
    sellOne(client(c4), c4, 43000, at(30));
    // c4 reaches the main PC first, then c3, then both again.
    for (const QString& device : {c4, c3, c4, c3, c4}) syncOf(device);

    EXPECT_EQ(setting(client(c3), QStringLiteral("number_suffix")), QStringLiteral("B"));
    const QString c4Letter = setting(client(c4), QStringLiteral("number_suffix"));
    EXPECT_NE(c4Letter, QStringLiteral("B"));
    EXPECT_EQ(setting(hub, QStringLiteral("number_letter_B")), c3);
    EXPECT_EQ(setting(hub, QStringLiteral("number_letter_") + c4Letter), c4);
    // c4's TKB-2025-0002 is in the shop too: c3 numbers past it, never a second one.
    EXPECT_EQ(sellOne(client(c3), c3, 500, at(600)).number, QStringLiteral("TKB-2025-0003"));
    EXPECT_EQ(sellOne(client(c4), c4, 500, at(601)).number, QStringLiteral("TK") + c4Letter + QStringLiteral("-2025-0001"));
    for (const QString& device : {c3, c4, c3}) syncOf(device);
    EXPECT_EQ(setting(client(c3), QStringLiteral("number_suffix")), QStringLiteral("B"));
    EXPECT_EQ(setting(client(c4), QStringLiteral("number_suffix")), c4Letter);

    // The main PC is restored from a backup made before the letters were handed out: the shop's
    // letters are gone, the receipts came back. A newcomer asking for c4's letter gets another.
    hub.exec(QStringLiteral("DELETE FROM settings WHERE key LIKE 'number_letter_%'"));
    const QString c5 = QStringLiteral("c5");
    setSettings(client(c5), {{QStringLiteral("number_suffix"), c4Letter}});
    syncOf(c5);
    const QString c5Letter = setting(client(c5), QStringLiteral("number_suffix"));
    EXPECT_NE(c5Letter, c4Letter);
    EXPECT_NE(c5Letter, QStringLiteral("B"));
    // c4 and c3 ask for their own again and keep them.
    for (const QString& device : {c4, c3}) syncOf(device);
    EXPECT_EQ(setting(client(c4), QStringLiteral("number_suffix")), c4Letter);
    EXPECT_EQ(setting(client(c3), QStringLiteral("number_suffix")), QStringLiteral("B"));
    hubServer.server.stop();
}
