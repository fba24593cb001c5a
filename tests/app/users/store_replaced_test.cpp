// The store's data replaced or emptied as a whole (Start fresh, a restore, a join put in place):
// nobody stays signed in and the till's sale goes, whichever screen asked and whatever was under
// way, so the next screen that sells asks for a PIN. Driven through the program's real screens
// against a real main PC on loopback whose answer the test holds, as a shop meets it.
#include "users_fixture.h"
#include "aminas_shop.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/background/replication.h"
#include "app/background/sync_status_line.h"
#include "app/background/service_factories.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/pos_cart.h"
#include "app/signin/sign_in_pages.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "l10n/data_settings_texts.h"

namespace vantrel::test {
namespace {

class StoreReplacedTest : public AminasShopTest {
protected:
    void TearDown() override {
        hold.reset();
        AminasShopTest::TearDown();
    }

    // This PC joined to Amina's main PC, with her account and her products.
    void joinAminasShop() {
        mainPc = std::make_unique<AminasMainPc>();
        setSetting(QStringLiteral("device_id"), QStringLiteral("till-2"));
        setSetting(QStringLiteral("sync_host"), mainPc->address());
        setSetting(QStringLiteral("sync_code"), kSyncCode);
        setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));  // the guided tour was seen on this PC
        ASSERT_EQ(await(scope->syncNow()), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return scope->users().value().size() == 1; }));
    }

    // Settings, its "Data & sync" group opened: `button` of it clicked, and the dialog it opens.
    QDialog* fromTheDataSettings(const char* button, const char* dialog) {
        app->router()->go(QStringLiteral("/settings"));
        auto* settings = shown<SettingsScreen>("settingsScreen");
        if (!settings) return nullptr;
        settings->group(QStringLiteral("data"))->setExpanded(true);
        return clickFor(button, dialog);
    }

    // Settings → Data → "Start fresh", DELETE typed, Delete pressed.
    void startFresh() {
        auto* ask = fromTheDataSettings("dataStartFresh", "wipeDialog");
        ASSERT_NE(ask, nullptr);
        auto* typed = ask->findChild<QLineEdit*>(QStringLiteral("wipeConfirm"));
        typed->setFocus();
        QTest::keyClicks(typed, QStringLiteral("DELETE"));
        QTest::mouseClick(ask->findChild<QPushButton*>(QStringLiteral("wipeDelete")), Qt::LeftButton);
    }

    // An exchange of this PC with the main PC under way: the main PC has its request and answers
    // once released.
    void exchangeHeldAtTheMainPc() {
        // A background sync under way would make syncNow start nothing: it ends first.
        ASSERT_TRUE(waitUntil([&] { return !scope->syncStatus().value().busy; }));
        hold = std::make_unique<WorkerHold>(*mainPc->db);
        (void)scope->syncNow();
        ASSERT_TRUE(waitUntil([&] { return mainPc->server->connectionCount() > 0; }));
        ASSERT_TRUE(scope->syncStatus().value().busy);
    }

    // The first-run screen's "Join the shop's main PC", same Wi-Fi, the address and pairing code, Connect.
    void joinFromTheFirstRun() {
        auto* dialog = clickFor("setupJoin", "joinDialog");
        ASSERT_NE(dialog, nullptr);
        connectIn(dialog);
    }
    void connectIn(QDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi")), Qt::LeftButton);
        for (const auto& [name, text] : {std::pair{"joinHost", mainPc->address()}, std::pair{"joinPairing", kSyncCode}}) {
            auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
            field->setFocus();
            QTest::keyClicks(field, text);
        }
        // Connect is off while a sync runs (the one that followed Start fresh looks for settings to sync with).
        auto* connect = dialog->findChild<QPushButton*>(QStringLiteral("joinConnect"));
        ASSERT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
        QTest::mouseClick(connect, Qt::LeftButton);
    }

    PosCart& tillState() { return PosCart::of(scope.get()); }
    CartNotifier& cart() { return tillState().cartNotifier(); }

    std::unique_ptr<WorkerHold> hold;
};

// Fault: Start fresh pressed while an exchange with the main PC was under way, then a join from
// the first-run screen, opened the till signed in as the owner with no PIN asked, the sale from
// before the wipe still in its cart. Now the wipe ends the session as it ends, whatever screen
// the router shows by then: after the join the user is asked to choose who signs in, and the
// till, once Amina has typed her PIN again, is empty.
TEST_F(StoreReplacedTest, AJoinAfterStartingFreshDuringAnExchangeAsksWhoSignsIn) {
    joinAminasShop();
    showTheFrame();
    signInAsAmina();
    ASSERT_TRUE(scanMilk());

    exchangeHeldAtTheMainPc();
    startFresh();
    drain(*db);
    hold->release();
    ASSERT_NE(shown("setupScreen"), nullptr);
    EXPECT_FALSE(scope->session().value().has_value());

    joinFromTheFirstRun();
    ASSERT_NE(shown("loginScreen"), nullptr) << app->router()->location().toStdString();
    ASSERT_TRUE(waitUntil([&] { return scope->users().value().size() == 1; }));
    QApplication::processEvents();
    EXPECT_FALSE(scope->session().value().has_value());
    EXPECT_EQ(app->findChild<PosScreen*>(), nullptr);
    EXPECT_EQ(app->router()->location().toStdString(), "/login");
    EXPECT_TRUE(cart().isEmpty());

    signInAsAmina();
    EXPECT_TRUE(cart().isEmpty());
    EXPECT_EQ(scope->session().value()->name, QStringLiteral("Amina"));
}

// Fault: after Start fresh, the join dialog showed a green "Last sync: 03:59:04" on the emptied
// store, from a sync made before the wipe, or from the exchange that was under way when it ran
// (its rows were rightly dropped). Now an emptied store shows no last sync, whether that exchange
// ended before the store was emptied or after, until the store syncs again (here by the join).
TEST_F(StoreReplacedTest, AnEmptiedStoreShowsNoLastSyncUntilItSyncsAgain) {
    joinAminasShop();
    showTheFrame();
    signInAsAmina();
    ASSERT_TRUE(scope->syncStatus().value().lastSync.has_value());  // the join's sync
    const QString lastSync = currentL()(texts::statusLastSync);
    const struct {
        const char* what;
        bool exchangeUnderWay;
        bool byTheScreen;  // else by the service alone, which waits for no exchange
    } cases[] = {
        {"Start fresh with no exchange under way", false, true},
        {"Start fresh while an exchange waits for the main PC's answer (Start fresh waits for it)", true, true},
        {"the store emptied while an exchange waits for the main PC's answer, which comes after", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.exchangeUnderWay) exchangeHeldAtTheMainPc();
        if (c.byTheScreen)
            startFresh();
        else
            await(BackupService(*db).wipe());
        drain(*db);
        if (hold) hold->release();
        ASSERT_NE(shown("setupScreen"), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !scope->syncStatus().value().busy; }));
        drain(*mainPc->db);
        QApplication::processEvents();
        EXPECT_FALSE(scope->syncStatus().value().lastSync.has_value());

        QDialog* dialog = clickFor("setupJoin", "joinDialog");
        ASSERT_NE(dialog, nullptr);
        auto* line = dialog->findChild<SyncStatusLine*>(QStringLiteral("syncStatusLine"));
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isVisible() && line->text().contains(lastSync)) << line->text().toStdString();

        // Joined again, the store has synced: its last sync shows.
        connectIn(dialog);
        ASSERT_NE(shown("loginScreen"), nullptr) << app->router()->location().toStdString();
        EXPECT_TRUE(waitUntil([&] { return scope->syncStatus().value().lastSync.has_value(); }));
        hold.reset();
        signInAsAmina();
    }
}

// A backup restored from the Data panel while Amina sells: she is signed out (the restored rows may
// hold another PIN, other rights, another catalogue), the notice says the data was restored, and
// the till asks for a PIN again, its cart empty. Before, she stayed signed in with her sale.
TEST_F(StoreReplacedTest, ARestoreFromThePanelSignsOutAndTheSaleGoes) {
    userWithPin(QStringLiteral("Amina"), QStringLiteral("owner"), kAminaPin);
    setSetting(QStringLiteral("lang"), QStringLiteral("en"));
    setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
    db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Milk"));
    milk.price = 12000;
    milk.barcode = kMilkBarcode;
    await(scope->shopService().saveProduct(milk, 50000));
    const QString backup = dir.filePath(QStringLiteral("backup.json"));
    await(BackupService(*db).exportBackupTo(backup));
    platform.files->openAnswer = backup;
    showTheFrame();
    signInAsAmina();
    ASSERT_TRUE(scanMilk());

    auto* confirm = fromTheDataSettings("backupRestore", "confirmDialog");
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);

    ASSERT_NE(shown("loginScreen"), nullptr) << app->router()->location().toStdString();
    EXPECT_TRUE(waitUntil([&] { return toastText().startsWith(QStringLiteral("Data restored")); })) << toastText().toStdString();
    EXPECT_FALSE(scope->session().value().has_value());
    EXPECT_TRUE(cart().isEmpty());
    signInAsAmina();
    EXPECT_TRUE(cart().isEmpty());
}

// Every door that replaces or empties the data, taken by its service alone (no screen left to
// follow it up): the session ends and the till's sale goes with its customer, discount and
// voucher. Before, only the panel's own step after the work signed the user out, when its
// screen was still there, and the till's state survived them all.
TEST_F(StoreReplacedTest, EveryDoorThatReplacesTheDataEndsTheSessionAndTheSale) {
    const db::User owner = userWithPin(QStringLiteral("Amina"), QStringLiteral("owner"), kAminaPin);
    db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Milk"));
    milk.price = 12000;
    const QString milkId = await(scope->shopService().saveProduct(milk, 50000));
    const db::Product product = *await(db->run([&](db::Session& s) { return s.products().byId(milkId); }));
    const db::Party karim =
        await(db->table<db::PartiesTable>().insertReturning(db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Karim"))));
    const db::Voucher credit = await(scope->voucherService().sell(5000));
    const QString backup = dir.filePath(QStringLiteral("backup.json"));
    await(BackupService(*db).exportBackupTo(backup));
    const QString copy = dir.filePath(QStringLiteral("copy/frame.sqlite"));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    await(db->run([&](db::Session& s) { s.saveCopy(copy); }));

    const struct {
        const char* door;
        std::function<QFuture<void>()> replace;
    } doors[] = {
        {"Start fresh", [&] { return BackupService(*db).wipe(); }},
        {"a restore", [&] { return QFuture<void>(BackupService(*db, dir.path()).restoreFile(backup)); }},
        {"a join put in place", [&] { return db->run([&](db::Session& s) { s.replaceContents(copy); }); }},
    };
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        scope->signIn(owner);
        ASSERT_TRUE(cart().add(product, 2000));
        tillState().cartCustomer().set(karim);
        tillState().cartDiscount().set(1000);
        tillState().cartVoucher().set(credit);
        await(d.replace(), 30000);
        ASSERT_TRUE(waitUntil([&] { return !scope->session().value().has_value(); }));
        EXPECT_TRUE(cart().isEmpty());
        EXPECT_FALSE(tillState().cartCustomer().value().has_value());
        EXPECT_EQ(tillState().cartDiscount().value(), 0);
        EXPECT_FALSE(tillState().cartVoucher().value().has_value());
        // The restore and the join bring the owner back: she signs in again with her PIN.
    }
}

// A work that replaces nothing (a failed restore) signs nobody out and keeps the sale.
TEST_F(StoreReplacedTest, ARestoreThatFailsKeepsTheSessionAndTheSale) {
    const db::User owner = userWithPin(QStringLiteral("Amina"), QStringLiteral("owner"), kAminaPin);
    db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Milk"));
    const QString milkId = await(scope->shopService().saveProduct(milk, 50000));
    const db::Product product = *await(db->run([&](db::Session& s) { return s.products().byId(milkId); }));
    scope->signIn(owner);
    ASSERT_TRUE(cart().add(product, 1000));
    EXPECT_ANY_THROW(await(BackupService(*db, dir.path()).restore(QByteArrayLiteral("{\"not\":\"a backup\"}"))));
    drain(*db);
    QApplication::processEvents();
    EXPECT_TRUE(scope->session().value().has_value());
    EXPECT_EQ(cart().lines().size(), 1u);
}

}  // namespace
}  // namespace vantrel::test
