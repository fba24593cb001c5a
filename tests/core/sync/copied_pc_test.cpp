// A store made on another PC from a file that a PC of a shop wrote ("Open a store file…") holds
// that shop's data: it issues none of the shop's numbers and changes none of its drawers until the
// shop's main PC gave it its letter, and then numbers under its own, so that no two documents of
// the shop carry one number. A PC connecting to the main PC without a letter waits the same way,
// and a main PC restored from an older backup still knows every letter it gave. Real stores of a
// shop's PCs, exchanging over loopback with a main PC's server (or through a stand-in relay).
#include "shop_pcs.h"

#include "core/db/letter_wait.h"
#include "core/services/backup_service.h"
#include "core/services/cash_service.h"
#include "core/services/device_letter.h"
#include "core/services/document_service.h"
#include "core/services/shop_service.h"
#include "core/services/workshop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "core/sync/sync_server.h"

#include <QDir>

#include <map>

// Named, so that the helpers never meet those of the other files of the program's unity build.
namespace vantrel::copied_pc_test {

using db::LetterWait;
using test::await;
using test::kSyncCode;
using test::setSettings;
using test::SyncStore;
using namespace test::shop_pcs;

namespace {

// Every way this PC would issue a number: a sale at the till, a document saved in the editor (a
// quote, a delivery note), a repair job. Each refused while it waits, nothing written.
void everyNumberIsRefused(SyncStore& store, LetterWait why) {
    const db::Product p = productOn(store, 4500);
    const int64_t documents = store.scalar(QStringLiteral("SELECT COUNT(*) FROM documents"));
    const int64_t counters = store.scalar(QStringLiteral("SELECT COUNT(*) FROM sequences"));
    const auto refused = [&](const char* door, const std::function<void()>& numbering) {
        SCOPED_TRACE(door);
        try {
            numbering();
            ADD_FAILURE() << "numbered";
        } catch (const db::LetterWaitException& e) {
            EXPECT_EQ(e.why(), why);
        }
    };
    const QString self = deviceOf(store);
    refused("the till", [&] {
        Sale sale;
        sale.cart = {CartLine{p, 1000, p.price, 0}};
        await(ShopService(*store.db, self).checkout(sale));
    });
    for (const QString& kind : {QStringLiteral("quote"), QStringLiteral("delivery")})
        refused("the editor", [&] {
            await(DocumentService(*store.db, self)
                      .save(kind, {DocLine{p.id, p.name, 1000, p.price}}, QStringLiteral("cash"), std::nullopt, 0,
                            std::nullopt, std::nullopt));
        });
    refused("the workshop", [&] {
        db::PartiesCompanion customer = db::PartiesCompanion::insert(QStringLiteral("customer"), QStringLiteral("Karim"));
        const QString party = await(ShopService(*store.db, self).saveParty(customer));
        NewJob job;
        job.partyId = party;
        job.device = QStringLiteral("Phone");
        job.issue = QStringLiteral("Screen");
        await(WorkshopService(*store.db, self).createJob(job));
    });
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM documents")), documents);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM jobs")), 0);
    EXPECT_EQ(store.scalar(QStringLiteral("SELECT COUNT(*) FROM sequences")), counters);
}

// An address on this machine where nothing answers: the main PC switched off.
QString switchedOffMainPc(SyncStore& any) {
    test::LoopbackServer gone(any, kSyncCode);
    const QString address = gone.address;
    gone.server.stop();
    return address;
}

// What "Connect to the main PC" writes on a PC without a letter: the main PC's address, its
// code and the letter asked for.
void connectTo(SyncStore& pc, const QString& address, const QString& asked = QStringLiteral("B")) {
    setSettings(pc, {{QStringLiteral("sync_host"), address},
                     {QStringLiteral("sync_code"), kSyncCode},
                     {QString::fromLatin1(db::kLetterAskedKey), asked},
                     {QStringLiteral("sync_role"), QStringLiteral("device")}});
}

// A main PC A with its server, and its client B (letter B), each having sold.
class ShopOfTwo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setSettings(a, {{QStringLiteral("device_id"), QStringLiteral("pc-a")},
                        {QStringLiteral("sync_role"), QStringLiteral("hub")},
                        {QStringLiteral("sync_code"), kSyncCode}});
        a.setup();
        server = std::make_unique<test::LoopbackServer>(a, kSyncCode);
        setSettings(b, {{QStringLiteral("device_id"), QStringLiteral("pc-b")},
                        {QStringLiteral("number_suffix"), QStringLiteral("B")},
                        {QStringLiteral("sync_host"), server->address},
                        {QStringLiteral("sync_code"), kSyncCode},
                        {QStringLiteral("sync_role"), QStringLiteral("device")}});
        for (int i = 0; i < 3; ++i) sellOne(a, 1000 + i);
        ASSERT_TRUE(synced(b, server->address));
        ASSERT_EQ(setting(b, QStringLiteral("number_suffix")), QStringLiteral("B"));
        sellOne(b, 2000);
        sellOne(b, 2001);
        ASSERT_TRUE(synced(b, server->address));
    }
    void TearDown() override { server->server.stop(); }

    // Every PC of `pcs` synced with the main PC, twice around.
    void everyoneSyncs(const std::vector<SyncStore*>& pcs) {
        for (int round = 0; round < 2; ++round)
            for (SyncStore* pc : pcs) ASSERT_TRUE(synced(*pc, server->address));
    }

    QTemporaryDir dir;
    SyncStore a{QStringLiteral("a"), dir.path()};
    SyncStore b{QStringLiteral("b"), dir.path()};
    std::unique_ptr<test::LoopbackServer> server;
};

}  // namespace

// Fault: B's store file opened on C, C sold TK-…-0004 and -0005, the main PC's own series, while
// A sold its own TK-…-0004; once C joined, every PC held two TK-…-0004 and the main PC never gave
// way. A copy of A's file did the same. Now such a copy issues no number at any door until the
// main PC gave it its letter, also after "Connect" while the main PC is switched off; it then
// numbers under the letter given, and no number of the shop is carried twice. A PC of no shop
// connecting without a letter waits for its letter the same way.
TEST_F(ShopOfTwo, ACopyOfAShopsPcNumbersNothingUntilTheMainPcGaveItItsLetter) {
    const struct {
        const char* name;
        SyncStore* file;  // whose store file C opens; none: C is a new PC of no shop
        LetterWait waits;
    } cases[] = {
        {"B's file", &b, LetterWait::ShopCopy},
        {"A's file", &a, LetterWait::ShopCopy},
        {"a PC of no shop", nullptr, LetterWait::MainPcLetter},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QStringLiteral("pc-c-%1").arg(++round));
        std::unique_ptr<SyncStore> pc = c.file ? openedOnAnotherPc(*c.file, folder)
                                               : std::make_unique<SyncStore>(QStringLiteral("c%1").arg(round), dir.path());
        SyncStore& other = *pc;
        if (!c.file) {
            setSettings(other, {{QStringLiteral("device_id"), QStringLiteral("pc-new-%1").arg(round)}});
            other.setup();
            // It chose "Connect to the main PC": it has no letter of the shop yet.
            setSettings(other, {{QStringLiteral("sync_role"), QStringLiteral("device")}});
        } else {
            EXPECT_EQ(waitOf(other), c.waits);
        }
        if (c.file) everyNumberIsRefused(other, c.waits);
        // The shop sells meanwhile.
        const db::Document aSold = sellOne(a, 3000 + round);
        const db::Document bSold = sellOne(b, 4000 + round);

        // "Connect" while the main PC is switched off: nothing is numbered before it answers.
        connectTo(other, switchedOffMainPc(a));
        EXPECT_FALSE(synced(other, setting(other, QStringLiteral("sync_host"))));
        EXPECT_EQ(setting(other, QStringLiteral("number_suffix")), QStringLiteral("<none>"));
        everyNumberIsRefused(other, c.waits);

        // The main PC answers: B is B's, so the letter asked is not given.
        connectTo(other, server->address);
        ASSERT_TRUE(synced(other, server->address));
        const QString letter = setting(other, QStringLiteral("number_suffix"));
        EXPECT_NE(letter, QStringLiteral("B"));
        EXPECT_FALSE(letter.isEmpty());
        EXPECT_EQ(setting(a, QStringLiteral("number_letter_") + letter), deviceOf(other));
        EXPECT_EQ(waitOf(other), LetterWait::None);
        EXPECT_EQ(setting(other, QString::fromLatin1(db::kShopCopyKey)), QStringLiteral("<none>"));
        EXPECT_EQ(setting(other, QString::fromLatin1(db::kLetterAskedKey)), QStringLiteral("<none>"));
        const db::Document first = sellOne(other, 5000 + round);
        EXPECT_TRUE(first.number.startsWith(QStringLiteral("TK") + letter + QLatin1Char('-'))) << first.number.toStdString();

        everyoneSyncs({&b, pc.get(), &b});
        for (SyncStore* store : {&a, &b, pc.get()}) {
            EXPECT_EQ(repeatedNumbers(*store), QStringList());
            EXPECT_FALSE(setting(*store, QStringLiteral("number_clashes")).contains(QStringLiteral("\"number\"")));
            EXPECT_TRUE(receipts(*store).contains(aSold.number));
            EXPECT_TRUE(receipts(*store).contains(bSold.number));
            EXPECT_TRUE(receipts(*store).contains(first.number));
        }
        EXPECT_EQ(receipts(*pc), receipts(a));
        // Nobody's number moved: the main PC's and B's are as they were issued.
        EXPECT_EQ(aSold.number.left(3), QStringLiteral("TK-"));
        EXPECT_TRUE(bSold.number.startsWith(QStringLiteral("TKB-")));
        // Leaves the shop again for the next case: its device no longer syncs.
        pc.reset();
    }
}

// Fault: B's store file opened on F showed B's open drawer as F's own; F took 500 DA out and
// closed it counting 580 DA while B, its drawer still open, sold 80 DA in cash; once F joined,
// every PC showed B's drawer closed at 580 DA with F's withdrawal in it, and B's sale after that
// closing. Now F changes no drawer until it joined: B's drawer stays open on every PC, with B's
// sale in it and nothing of F's.
TEST_F(ShopOfTwo, ACopyChangesNoDrawerOfTheShop) {
    const db::CashSession opened = await(CashService(*b.db, QStringLiteral("pc-b")).open(100000, std::nullopt));
    ASSERT_TRUE(synced(b, server->address));
    std::unique_ptr<SyncStore> f = openedOnAnotherPc(b, dir.filePath(QStringLiteral("pc-f")));
    CashService fCash(*f->db, deviceOf(*f));
    // F sees the drawer as B's file held it, and changes none of it.
    ASSERT_TRUE(await(fCash.current()).has_value());
    EXPECT_EQ(await(fCash.current())->id, opened.id);
    const auto refused = [](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        EXPECT_THROW(change(), db::LetterWaitException);
    };
    refused("cash taken out", [&] { await(fCash.move(50000, false, QStringLiteral("withdrawal"), std::nullopt, std::nullopt)); });
    refused("cash put in", [&] { await(fCash.move(2000, true, QStringLiteral("deposit"), std::nullopt, std::nullopt)); });
    refused("an expense paid from the drawer", [&] {
        await(fCash.addExpense(3000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, std::nullopt));
    });
    refused("the drawer closed", [&] { await(fCash.close(58000, std::nullopt)); });
    refused("a drawer opened", [&] { await(fCash.open(0, std::nullopt)); });
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_movements")), 0);
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")), 0);
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NOT NULL")), 0);
    // What F reads and reports stays as before: the drawer's figures are there.
    EXPECT_EQ(await(fCash.summary(*await(fCash.current()))).session.openingFloat, 100000);

    // B sells 80 DA in cash meanwhile; F joins the shop.
    const db::Document sale = sellOne(b, 8000);
    connectTo(*f, server->address);
    everyoneSyncs({&b, f.get(), &b, f.get()});
    for (SyncStore* store : {&a, &b, f.get()}) {
        SCOPED_TRACE(deviceOf(*store).toStdString());
        EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NULL AND id = ?"), {opened.id}), 1);
        EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_sessions")), 1);
        EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_movements")), 0);
        const CashSummary inTheDrawer = await(CashService(*store->db, QString()).summary(opened));
        EXPECT_GE(inTheDrawer.cash, sale.total);
    }
}

// Through the relay no main PC gives letters: a copy of a relay PC's file waits until its first
// sync went through and its letter was settled against the shop's rows, even when a letter was
// written at once as the online panel does; then it numbers under a letter of its own.
TEST(CopiedPc, ThroughTheRelayACopyWaitsUntilItsFirstSyncSettledItsLetter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::FakeRelay relay;
    sync::RelaySyncOptions options;
    options.relayUrl = relay.url();
    options.exchangeLimitMs = 5000;
    const QString shop = QStringLiteral("VRL-AB2C-DE3F");
    SyncStore p(QStringLiteral("p"), dir.path());
    setSettings(p, {{QStringLiteral("device_id"), QStringLiteral("pc-p")},
                    {QStringLiteral("number_suffix"), QStringLiteral("B")},
                    {QStringLiteral("sync_shop"), shop},
                    {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
    const db::Document sold = sellOne(p, 1000);
    await(p.service->syncOnline(shop, QStringLiteral("pc-p"), options), 30000);

    std::unique_ptr<SyncStore> q = openedOnAnotherPc(p, dir.filePath(QStringLiteral("pc-q")));
    EXPECT_EQ(waitOf(*q), LetterWait::ShopCopy);
    // The online panel's "Join" with the shop code: letter B written at once, as ever.
    setSettings(*q, {{QStringLiteral("number_suffix"), QStringLiteral("B")},
                     {QStringLiteral("sync_shop"), shop},
                     {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
    everyNumberIsRefused(*q, LetterWait::ShopCopy);
    await(q->service->syncOnline(shop, deviceOf(*q), options), 30000);
    const std::optional<LetterChange> moved = await(DeviceLetterService(*q->db).keepApart());
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->from, QStringLiteral("B"));
    EXPECT_EQ(waitOf(*q), LetterWait::None);
    const db::Document first = sellOne(*q, 2000);
    EXPECT_TRUE(first.number.startsWith(QStringLiteral("TK") + moved->to + QLatin1Char('-'))) << first.number.toStdString();
    EXPECT_NE(first.number, sold.number);
    await(q->service->syncOnline(shop, deviceOf(*q), options), 30000);
    await(p.service->syncOnline(shop, QStringLiteral("pc-p"), options), 30000);
    EXPECT_EQ(repeatedNumbers(p), QStringList());
    EXPECT_EQ(receipts(p), receipts(*q));
}

// A backup restored on a PC of no shop is a copy like a store file: a backup another PC of a shop
// wrote makes it wait for its letter; a single PC's backup, or a shop's PC restoring its own,
// works at once.
TEST(CopiedPc, ARestoreOfAShopPcsBackupOnAPcOfNoShopWaitsForItsLetter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        std::vector<std::pair<QString, QString>> writer;  // the settings of the PC that wrote the backup
        bool onItself;                                    // restored on the PC that wrote it
        LetterWait waits;
    } cases[] = {
        {"a client's backup on a new PC",
         {{QStringLiteral("number_suffix"), QStringLiteral("B")}, {QStringLiteral("sync_role"), QStringLiteral("device")}},
         false, LetterWait::ShopCopy},
        {"the main PC's backup on a new PC",
         {{QStringLiteral("sync_role"), QStringLiteral("hub")}, {QStringLiteral("number_letter_B"), QStringLiteral("pc-b")}},
         false, LetterWait::ShopCopy},
        {"a single PC's backup on a new PC", {}, false, LetterWait::None},
        {"a client's own backup", {{QStringLiteral("number_suffix"), QStringLiteral("B")}, {QStringLiteral("sync_role"), QStringLiteral("device")}},
         true, LetterWait::None},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        SyncStore writer(QStringLiteral("w%1").arg(n), dir.path());
        std::vector<std::pair<QString, QString>> settings = c.writer;
        settings.emplace_back(QStringLiteral("device_id"), QStringLiteral("writer-%1").arg(n));
        setSettings(writer, settings);
        const db::Document sold = sellOne(writer, 1000);
        const QByteArray backup = await(BackupService(*writer.db).exportBackup());

        SyncStore fresh(QStringLiteral("h%1").arg(n), dir.path());
        SyncStore& target = c.onItself ? writer : fresh;
        if (!c.onItself) setSettings(fresh, {{QStringLiteral("device_id"), QStringLiteral("new-pc-%1").arg(n)}});
        await(BackupService(*target.db, dir.path()).restore(backup), 30000);
        EXPECT_EQ(waitOf(target), c.waits);
        if (c.waits != LetterWait::None) {
            everyNumberIsRefused(target, c.waits);
        } else {
            const db::Document next = sellOne(target, 2000);
            EXPECT_NE(next.number, sold.number);
        }
    }
}

// Fault: on a main PC with clients B and C (B switched off), a backup made before any PC joined
// was restored: every `number_letter_` key went, a new PC G was given the letter B and sold
// TKB-…-0001, and once B came back every PC showed "2 documents carry the number TKB-…-0001". Now a
// restore on the main PC keeps the letters the store knew beside the file's: G is given a letter
// no PC has, and no number of the shop is carried twice.
TEST(RestoredMainPc, KeepsEveryLetterItGaveAndGivesANewPcANewOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore a(QStringLiteral("a"), dir.path());
    setSettings(a, {{QStringLiteral("device_id"), QStringLiteral("pc-a")},
                    {QStringLiteral("sync_role"), QStringLiteral("hub")},
                    {QStringLiteral("sync_code"), kSyncCode}});
    a.setup();
    sellOne(a, 1000);
    const QByteArray beforeAnyoneJoined = await(BackupService(*a.db).exportBackup());
    test::LoopbackServer server(a, kSyncCode);

    std::map<QString, std::unique_ptr<SyncStore>> pcs;
    const auto join = [&](const QString& device) -> SyncStore& {
        auto& pc = pcs[device];
        pc = std::make_unique<SyncStore>(device, dir.path());
        setSettings(*pc, {{QStringLiteral("device_id"), device}});
        connectTo(*pc, server.address);
        EXPECT_TRUE(synced(*pc, server.address));
        return *pc;
    };
    SyncStore& b = join(QStringLiteral("pc-b"));
    SyncStore& c = join(QStringLiteral("pc-c"));
    ASSERT_EQ(setting(b, QStringLiteral("number_suffix")), QStringLiteral("B"));
    ASSERT_EQ(setting(c, QStringLiteral("number_suffix")), QStringLiteral("C"));
    const db::Document bSold = sellOne(b, 2000);
    ASSERT_TRUE(synced(b, server.address));
    // B is switched off; the main PC is restored from the backup made before anyone joined.
    await(BackupService(*a.db, dir.path()).restore(beforeAnyoneJoined), 30000);
    EXPECT_EQ(setting(a, QStringLiteral("number_letter_B")), QStringLiteral("pc-b"));
    EXPECT_EQ(setting(a, QStringLiteral("number_letter_C")), QStringLiteral("pc-c"));

    SyncStore& g = join(QStringLiteral("pc-g"));
    const QString gLetter = setting(g, QStringLiteral("number_suffix"));
    EXPECT_NE(gLetter, QStringLiteral("B"));
    EXPECT_NE(gLetter, QStringLiteral("C"));
    const db::Document gSold = sellOne(g, 3000);
    EXPECT_NE(gSold.number, bSold.number);

    // B comes back; everyone syncs.
    for (int round = 0; round < 2; ++round)
        for (SyncStore* pc : {&b, &c, &g}) ASSERT_TRUE(synced(*pc, server.address));
    EXPECT_EQ(setting(b, QStringLiteral("number_suffix")), QStringLiteral("B"));
    EXPECT_EQ(setting(c, QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_EQ(setting(g, QStringLiteral("number_suffix")), gLetter);
    for (SyncStore* pc : {&a, &b, &c, &g}) {
        EXPECT_EQ(repeatedNumbers(*pc), QStringList());
        EXPECT_EQ(setting(*pc, QStringLiteral("number_letter_B")), QStringLiteral("pc-b"));
        EXPECT_EQ(setting(*pc, QStringLiteral("number_letter_C")), QStringLiteral("pc-c"));
        EXPECT_EQ(setting(*pc, QStringLiteral("number_letter_") + gLetter), QStringLiteral("pc-g"));
    }
    server.server.stop();
}

}  // namespace vantrel::copied_pc_test
