// A store made on another PC from a file that a PC of a shop wrote ("Open a store file…") holds
// that shop's data: it issues none of the shop's numbers and changes none of its drawers until the
// shop's main PC gave it its letter, and then numbers under its own, so that no two documents of
// the shop carry one number. A PC connecting to the main PC without a letter waits the same way,
// and a main PC restored from an older backup still knows every letter it gave. Real stores of a
// shop's PCs, exchanging over loopback with a main PC's server (or through a stand-in relay).
#include "http_test_support.h"
#include "support/old_shop.h"
#include "sync_fixture.h"

#include "core/db/letter_wait.h"
#include "core/services/backup_service.h"
#include "core/services/cash_service.h"
#include "core/services/device_letter.h"
#include "core/services/document_service.h"
#include "core/services/shop_service.h"
#include "core/services/voucher_service.h"
#include "core/services/workshop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_steps.h"
#include "core/sync/cursor_generation.h"

#include <QDir>

#include <map>

// Named, so that the helpers never meet those of the other files of the program's unity build.
namespace vantrel::copied_pc_test {

using db::LetterWait;
using test::await;
using test::kSyncCode;
using test::setSettings;
using test::SyncStore;

namespace {

QString setting(SyncStore& s, const QString& key) {
    return s.text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
}
QString deviceOf(SyncStore& s) { return setting(s, QStringLiteral("device_id")); }
LetterWait waitOf(SyncStore& s) {
    return s.run([](db::Session& t) { return db::letterWaitIn(t); });
}

// A product of `price` saved on that PC (which any PC may do), for its sales.
db::Product productOn(SyncStore& store, int64_t price) {
    ShopService shop(*store.db, deviceOf(store));
    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(price));
    c.price = price;
    const QString id = await(shop.saveProduct(c, 10000));
    return *store.run([&](db::Session& s) { return s.products().byId(id); });
}

// One sale of one piece at `price` paid in cash, through the till's checkout on that PC.
db::Document sellOne(SyncStore& store, int64_t price) {
    const db::Product p = productOn(store, price);
    Sale sale;
    sale.cart = {CartLine{p, 1000, p.price, 0}};
    return await(ShopService(*store.db, deviceOf(store)).checkout(sale));
}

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

// The store file of `pc` opened on another PC with "Open a store file…", in `folder`: the new
// PC's store, as the program then holds it.
std::unique_ptr<SyncStore> openedOnAnotherPc(SyncStore& pc, const QString& folder) {
    QDir().mkpath(folder);
    QString id;
    {
        StoreHost host(StoreRegistry::load(QDir(folder).filePath(QStringLiteral("stores.json"))), folder);
        await(host.addFromFile(pc.db->filePath()));
        id = host.current().id;
        await(host.db().close());
    }
    auto copy = std::make_unique<SyncStore>(id, folder);
    copy->setup();
    return copy;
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

bool synced(SyncStore& pc, const QString& address) {
    return test::failureOf(pc.service->syncWith(address, kSyncCode)).text.isEmpty();
}

// Numbers that more than one document carries.
QStringList repeatedNumbers(SyncStore& s) {
    return s.run([](db::Session& t) {
        QStringList out;
        for (const auto& r : t.query(QStringLiteral("SELECT number FROM documents GROUP BY number HAVING COUNT(*) > 1")))
            out << r.text(QStringLiteral("number"));
        return out;
    });
}
QStringList receipts(SyncStore& s) {
    return s.run([](db::Session& t) {
        QStringList out;
        for (const auto& r : t.query(QStringLiteral("SELECT number FROM documents WHERE kind = 'receipt' ORDER BY number")))
            out << r.text(QStringLiteral("number"));
        return out;
    });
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

        // "Connect" while the main PC is switched off: nothing is numbered before it answers, and
        // what it waits for now is the main PC's letter, a copy as a new PC.
        connectTo(other, switchedOffMainPc(a));
        EXPECT_FALSE(synced(other, setting(other, QStringLiteral("sync_host"))));
        EXPECT_EQ(setting(other, QStringLiteral("number_suffix")), QStringLiteral("<none>"));
        EXPECT_EQ(waitOf(other), LetterWait::MainPcLetter);
        everyNumberIsRefused(other, LetterWait::MainPcLetter);

        // The main PC answers: B is B's, so the letter asked is not given.
        connectTo(other, server->address);
        ASSERT_TRUE(synced(other, server->address));
        const QString letter = setting(other, QStringLiteral("number_suffix"));
        EXPECT_NE(letter, QStringLiteral("B"));
        EXPECT_FALSE(letter.isEmpty());
        EXPECT_EQ(setting(a, QStringLiteral("number_letter_") + letter), deviceOf(other));
        EXPECT_EQ(waitOf(other), LetterWait::None);
        // Told once that the letter asked is another PC's, not that a PC numbers without one.
        EXPECT_EQ(await(DeviceLetterService(*other.db).keepApart()), (std::optional(LetterChange{QStringLiteral("B"), letter})));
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

namespace {

// What a drawer counts, as a store holds it: every payment (its method, amount, date and whether
// it is live), every movement of cash and expense, every drawer's opening and closing, and the
// vouchers sold. Any write of a drawer on a PC changes it.
QString drawerRows(SyncStore& s) {
    return s.run([](db::Session& t) {
        QStringList out;
        for (const QString& sql :
             {QStringLiteral("SELECT id || ' ' || method || ' ' || direction || ' ' || amount || ' ' || date || ' ' || "
                             "IFNULL(deleted_at, '-') AS r FROM payments ORDER BY id"),
              QStringLiteral("SELECT id || ' ' || amount || ' ' || IFNULL(deleted_at, '-') AS r FROM cash_movements ORDER BY id"),
              QStringLiteral("SELECT id || ' ' || amount || ' ' || IFNULL(deleted_at, '-') AS r FROM expenses ORDER BY id"),
              QStringLiteral("SELECT id || ' ' || IFNULL(closed_at, 'open') AS r FROM cash_sessions ORDER BY id"),
              QStringLiteral("SELECT id AS r FROM vouchers ORDER BY id")})
            for (const auto& r : t.query(sql)) out << r.text(QStringLiteral("r"));
        return out.join(QLatin1Char('\n'));
    });
}

}  // namespace

// Fault: B's store file opened on F showed B's open drawer as F's own; F took 500 DA out and
// closed it counting 580 DA while B, its drawer still open, sold 80 DA in cash; once F joined,
// every PC showed B's drawer closed at 580 DA with F's withdrawal in it, and B's sale after that
// closing. Then: Customers ▸ Tom Reed ▸ Record a payment, 200 DA cash, on F said "Payment
// recorded" and F's cash register rose by 200 DA; once F joined, every PC's drawer expected F's
// 200 DA, money B's drawer never held; a gift voucher sold for cash on F did the same. Now F
// changes no drawer until it joined, by any door that writes what a drawer counts: B's drawer
// stays open on every PC, holding exactly what B's own drawer held, with nothing of F's.
TEST_F(ShopOfTwo, ACopyChangesNoDrawerOfTheShop) {
    CashService bCash(*b.db, QStringLiteral("pc-b"));
    const db::CashSession opened = await(bCash.open(100000, std::nullopt));
    // B's drawer hours so far: a sale in cash, an expense paid from the drawer, and another one
    // paid from it and deleted (its payout with it).
    const db::Document bCashSale = sellOne(b, 6000);
    const QString rent = await(bCash.addExpense(3000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, std::nullopt));
    const QString water = await(bCash.addExpense(1500, QStringLiteral("water"), QStringLiteral("cash"), std::nullopt, std::nullopt));
    await(bCash.deleteExpense(water));
    db::PartiesCompanion tomReed = db::PartiesCompanion::insert(QStringLiteral("customer"), QStringLiteral("Tom Reed"));
    const QString tom = await(ShopService(*b.db, QStringLiteral("pc-b")).saveParty(tomReed));
    ASSERT_TRUE(synced(b, server->address));
    std::unique_ptr<SyncStore> f = openedOnAnotherPc(b, dir.filePath(QStringLiteral("pc-f")));
    const QString self = deviceOf(*f);
    CashService fCash(*f->db, self);
    // F sees the drawer as B's file held it, and changes none of it.
    ASSERT_TRUE(await(fCash.current()).has_value());
    EXPECT_EQ(await(fCash.current())->id, opened.id);
    const QString before = drawerRows(*f);
    const auto refused = [](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        EXPECT_THROW(change(), db::LetterWaitException);
    };
    refused("cash taken out", [&] { await(fCash.move(50000, false, QStringLiteral("withdrawal"), std::nullopt, std::nullopt)); });
    refused("cash put in", [&] { await(fCash.move(2000, true, QStringLiteral("deposit"), std::nullopt, std::nullopt)); });
    refused("an expense paid from the drawer", [&] {
        await(fCash.addExpense(3000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, std::nullopt));
    });
    refused("an expense paid from the drawer deleted", [&] { await(fCash.deleteExpense(rent)); });
    refused("an expense paid from the drawer restored", [&] { await(fCash.restoreExpense(water)); });
    refused("the drawer closed", [&] { await(fCash.close(58000, std::nullopt)); });
    refused("a drawer opened", [&] { await(fCash.open(0, std::nullopt)); });
    refused("cash paid on account", [&] {
        await(ShopService(*f->db, self).recordPayment(tom, 20000, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt));
    });
    refused("a gift voucher sold for cash", [&] { await(VoucherService(*f->db, self).sell(5000)); });
    refused("a sale paid in cash cancelled", [&] { await(DocumentService(*f->db, self).cancel(bCashSale.id, std::nullopt)); });
    refused("a return refunded in cash", [&] {
        const QString line = f->text(QStringLiteral("SELECT id FROM document_lines WHERE document_id = ?"), {bCashSale.id});
        await(DocumentService(*f->db, self).creditNoteForReturn(bCashSale.id, {{line, 1000}}, QStringLiteral("cash"), std::nullopt));
    });
    EXPECT_EQ(drawerRows(*f), before);
    // What F reads and reports stays as before: the drawer's figures are there.
    EXPECT_EQ(await(fCash.summary(*await(fCash.current()))).session.openingFloat, 100000);

    // B sells 80 DA in cash meanwhile: what B's own drawer then holds is the figure every PC must
    // show once F joined.
    const db::Document sale = sellOne(b, 8000);
    const CashSummary bAlone = await(bCash.summary(opened));
    EXPECT_GE(bAlone.cash, bCashSale.total + sale.total);
    connectTo(*f, server->address);
    everyoneSyncs({&b, f.get(), &b, f.get()});
    for (SyncStore* store : {&a, &b, f.get()}) {
        SCOPED_TRACE(deviceOf(*store).toStdString());
        EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NULL AND id = ?"), {opened.id}), 1);
        EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(*) FROM cash_sessions")), 1);
        for (const char* table : {"payments", "cash_movements", "expenses", "vouchers"})
            EXPECT_EQ(store->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE device_id = ?").arg(QLatin1String(table)), {self}), 0)
                << table;
        const CashSummary inTheDrawer = await(CashService(*store->db, QString()).summary(opened));
        EXPECT_EQ(inTheDrawer.cash, bAlone.cash);
        EXPECT_EQ(inTheDrawer.deposits, bAlone.deposits);
        EXPECT_EQ(inTheDrawer.withdrawals, bAlone.withdrawals);
        EXPECT_EQ(inTheDrawer.expectedCash(), bAlone.expectedCash());
    }
    EXPECT_EQ(bAlone.withdrawals, 3000);  // the rent; the water's payout went with it
}

// Fault: G, a client of the shop, had "B" typed in Settings ▸ Data & sync while the main PC was
// switched off; "Sync now" wrote B as its letter at once, and G sold TKB-…, a number B had sold
// itself: every PC then said "2 documents carry the number …" for good. A letter typed is now only
// asked of the main PC: G numbers under the letter it holds until the main PC answers, which gives
// the letter asked when it is free and otherwise says that it is another PC's.
TEST_F(ShopOfTwo, ALetterTypedIsOnlyAskedOfTheMainPcAndNumberedUnderOnceGiven) {
    SyncStore g(QStringLiteral("g"), dir.path());
    setSettings(g, {{QStringLiteral("device_id"), QStringLiteral("pc-g")}});
    connectTo(g, server->address);
    ASSERT_TRUE(synced(g, server->address));
    ASSERT_EQ(setting(g, QStringLiteral("number_suffix")), QStringLiteral("C"));
    DeviceLetterService letters(*g.db);
    EXPECT_EQ(await(letters.keepApart()), (std::optional(LetterChange{QStringLiteral("B"), QStringLiteral("C")})));
    sellOne(g, 7000);

    // The main PC switched off; "B" typed, "Sync now".
    connectTo(g, switchedOffMainPc(a), QStringLiteral("B"));
    EXPECT_FALSE(synced(g, setting(g, QStringLiteral("sync_host"))));
    EXPECT_EQ(setting(g, QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_EQ(waitOf(g), LetterWait::None);
    const db::Document gSold = sellOne(g, 7100);
    EXPECT_TRUE(gSold.number.startsWith(QStringLiteral("TKC-"))) << gSold.number.toStdString();
    const db::Document bSold = sellOne(b, 7200);

    // The main PC back: B is B's, G keeps C and is told why.
    connectTo(g, server->address, QStringLiteral("B"));
    ASSERT_TRUE(synced(g, server->address));
    EXPECT_EQ(setting(g, QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_EQ(setting(g, QString::fromLatin1(db::kLetterAskedKey)), QStringLiteral("<none>"));
    EXPECT_EQ(await(letters.keepApart()), (std::optional(LetterChange{QStringLiteral("B"), QStringLiteral("C")})));
    EXPECT_EQ(await(letters.keepApart()), std::nullopt);

    // A free letter asked is given, and numbered under from then on.
    connectTo(g, server->address, QStringLiteral("D"));
    ASSERT_TRUE(synced(g, server->address));
    EXPECT_EQ(setting(g, QStringLiteral("number_suffix")), QStringLiteral("D"));
    EXPECT_EQ(setting(a, QStringLiteral("number_letter_D")), QStringLiteral("pc-g"));
    EXPECT_EQ(await(letters.keepApart()), (std::optional(LetterChange{QStringLiteral("C"), QStringLiteral("D")})));
    const db::Document underD = sellOne(g, 7300);
    EXPECT_TRUE(underD.number.startsWith(QStringLiteral("TKD-"))) << underD.number.toStdString();

    everyoneSyncs({&b, &g, &b});
    for (SyncStore* store : {&a, &b, &g}) {
        EXPECT_EQ(repeatedNumbers(*store), QStringList());
        for (const QString& number : {gSold.number, bSold.number, underD.number}) EXPECT_TRUE(receipts(*store).contains(number));
    }
}

// The unit of work that applies the answer of a main PC of an older version, which gives no
// letter: the steps replication runs are this version's, but none is handed a letter.
struct AnOlderMainPc {
    AnOlderMainPc() : kept(sync::syncSteps()) {
        sync::SyncSteps older = kept;
        older.grantLetter = nullptr;
        sync::setSyncSteps(std::move(older));
    }
    ~AnOlderMainPc() { sync::setSyncSteps(kept); }
    sync::SyncSteps kept;
};

// A copy that joins through a main PC of an older version gets no letter from it: once its sync
// went through and the letter it numbers with was settled against the shop's rows (the main PC
// numbers without one, so it takes a free one), it waits no more and numbers under that letter;
// one left without a letter keeps waiting, or it would number in the main PC's series.
TEST_F(ShopOfTwo, ACopyJoiningAnOlderMainPcWaitsUntilItsLetterIsSettledAgainstTheShop) {
    std::unique_ptr<SyncStore> c = openedOnAnotherPc(b, dir.filePath(QStringLiteral("pc-c")));
    {
        AnOlderMainPc older;
        connectTo(*c, server->address);
        ASSERT_TRUE(synced(*c, server->address));
    }
    EXPECT_EQ(setting(*c, QStringLiteral("number_suffix")), QStringLiteral("<none>"));
    EXPECT_EQ(waitOf(*c), LetterWait::MainPcLetter);
    const std::optional<LetterChange> settled = await(DeviceLetterService(*c->db).keepApart());
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(settled->to, setting(*c, QStringLiteral("number_suffix")));
    EXPECT_NE(settled->to, QStringLiteral("B"));
    EXPECT_EQ(waitOf(*c), LetterWait::None);
    const db::Document first = sellOne(*c, 9000);
    EXPECT_TRUE(first.number.startsWith(QStringLiteral("TK") + settled->to + QLatin1Char('-'))) << first.number.toStdString();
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

// A store file of tests/data/letter_store (README.md there), opened on this version as `storeId`
// in `folder`.
std::unique_ptr<SyncStore> earlierReleaseStore(const char* file, const QString& folder, const QString& storeId) {
    QDir().mkpath(folder);
    if (!test::copyStoreFile(QStringLiteral(VANTREL_TEST_DATA "/letter_store/") + QLatin1String(file), folder, storeId))
        return nullptr;
    return std::make_unique<SyncStore>(storeId, folder);
}

// Fault: on release 3d56b72, OB's store file opened on OD and "Connect to the main PC" chosen there
// wrote the letter B at once; the main PC was never reached. OD started on this version: no line,
// nothing waited, and OD sold TKB-2026-0002 while OB sold its own. A store an earlier release left
// numbering under a letter it wrote on its own and never had settled (no exchange's cursor, the
// shop's letters not naming it for it) now asks for that letter when it opens, and waits as a PC
// connecting without one does; the main PC then gives it a letter of its own. A client of that
// release that synced keeps its letter and sells at once.
TEST(EarlierReleaseStores, ALetterThatReleaseWroteOnItsOwnIsAskedForWhenTheStoreOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* file;
        LetterWait waits;
        const char* letter;  // number_suffix once opened ("<none>": absent)
        const char* asked;   // letter_asked once opened
    } cases[] = {
        {"od-3d56b72.sqlite", LetterWait::MainPcLetter, "<none>", "B"},
        {"oq-3d56b72.sqlite", LetterWait::OnlineLetter, "<none>", "B"},
        {"ob-3d56b72.sqlite", LetterWait::None, "B", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<SyncStore> pc = earlierReleaseStore(c.file, dir.filePath(QString::fromLatin1(c.file)), QStringLiteral("pc"));
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(waitOf(*pc), c.waits);
        EXPECT_EQ(setting(*pc, QStringLiteral("number_suffix")), QString::fromLatin1(c.letter));
        EXPECT_EQ(setting(*pc, QString::fromLatin1(db::kLetterAskedKey)), QString::fromLatin1(c.asked));
        if (c.waits != LetterWait::None) {
            everyNumberIsRefused(*pc, c.waits);
        } else {
            const db::Document next = sellOne(*pc, 1000);
            EXPECT_TRUE(next.number.startsWith(QStringLiteral("TKB-"))) << next.number.toStdString();
            EXPECT_NE(next.number, QStringLiteral("TKB-2026-0001"));
        }
    }

    // OD reaches the shop's main PC at last: B is OB's, OD is given a letter of its own and told.
    std::unique_ptr<SyncStore> main = earlierReleaseStore("main-3d56b72.sqlite", dir.filePath(QStringLiteral("main")), QStringLiteral("a"));
    std::unique_ptr<SyncStore> od = earlierReleaseStore("od-3d56b72.sqlite", dir.filePath(QStringLiteral("od")), QStringLiteral("od"));
    ASSERT_TRUE(main && od);
    test::LoopbackServer server(*main, kSyncCode);
    setSettings(*od, {{QStringLiteral("sync_host"), server.address}});
    ASSERT_TRUE(synced(*od, server.address));
    const QString letter = setting(*od, QStringLiteral("number_suffix"));
    EXPECT_EQ(letter, QStringLiteral("C"));
    EXPECT_EQ(waitOf(*od), LetterWait::None);
    EXPECT_EQ(await(DeviceLetterService(*od->db).keepApart()), (std::optional(LetterChange{QStringLiteral("B"), letter})));
    const db::Document first = sellOne(*od, 2000);
    EXPECT_TRUE(first.number.startsWith(QStringLiteral("TKC-"))) << first.number.toStdString();
    ASSERT_TRUE(synced(*od, server.address));
    EXPECT_EQ(repeatedNumbers(*main), QStringList());
    server.server.stop();
}

// Fault: Settings ▸ Data & sync ▸ Online ▸ Join with a shop's code wrote the letter B at once: Q
// sold TKB-…-0001 before its first sync while P, which holds B, had sold its own, and every PC
// held two TKB-…-0001 for good. A PC joining online now asks for B (what "Join" writes) and
// numbers nothing until its first sync with the shop settled its letter: B when it is free, the
// first free one otherwise, told as B being another PC's.
TEST(OnlineJoin, APcJoiningOnlineNumbersOnlyUnderTheLetterItsFirstSyncSettled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::FakeRelay relay;
    sync::RelaySyncOptions options;
    options.relayUrl = relay.url();
    options.exchangeLimitMs = 5000;
    const QString shop = QStringLiteral("VRL-AB2C-DE3F");
    // O made the shop's code (it numbers without a letter); P joined earlier and holds B.
    SyncStore o(QStringLiteral("o"), dir.path()), p(QStringLiteral("p"), dir.path());
    setSettings(o, {{QStringLiteral("device_id"), QStringLiteral("pc-o")},
                    {QStringLiteral("sync_shop"), shop},
                    {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
    setSettings(p, {{QStringLiteral("device_id"), QStringLiteral("pc-p")},
                    {QStringLiteral("number_suffix"), QStringLiteral("B")},
                    {QStringLiteral("sync_shop"), shop},
                    {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
    const auto syncOnline = [&](SyncStore& pc) {
        await(pc.service->syncOnline(shop, deviceOf(pc), options), 30000);
        return await(DeviceLetterService(*pc.db).keepApart());  // as after every sync
    };
    const db::Document oSold = sellOne(o, 1000);
    const db::Document pSold = sellOne(p, 1100);
    ASSERT_TRUE(pSold.number.startsWith(QStringLiteral("TKB-")));
    syncOnline(o);
    syncOnline(p);

    // Q and R join with the shop's code, as "Join" writes it: the relay's cursors start over and B
    // is asked for.
    const auto joins = [&](SyncStore& pc, const QString& device) {
        setSettings(pc, {{QStringLiteral("device_id"), device}, {QStringLiteral("sync_role"), QStringLiteral("cloud")}});
        pc.run([&](db::Session& s) { sync::startRelayCursorsOverIn(s); });
        setSettings(pc, {{QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B")}, {QStringLiteral("sync_shop"), shop}});
    };
    SyncStore q(QStringLiteral("q"), dir.path());
    joins(q, QStringLiteral("pc-q"));
    EXPECT_EQ(setting(q, QStringLiteral("number_suffix")), QStringLiteral("<none>"));
    EXPECT_EQ(waitOf(q), LetterWait::OnlineLetter);
    everyNumberIsRefused(q, LetterWait::OnlineLetter);
    EXPECT_EQ(syncOnline(q), (std::optional(LetterChange{QStringLiteral("B"), QStringLiteral("C")})));
    EXPECT_EQ(waitOf(q), LetterWait::None);
    EXPECT_EQ(setting(q, QStringLiteral("number_letter_C")), QStringLiteral("pc-q"));
    const db::Document qSold = sellOne(q, 1200);
    EXPECT_TRUE(qSold.number.startsWith(QStringLiteral("TKC-"))) << qSold.number.toStdString();

    // A shop where B is free gives it to the PC that asked.
    SyncStore r(QStringLiteral("r"), dir.path());
    const QString other = QStringLiteral("VRL-GH4J-KL5M");
    joins(r, QStringLiteral("pc-r"));
    setSettings(r, {{QStringLiteral("sync_shop"), other}});
    await(r.service->syncOnline(other, QStringLiteral("pc-r"), options), 30000);
    EXPECT_EQ(await(DeviceLetterService(*r.db).keepApart()), (std::optional(LetterChange{QString(), QStringLiteral("B")})));
    EXPECT_EQ(waitOf(r), LetterWait::None);

    for (SyncStore* pc : {&q, &o, &p, &q}) syncOnline(*pc);
    for (SyncStore* pc : {&o, &p, &q}) {
        EXPECT_EQ(repeatedNumbers(*pc), QStringList());
        for (const QString& number : {oSold.number, pSold.number, qSold.number}) EXPECT_TRUE(receipts(*pc).contains(number));
    }
}

// A backup restored on a PC of no shop is a copy like a store file: a backup another PC of a shop
// wrote makes it wait for its letter, whether the file names its writer's part in the shop or
// only the shop's letters (a main PC that stopped syncing still holds those); a single PC's
// backup, or a PC restoring its own (even one that has left its shop since), works at once.
TEST(CopiedPc, ARestoreOfAShopPcsBackupOnAPcOfNoShopWaitsForItsLetter) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using Settings = std::vector<std::pair<QString, QString>>;
    const struct {
        const char* name;
        Settings writer;  // the settings of the PC that wrote the backup
        bool onItself;    // restored on the PC that wrote it
        Settings since;   // what the writer changed after the backup
        LetterWait waits;
    } cases[] = {
        {"a client's backup on a new PC",
         {{QStringLiteral("number_suffix"), QStringLiteral("B")}, {QStringLiteral("sync_role"), QStringLiteral("device")}},
         false, {}, LetterWait::ShopCopy},
        {"the main PC's backup on a new PC",
         {{QStringLiteral("sync_role"), QStringLiteral("hub")}, {QStringLiteral("number_letter_B"), QStringLiteral("pc-b")}},
         false, {}, LetterWait::ShopCopy},
        {"the backup of a main PC that stopped syncing, on a new PC",
         {{QStringLiteral("number_letter_B"), QStringLiteral("pc-b")}}, false, {}, LetterWait::ShopCopy},
        {"a single PC's backup on a new PC", {}, false, {}, LetterWait::None},
        {"a client's own backup", {{QStringLiteral("number_suffix"), QStringLiteral("B")}, {QStringLiteral("sync_role"), QStringLiteral("device")}},
         true, {}, LetterWait::None},
        {"its own backup, on a PC that made an online shop and has stopped syncing since",
         {{QStringLiteral("sync_shop"), QStringLiteral("VRL-AB2C-DE3F")}, {QStringLiteral("sync_role"), QStringLiteral("cloud")}},
         true, {{QStringLiteral("sync_shop"), QString()}, {QStringLiteral("sync_role"), QString()}}, LetterWait::None},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        SyncStore writer(QStringLiteral("w%1").arg(n), dir.path());
        Settings settings = c.writer;
        settings.emplace_back(QStringLiteral("device_id"), QStringLiteral("writer-%1").arg(n));
        setSettings(writer, settings);
        const db::Document sold = sellOne(writer, 1000);
        const QByteArray backup = await(BackupService(*writer.db).exportBackup());
        if (!c.since.empty()) setSettings(writer, c.since);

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
