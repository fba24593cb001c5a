// A PC of a replicating shop restored from a backup, with real stores exchanging over loopback (a
// main PC's server, or a stand-in relay): it never issues a number again, every row of the shop
// comes back to it, and what it lost comes back from the others.
#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/services/backup_service.h"
#include "core/services/number_clash.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"

using namespace vantrel;
using test::await;
using test::kSyncCode;
using test::SyncStore;

namespace {

QString setting(SyncStore& s, const QString& key) {
    return s.text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
}

// One sale of one piece at `price`, through the program's checkout on that PC.
db::Document sellOne(SyncStore& store, const QString& deviceId, int64_t price) {
    ShopService shop(*store.db, deviceId);
    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(price));
    c.price = price;
    const QString id = await(shop.saveProduct(c, 10000));
    const db::Product p = *store.run([&](db::Session& s) { return s.products().byId(id); });
    Sale sale;
    sale.cart = {CartLine{p, 1000, p.price, 0}};
    return await(shop.checkout(sale));
}

// `n` products made on that PC through the program.
void addProducts(SyncStore& store, const QString& deviceId, const QString& stem, int n) {
    ShopService shop(*store.db, deviceId);
    for (int i = 0; i < n; ++i) await(shop.saveProduct(db::ProductsCompanion::insert(stem + QString::number(i)), 0));
}

QByteArray backupOf(SyncStore& store) { return await(BackupService(*store.db).exportBackup()); }

void restore(SyncStore& store, const QString& folder, QByteArray bytes) {
    await(BackupService(*store.db, folder).restore(std::move(bytes)), 30000);
}

int64_t count(SyncStore& s, const QString& sql) { return s.scalar(sql); }
int64_t products(SyncStore& s) { return count(s, QStringLiteral("SELECT COUNT(*) FROM products")); }
// Numbers that more than one document carries.
int64_t repeatedNumbers(SyncStore& s) {
    return count(s, QStringLiteral("SELECT COUNT(*) FROM (SELECT number FROM documents GROUP BY number HAVING COUNT(*) > 1)"));
}
// "TKD-2026-0002" for series "TKD" and the counter 2, in the year of `sample`.
QString numberLike(const db::Document& sample, const QString& series, int n) {
    return series + sample.number.mid(sample.number.indexOf(QLatin1Char('-')), 6) + QString::number(n).rightJustified(4, QLatin1Char('0'));
}

// A main PC and two clients: c1 numbering under E, c4 under D, as the main PC gave them.
class RestoredPcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setSettings(hub, {{QStringLiteral("device_id"), QStringLiteral("hub")},
                          {QStringLiteral("sync_role"), QStringLiteral("hub")},
                          {QStringLiteral("sync_code"), kSyncCode}});
        hub.setup();
        server = std::make_unique<test::LoopbackServer>(hub, kSyncCode);
        for (auto [store, device, letter] : {std::tuple{&c1, QStringLiteral("c1"), QStringLiteral("E")},
                                             std::tuple{&c4, QStringLiteral("c4"), QStringLiteral("D")}})
            setSettings(*store, {{QStringLiteral("device_id"), device},
                                 {QStringLiteral("number_suffix"), letter},
                                 {QStringLiteral("sync_host"), server->address},
                                 {QStringLiteral("sync_code"), kSyncCode},
                                 {QStringLiteral("sync_role"), QStringLiteral("device")}});
        addProducts(hub, QStringLiteral("hub"), QStringLiteral("Stock "), 20);
        sync(c1);
        sync(c4);
        ASSERT_EQ(setting(c1, QStringLiteral("number_suffix")), QStringLiteral("E"));
        ASSERT_EQ(setting(c4, QStringLiteral("number_suffix")), QStringLiteral("D"));
    }
    void TearDown() override { server->server.stop(); }

    void sync(SyncStore& client) { await(client.service->syncWith(server->address, kSyncCode), 30000); }
    // A sync of `client` whose request the main PC holds while `meanwhile` runs; it then answers.
    QFuture<int> syncHeldAcross(SyncStore& client, const std::function<void()>& meanwhile) {
        test::WorkerHold answer(*hub.db);  // the main PC reads the request, answers once released
        sync::LanSyncOptions options;
        options.exchangeLimitMs = test::kOutcomeMs;
        QFuture<int> inFlight = client.service->syncWith(server->address, kSyncCode, options);
        // Connected: the client has read its cursors and sent them.
        EXPECT_TRUE(test::waitUntil([&] { return server->server.connectionCount() > 0; }));
        meanwhile();
        return inFlight;
    }
    void syncAll() {
        for (int round = 0; round < 2; ++round) {
            sync(c1);
            sync(c4);
        }
    }

    QTemporaryDir dir;
    SyncStore hub{QStringLiteral("hub"), dir.path()};
    SyncStore c1{QStringLiteral("c1"), dir.path()};
    SyncStore c4{QStringLiteral("c4"), dir.path()};
    std::unique_ptr<test::LoopbackServer> server;
};

TEST_F(RestoredPcTest, AClientRestoringAnotherPcsBackupNeverNumbersAgainAndGetsEveryRowBack) {
    const QByteArray ofC1 = backupOf(c1);
    // After the backup: the main PC adds products, c4 sells 200 DA, and all of it travels.
    addProducts(hub, QStringLiteral("hub"), QStringLiteral("Later "), 30);
    const db::Document before = sellOne(c4, QStringLiteral("c4"), 20000);
    EXPECT_EQ(before.number, numberLike(before, QStringLiteral("TKD"), 1));
    syncAll();
    ASSERT_EQ(products(c4), products(hub));

    // c4 restores c1's backup, then sells 50 DA: the next number of its series, not 0001 again.
    restore(c4, dir.path(), ofC1);
    EXPECT_EQ(setting(c4, QStringLiteral("number_suffix")), QStringLiteral("D"));
    const db::Document after = sellOne(c4, QStringLiteral("c4"), 5000);
    EXPECT_EQ(after.number, numberLike(before, QStringLiteral("TKD"), 2));
    syncAll();

    // Every row of the shop is back on c4 (the 200 DA receipt included), and no PC holds a
    // number twice.
    EXPECT_EQ(products(c4), products(hub));
    EXPECT_EQ(count(c4, QStringLiteral("SELECT COUNT(*) FROM documents")), 2);
    EXPECT_EQ(c4.scalar(QStringLiteral("SELECT total FROM documents WHERE number = ?"), {before.number}), 20000);
    for (SyncStore* store : {&hub, &c1, &c4}) {
        EXPECT_EQ(repeatedNumbers(*store), 0);
        EXPECT_EQ(count(*store, QStringLiteral("SELECT COUNT(*) FROM documents")), 2);
        EXPECT_EQ(setting(*store, QStringLiteral("number_clashes")), QStringLiteral("[]"));
    }
}

TEST_F(RestoredPcTest, AClientRestoringItsOwnOlderBackupGoesOnFromItsHighestNumber) {
    const db::Document first = sellOne(c1, QStringLiteral("c1"), 30000);
    sync(c1);
    const QByteArray older = backupOf(c1);
    const db::Document second = sellOne(c1, QStringLiteral("c1"), 80000);
    EXPECT_EQ(second.number, numberLike(first, QStringLiteral("TKE"), 2));
    syncAll();

    restore(c1, dir.path(), older);
    EXPECT_EQ(count(c1, QStringLiteral("SELECT COUNT(*) FROM documents")), 1);  // the 800 DA receipt is gone here
    const db::Document third = sellOne(c1, QStringLiteral("c1"), 45000);
    EXPECT_EQ(third.number, numberLike(first, QStringLiteral("TKE"), 3));
    syncAll();

    // The 800 DA receipt came back from the main PC; three numbers, each once, everywhere.
    EXPECT_EQ(c1.scalar(QStringLiteral("SELECT total FROM documents WHERE number = ?"), {second.number}), 80000);
    for (SyncStore* store : {&hub, &c1, &c4}) {
        EXPECT_EQ(count(*store, QStringLiteral("SELECT COUNT(*) FROM documents")), 3);
        EXPECT_EQ(repeatedNumbers(*store), 0);
    }
}

TEST_F(RestoredPcTest, ARestoredMainPcGetsBackWhatItsClientsHadSentIt) {
    const QByteArray older = backupOf(hub);
    const db::Document a = sellOne(c1, QStringLiteral("c1"), 12000);
    const db::Document b = sellOne(c4, QStringLiteral("c4"), 34000);
    addProducts(c1, QStringLiteral("c1"), QStringLiteral("From c1 "), 5);
    syncAll();
    const int64_t shop = products(hub);

    restore(hub, dir.path(), older);
    ASSERT_EQ(count(hub, QStringLiteral("SELECT COUNT(*) FROM documents")), 0);
    syncAll();
    sync(c1);

    EXPECT_EQ(products(hub), shop);
    for (SyncStore* store : {&hub, &c1, &c4}) {
        EXPECT_EQ(store->text(QStringLiteral("SELECT group_concat(number, ' ') FROM (SELECT number FROM documents ORDER BY number)")),
                  b.number + QLatin1Char(' ') + a.number);
        EXPECT_EQ(products(*store), shop);
    }
}

// A sync of c4 is under way, its request held at the main PC, when c4 restores an older backup of
// its own: the exchange's answer, arriving after the restore, must not bring back the pull cursor
// the restore removed, or the rows the restore lost never come back.
TEST_F(RestoredPcTest, AnExchangeInFlightAcrossARestoreLeavesEveryRowToComeBack) {
    const QByteArray older = backupOf(c4);
    addProducts(hub, QStringLiteral("hub"), QStringLiteral("Later "), 30);
    sync(c4);
    ASSERT_EQ(products(c4), products(hub));
    addProducts(hub, QStringLiteral("hub"), QStringLiteral("Last "), 1);  // the held answer carries it
    const int64_t shop = products(hub);

    const QFuture<int> inFlight = syncHeldAcross(c4, [&] {
        restore(c4, dir.path(), older);
        EXPECT_LT(products(c4), shop);
    });
    (void)test::failureOf(inFlight);
    sync(c4);

    EXPECT_EQ(products(c4), shop);
}

// Fault: a new client's first exchange was under way (no cursor written yet) when its data was
// wiped ("Start fresh" without the panel's pause, which stands in front of this guard): the wipe
// left the cursors as they were, absent, which is all the exchange looked at, so the main PC's
// rows landed in the emptied store and the cursors were written. The wipe starts the cursors'
// generation over, and an exchange begun before it writes nothing.
TEST_F(RestoredPcTest, AFirstExchangeInFlightAcrossAWipeBringsNothingIntoTheEmptiedStore) {
    SyncStore fresh{QStringLiteral("fresh"), dir.path()};
    setSettings(fresh, {{QStringLiteral("device_id"), QStringLiteral("fresh")},
                        {QStringLiteral("number_suffix"), QStringLiteral("F")},
                        {QStringLiteral("sync_host"), server->address},
                        {QStringLiteral("sync_code"), kSyncCode},
                        {QStringLiteral("sync_role"), QStringLiteral("device")}});
    (void)test::failureOf(syncHeldAcross(fresh, [&] { await(BackupService(*fresh.db).wipe()); }));

    EXPECT_EQ(products(fresh), 0);
    for (const char* cursor : {"sync_pushed", "sync_pulled"})
        EXPECT_EQ(setting(fresh, QString::fromLatin1(cursor)).toStdString(), "<none>") << cursor;
}

// Two PCs of a shop replicating through a stand-in relay: a under letter B, b under C.
class RestoredOnlinePc : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        options.relayUrl = relay.url();
        // A held exchange waits as long as the restore may take on a busy machine.
        options.exchangeLimitMs = test::kOutcomeMs;
        for (auto [store, device, letter] : {std::tuple{&a, QStringLiteral("dev-a"), QStringLiteral("B")},
                                             std::tuple{&b, QStringLiteral("dev-b"), QStringLiteral("C")}})
            setSettings(*store, {{QStringLiteral("device_id"), device},
                                 {QStringLiteral("number_suffix"), letter},
                                 {QStringLiteral("sync_shop"), shop},
                                 {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
    }

    QFuture<int> startA() { return a.service->syncOnline(shop, QStringLiteral("dev-a"), options); }
    int syncA() { return await(startA(), 30000); }
    int syncB() { return await(b.service->syncOnline(shop, QStringLiteral("dev-b"), options), 30000); }

    QTemporaryDir dir;
    test::FakeRelay relay;
    sync::RelaySyncOptions options;
    const QString shop = QStringLiteral("VRL-AB2C-DE3F");
    SyncStore a{QStringLiteral("a"), dir.path()};
    SyncStore b{QStringLiteral("b"), dir.path()};
};

TEST_F(RestoredOnlinePc, TakesBackItsOwnRowsAndEveryOtherDevicesFromTheRelay) {
    const db::Document first = sellOne(a, QStringLiteral("dev-a"), 10000);
    syncA();
    const QByteArray older = backupOf(a);
    const db::Document second = sellOne(a, QStringLiteral("dev-a"), 20000);
    addProducts(b, QStringLiteral("dev-b"), QStringLiteral("From b "), 8);
    syncA();
    syncB();
    syncA();
    ASSERT_EQ(products(a), products(b));

    restore(a, dir.path(), older);
    const db::Document third = sellOne(a, QStringLiteral("dev-a"), 30000);
    EXPECT_EQ(third.number, numberLike(first, QStringLiteral("TKB"), 3));
    syncA();
    syncB();

    // Its own 200 DA receipt and the products b made are back; b has the third receipt.
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT total FROM documents WHERE number = ?"), {second.number}), 20000);
    EXPECT_EQ(products(a), products(b));
    for (SyncStore* store : {&a, &b}) {
        EXPECT_EQ(count(*store, QStringLiteral("SELECT COUNT(*) FROM documents")), 3);
        EXPECT_EQ(repeatedNumbers(*store), 0);
    }
    // Once through the relay, its own batches are passed over again.
    EXPECT_EQ(setting(a, QStringLiteral("sync_cown")), QStringLiteral("<none>"));
}

// The same through the relay: a pull of a is held at the relay when a restores an older backup;
// the batch it brings after the restore moves no cursor, and every batch is taken again.
TEST_F(RestoredOnlinePc, APullInFlightAcrossARestoreLeavesEveryBatchToComeBack) {
    const QByteArray older = backupOf(a);
    addProducts(b, QStringLiteral("dev-b"), QStringLiteral("From b "), 8);
    syncB();
    syncA();
    addProducts(b, QStringLiteral("dev-b"), QStringLiteral("Late "), 1);  // a batch for the held pull
    syncB();

    relay.holdWhen = [](const QJsonObject& body) {
        return body.value(QLatin1String("action")).toString() == QLatin1String("pull") &&
               body.value(QLatin1String("device")).toString() == QLatin1String("dev-a");
    };
    QFuture<int> inFlight = startA();
    ASSERT_TRUE(test::waitUntil([&] { return relay.holding(); }));
    restore(a, dir.path(), older);
    ASSERT_LT(products(a), products(b));
    ASSERT_FALSE(inFlight.isFinished());  // still in flight across the restore
    relay.releaseHeld();
    (void)test::failureOf(inFlight);
    syncA();

    EXPECT_EQ(products(a), products(b));
}

// Counters never stay below a number the store holds in their series, whichever way it came.
TEST(NumberCounters, NumbersArrivingInThisPcsSeriesMoveItsCounterPastThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore pc(QStringLiteral("pc"), dir.path());
    setSettings(pc, {{QStringLiteral("device_id"), QStringLiteral("pc")}, {QStringLiteral("number_suffix"), QStringLiteral("D")}});
    pc.setup();
    const db::Document first = sellOne(pc, QStringLiteral("pc"), 1000);
    const auto receipt = [&](const QString& id, const QString& number, const QString& device) {
        return test::record(QStringLiteral("documents"),
                            QJsonObject{{QStringLiteral("id"), id},
                                        {QStringLiteral("created_at"), 100},
                                        {QStringLiteral("updated_at"), 100},
                                        {QStringLiteral("device_id"), device},
                                        {QStringLiteral("kind"), QStringLiteral("receipt")},
                                        {QStringLiteral("number"), number},
                                        {QStringLiteral("date"), 100}});
    };
    // Another device's receipt 0007 under this PC's letter, and one of a series this PC never
    // numbered in (no counter is made for it: that would say this PC issued under it).
    pc.apply({receipt(QStringLiteral("x7"), numberLike(first, QStringLiteral("TKD"), 7), QStringLiteral("other")),
              receipt(QStringLiteral("y9"), numberLike(first, QStringLiteral("TKF"), 9), QStringLiteral("other"))},
             false);
    EXPECT_EQ(sellOne(pc, QStringLiteral("pc"), 1000).number, numberLike(first, QStringLiteral("TKD"), 8));
    EXPECT_EQ(pc.scalar(QStringLiteral("SELECT COUNT(*) FROM sequences WHERE series = 'TKF'")), 0);
    // A number far beyond any a shop reaches is damaged data: it does not stop this PC numbering.
    pc.apply({receipt(QStringLiteral("z"), numberLike(first, QStringLiteral("TKD"), 0) + QStringLiteral("99999999999999"),
                      QStringLiteral("other"))},
             false);
    EXPECT_EQ(sellOne(pc, QStringLiteral("pc"), 1000).number, numberLike(first, QStringLiteral("TKD"), 9));
}

// The clash list stays bounded: numbers the user marked handled make room first.
TEST(NumberClashList, HandledNumbersAreForgottenBeforeThoseStillToBeDealtWith) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore pc(QStringLiteral("pc"), dir.path());
    pc.setup();
    const auto twice = [&](int n) {
        const QString number = QStringLiteral("TKB-2026-%1").arg(n, 4, 10, QLatin1Char('0'));
        QJsonArray rows;
        for (const QString& device : {QStringLiteral("d1"), QStringLiteral("d2")})
            rows.append(test::record(QStringLiteral("documents"),
                                     QJsonObject{{QStringLiteral("id"), number + device},
                                                 {QStringLiteral("created_at"), 100 + n},
                                                 {QStringLiteral("updated_at"), 100 + n},
                                                 {QStringLiteral("device_id"), device},
                                                 {QStringLiteral("kind"), QStringLiteral("receipt")},
                                                 {QStringLiteral("number"), number},
                                                 {QStringLiteral("date"), 100}}));
        pc.apply(rows, false);
        return number;
    };
    for (int n = 1; n <= 50; ++n) twice(n);
    // The user dealt with numbers 10 and 20; two new ones arrive.
    pc.run([](db::Session& s) {
        markNumberClashHandledIn(s, QStringLiteral("TKB-2026-0010"));
        markNumberClashHandledIn(s, QStringLiteral("TKB-2026-0020"));
    });
    twice(51);
    twice(52);
    const std::vector<NumberClash> kept = numberClashesFrom(setting(pc, QStringLiteral("number_clashes")));
    ASSERT_EQ(kept.size(), 50u);
    EXPECT_EQ(kept.front().number, QStringLiteral("TKB-2026-0001"));
    EXPECT_EQ(kept.back().number, QStringLiteral("TKB-2026-0052"));
    EXPECT_TRUE(std::none_of(kept.begin(), kept.end(), [](const NumberClash& c) { return c.handled; }));
    // Beyond that, the oldest go.
    twice(53);
    EXPECT_EQ(numberClashesFrom(setting(pc, QStringLiteral("number_clashes"))).front().number,
              QStringLiteral("TKB-2026-0002"));
}

}  // namespace
