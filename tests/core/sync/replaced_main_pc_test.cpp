// A shop's main PC replaced by another, and a PC with a business of its own meeting a shop. The
// file of a main PC that never had a client (or its backup), opened on a new PC after its disk
// died, is that PC's own store and sells at once; a copy of a shop's PC made the main PC numbers
// only once the old one is said to be gone; and a PC that holds a business of its own is told so
// before any of it could reach a shop. Real stores of a shop's PCs, over loopback.
#include "shop_pcs.h"

#include "core/services/backup_service.h"
#include "core/services/own_business.h"
#include "core/services/presets.h"
#include "core/services/store_copy_identity.h"

#include <QRegularExpression>

// Named, so that the helpers never meet those of the other files of the program's unity build.
namespace vantrel::replaced_main_pc_test {

using db::LetterWait;
using test::await;
using test::kSyncCode;
using test::setSettings;
using test::SyncStore;
using namespace test::shop_pcs;

namespace {

using Settings = std::vector<std::pair<QString, QString>>;

// Whether a sale at the till of `pc` is refused because it waits for its letter.
bool tillRefused(SyncStore& pc) {
    try {
        sellOne(pc, 700);
        return false;
    } catch (const db::LetterWaitException&) {
        return true;
    }
}

// The highest of `numbers` in the series without a letter ("TK-…"; "" for none).
QString highest(QStringList numbers) {
    numbers = numbers.filter(QRegularExpression(QStringLiteral("^TK-")));
    numbers.sort();
    return numbers.isEmpty() ? QString() : numbers.last();
}

}  // namespace

// Fault: the file of a main PC that never had a client, opened on a new PC after its disk died (or
// its backup restored there), sold nothing and said "join the shop (Data & sync)" though there was
// no other PC to join. A store whose data shows no other PC of a shop (no letter given, no number
// issued under a letter) is now this PC's own store by either door and sells at once, after the
// numbers it holds; the data of a main PC that had a client, or of an online shop another PC sold
// in, still waits for its letter.
TEST(ReplacedMainPc, AMainPcOfNoClientIsThisPcsOwnStoreByEitherDoor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        Settings writer;              // the PC that wrote the file, besides its device id
        const char* anotherPcNumber;  // a number another PC of its shop issued in its data, if any
        bool shopsData;
    } cases[] = {
        {"a main PC that never had a client",
         {{QStringLiteral("sync_role"), QStringLiteral("hub")}, {QStringLiteral("sync_code"), kSyncCode}}, nullptr, false},
        {"the first PC of an online shop no other PC joined",
         {{QStringLiteral("sync_role"), QStringLiteral("cloud")}, {QStringLiteral("sync_shop"), QStringLiteral("VRL-AB2C-DE3F")}},
         nullptr, false},
        {"a main PC that gave a client its letter",
         {{QStringLiteral("sync_role"), QStringLiteral("hub")}, {QStringLiteral("number_letter_B"), QStringLiteral("pc-b")}},
         nullptr, true},
        {"the first PC of an online shop another PC sold in",
         {{QStringLiteral("sync_role"), QStringLiteral("cloud")}, {QStringLiteral("sync_shop"), QStringLiteral("VRL-AB2C-DE3F")}},
         "TKB-2026-0001", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        SyncStore writer(QStringLiteral("w%1").arg(n), dir.path());
        Settings settings = c.writer;
        settings.emplace_back(QStringLiteral("device_id"), QStringLiteral("writer-%1").arg(n));
        setSettings(writer, settings);
        for (int i = 0; i < 3; ++i) sellOne(writer, 1000 + i);
        if (c.anotherPcNumber)
            writer.insert(QStringLiteral("documents"), {{QStringLiteral("id"), QStringLiteral("their-sale")},
                                                        {QStringLiteral("device_id"), QStringLiteral("pc-b")},
                                                        {QStringLiteral("kind"), QStringLiteral("receipt")},
                                                        {QStringLiteral("number"), QString::fromLatin1(c.anotherPcNumber)},
                                                        {QStringLiteral("date"), int64_t{100}}});
        const QString last = highest(receipts(writer));
        const QByteArray backup = await(BackupService(*writer.db).exportBackup());

        // The disk died: its store file opened on a new PC, or its backup restored on one.
        std::unique_ptr<SyncStore> opened = openedOnAnotherPc(writer, dir.filePath(QStringLiteral("opened-%1").arg(n)));
        SyncStore restored(QStringLiteral("r%1").arg(n), dir.path());
        setSettings(restored, {{QStringLiteral("device_id"), QStringLiteral("new-pc-%1").arg(n)}});
        await(BackupService(*restored.db, dir.path()).restore(backup), 30000);
        for (auto [door, pc] : {std::pair{"Open a store file…", opened.get()}, std::pair{"a restore of its backup", &restored}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + door);
            EXPECT_EQ(waitOf(*pc), c.shopsData ? LetterWait::ShopCopy : LetterWait::None);
            if (c.shopsData) {
                EXPECT_TRUE(tillRefused(*pc));
                continue;
            }
            // It numbers on after the numbers it holds, its own store.
            const db::Document sold = sellOne(*pc, 2000);
            EXPECT_GT(sold.number, last) << sold.number.toStdString();
            EXPECT_TRUE(sold.number.startsWith(QStringLiteral("TK-"))) << sold.number.toStdString();
            EXPECT_EQ(setting(*pc, QString::fromLatin1(db::kShopCopyKey)), QStringLiteral("<none>"));
        }
    }
}

// Fault: a copy of the main PC A's file on AH, "This PC is the main one" pressed: AH sold
// TK-…-0010, a number A had already issued while still running, then connected to A and was given
// a letter: two TK-…-0010 in the shop for good. Now the copy waits until it is made the main PC,
// which the user does only once he said the old main PC is no longer used, and then numbers on
// from the last number it holds; its numbers as the main PC are its own business, which a later
// connection to a main PC is told of before anything of it could be sent (the screen then replaces
// its data with the shop's). A client made the main PC keeps numbering under its letter.
TEST(ReplacedMainPc, ACopyMadeTheMainPcNumbersAsItAndItsOwnNumbersNeverGoToAnotherMainPc) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore a(QStringLiteral("a"), dir.path());
    setSettings(a, {{QStringLiteral("device_id"), QStringLiteral("pc-a")},
                    {QStringLiteral("sync_role"), QStringLiteral("hub")},
                    {QStringLiteral("sync_code"), kSyncCode}});
    a.setup();
    test::LoopbackServer server(a, kSyncCode);
    SyncStore b(QStringLiteral("b"), dir.path());
    setSettings(b, {{QStringLiteral("device_id"), QStringLiteral("pc-b")},
                    {QStringLiteral("number_suffix"), QStringLiteral("B")},
                    {QStringLiteral("sync_role"), QStringLiteral("device")}});
    for (int i = 0; i < 3; ++i) sellOne(a, 1000 + i);
    ASSERT_TRUE(synced(b, server.address));
    sellOne(b, 2000);
    ASSERT_TRUE(synced(b, server.address));

    std::unique_ptr<SyncStore> ah = openedOnAnotherPc(a, dir.filePath(QStringLiteral("pc-ah")));
    ASSERT_EQ(waitOf(*ah), LetterWait::ShopCopy);
    EXPECT_TRUE(tillRefused(*ah));
    const QString aLast = highest(receipts(a));
    ah->run([](db::Session& s) { takeOverAsTheMainPcIn(s); });
    EXPECT_EQ(waitOf(*ah), LetterWait::None);
    EXPECT_EQ(setting(*ah, QStringLiteral("sync_role")), QStringLiteral("hub"));
    EXPECT_EQ(setting(*ah, QStringLiteral("sync_code")).size(), 8);
    EXPECT_EQ(setting(*ah, QString::fromLatin1(db::kShopCopyKey)), QStringLiteral("<none>"));
    const db::Document asMain = sellOne(*ah, 3000);
    EXPECT_TRUE(asMain.number.startsWith(QStringLiteral("TK-"))) << asMain.number.toStdString();
    EXPECT_GT(asMain.number, aLast);

    // Its numbers as the main PC are its own: connecting it to a main PC is refused in the
    // settings' own transaction, nothing written, and what it holds is said.
    const std::optional<OwnBusiness> own = await(ownBusiness(*ah->db));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->documents, ah->scalar(QStringLiteral("SELECT COUNT(*) FROM documents")));
    EXPECT_THROW(ah->run([](db::Session& s) {
        s.transaction([](db::Session& t) {
            refuseOwnBusinessIn(t);
            t.setSetting(QStringLiteral("sync_host"), QStringLiteral("127.0.0.1"));
        });
    }), OwnBusinessException);
    EXPECT_EQ(setting(*ah, QStringLiteral("sync_host")), QStringLiteral("<none>"));

    // The reverse: a copy of B's file joins A, is given its letter, and is then made the main
    // PC: it numbers on under its letter, never in A's series.
    std::unique_ptr<SyncStore> bh = openedOnAnotherPc(b, dir.filePath(QStringLiteral("pc-bh")));
    setSettings(*bh, {{QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B")},
                      {QStringLiteral("sync_role"), QStringLiteral("device")}});
    ASSERT_TRUE(synced(*bh, server.address));
    const QString letter = setting(*bh, QStringLiteral("number_suffix"));
    ASSERT_FALSE(letter.isEmpty());
    EXPECT_EQ(await(ownBusiness(*bh->db)), std::nullopt);  // a PC of the shop: its data is the shop's
    bh->run([](db::Session& s) { takeOverAsTheMainPcIn(s); });
    const db::Document bhSold = sellOne(*bh, 4000);
    EXPECT_TRUE(bhSold.number.startsWith(QStringLiteral("TK") + letter + QLatin1Char('-'))) << bhSold.number.toStdString();
    EXPECT_EQ(repeatedNumbers(a), QStringList());
    server.server.stop();
}

// Which PCs hold a business of their own, whose rows must never reach a shop they connect to, and
// which hold a shop's data, whose rows are the shop's. Each set up as the program sets it up.
TEST(OwnBusiness, APcSetUpOnItsOwnHoldsItsOwnBusinessAPcOfAShopHoldsTheShops) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore a(QStringLiteral("a"), dir.path());
    setSettings(a, {{QStringLiteral("device_id"), QStringLiteral("pc-a")}, {QStringLiteral("sync_role"), QStringLiteral("hub")}});
    await(ShopService(*a.db, QStringLiteral("pc-a"))
              .setup(QStringLiteral("Green Cross Pharmacy"), QStringLiteral("en"), QStringLiteral("Dr Salma"),
                     QStringLiteral("1357"), QStringLiteral("pharmacy")));
    a.setup();
    test::LoopbackServer server(a, kSyncCode);

    const auto firstRun = [&](SyncStore& pc, const QString& company, const QString& owner, bool examples) {
        await(ShopService(*pc.db, deviceOf(pc)).setup(company, QStringLiteral("en"), owner, QStringLiteral("2468"),
                                                       QStringLiteral("shop")));
        if (examples) await(applyPreset(*pc.db, QStringLiteral("shop"), QStringLiteral("en"), deviceOf(pc)));
    };
    const struct {
        const char* name;
        std::function<void(SyncStore&)> make;
        std::optional<OwnBusiness> held;  // company and users; products and documents as counted
    } cases[] = {
        {"a new PC set up on its own, Kiosk, owner Dan Kiosk",
         [&](SyncStore& pc) { firstRun(pc, QStringLiteral("Kiosk"), QStringLiteral("Dan Kiosk"), false); },
         OwnBusiness{QStringLiteral("Kiosk"), 1, 0, 0}},
        {"a new PC set up with the ready-made products, one sale made",
         [&](SyncStore& pc) {
             firstRun(pc, QStringLiteral("Third PC"), QStringLiteral("Tim"), true);
             sellOne(pc, 1500);
         },
         OwnBusiness{QStringLiteral("Third PC"), 1, -1, 1}},
        {"the main PC itself", [&](SyncStore&) {}, OwnBusiness{QStringLiteral("Green Cross Pharmacy"), 1, 0, 0}},
        {"a PC with nothing yet (the first run's join)", [](SyncStore&) {}, std::nullopt},
        {"a client of the shop, letter B",
         [&](SyncStore& pc) {
             setSettings(pc, {{QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B")}});
             ASSERT_TRUE(synced(pc, server.address));
             ASSERT_FALSE(setting(pc, QStringLiteral("number_suffix")).isEmpty());
         },
         std::nullopt},
        {"a copy of the main PC's file", [](SyncStore&) {}, std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        std::unique_ptr<SyncStore> pc;
        if (QLatin1String(c.name) == QLatin1String("the main PC itself")) {
            pc = nullptr;
        } else if (QLatin1String(c.name) == QLatin1String("a copy of the main PC's file")) {
            setSettings(a, {{QStringLiteral("number_letter_B"), QStringLiteral("pc-b")}});
            pc = openedOnAnotherPc(a, dir.filePath(QStringLiteral("copy-%1").arg(n)));
        } else {
            pc = std::make_unique<SyncStore>(QStringLiteral("pc%1").arg(n), dir.path());
            setSettings(*pc, {{QStringLiteral("device_id"), QStringLiteral("pc-%1").arg(n)}});
            pc->setup();
        }
        SyncStore& store = pc ? *pc : a;
        c.make(store);
        std::optional<OwnBusiness> expected = c.held;
        if (expected && expected->products < 0)
            expected->products = store.scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE deleted_at IS NULL"));
        EXPECT_EQ(await(ownBusiness(*store.db)), expected);
        bool refused = false;
        try {
            store.run([](db::Session& s) { refuseOwnBusinessIn(s); });
        } catch (const OwnBusinessException& e) {
            refused = true;
            EXPECT_EQ(std::optional(e.held()), expected);
        }
        EXPECT_EQ(refused, expected.has_value());
    }
    server.server.stop();
}

}  // namespace vantrel::replaced_main_pc_test
