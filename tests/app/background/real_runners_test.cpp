// The background runners over the real replication and backup services: a main PC and a client,
// each a store and a scope of its own in this process, talking over loopback.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include "app/background/replication.h"
#include "app/background/service_factories.h"
#include "app/background/sync_runner.h"
#include "app/root/store_app.h"
#include "app/scope/app_scope.h"
#include "app/signin/login_screen.h"
#include "app/signin/sign_in_pages.h"
#include "app/widgets/toast.h"
#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/all_tables.h"
#include "core/services/backup_service.h"
#include "core/services/shop_service.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

bool portIsFree(quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::AnyIPv4, port);
}

struct Pc {
    Pc(const QString& name, const QString& folder) {
        db = std::make_unique<db::AppDatabase>(name, folder);
        scope = std::make_unique<AppScope>(*db, platform);
        waitUntil([&] { return scope->settings().isLoaded(); });
    }
    ~Pc() {
        runner.reset();
        scope.reset();
        db.reset();
    }
    void set(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        waitUntil([&] { return scope->setting(key) == value; });
    }
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<SyncRunner> runner;
};

// One piece of a new product sold at the till of `pc`, as its checkout does.
db::Document sellOne(Pc& pc, const QString& name, int64_t price) {
    ShopService shop(*pc.db, await(pc.db->setting(QStringLiteral("device_id"))).value_or(QString()));
    db::ProductsCompanion c = db::ProductsCompanion::insert(name);
    c.price = price;
    c.trackStock = false;
    const QString id = await(shop.saveProduct(c, 0));
    const db::Product product = *await(pc.db->run([&](db::Session& s) { return s.products().byId(id); }));
    Sale sale;
    sale.cart = {CartLine{product, 1000, price, 0}};
    return await(shop.checkout(sale));
}

class RealRunnersTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLook(Lang::En);
        port = freePort();
        qputenv("VANTREL_SYNC_PORT", QByteArray::number(port));
        installBackgroundServices();
        hub = std::make_unique<Pc>(QStringLiteral("hub"), dir.path());
        client = std::make_unique<Pc>(QStringLiteral("client"), dir.path());
    }
    void TearDown() override {
        client.reset();
        hub.reset();
        backgroundServices() = {};
        qunsetenv("VANTREL_SYNC_PORT");
    }

    void serve(const QString& code) {
        hub->set(QStringLiteral("sync_code"), code);
        hub->set(QStringLiteral("sync_role"), QStringLiteral("hub"));
        // Another test program may take the probed port before the server listens on it (a client
        // socket's local port will do): the server then says it failed, and the next free port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            hubState().set(std::nullopt);
            hub->runner = std::make_unique<SyncRunner>(hub->scope.get());
            waitUntil([] { return hubState().value().has_value(); }, 15000);
            if (hubState().value() == std::optional(QStringLiteral("ok"))) return;
            hub->runner.reset();
            port = freePort();
            qputenv("VANTREL_SYNC_PORT", QByteArray::number(port));
        }
        FAIL() << "the main PC never listened: " << hubState().value().value_or(QString()).toStdString();
    }

    void pointClient(const QString& code) {
        client->set(QStringLiteral("sync_code"), code);
        client->set(QStringLiteral("sync_host"), QStringLiteral("127.0.0.1"));
        client->set(QStringLiteral("sync_role"), QStringLiteral("device"));
    }

    QTemporaryDir dir;
    quint16 port = 0;
    std::unique_ptr<Pc> hub, client;
};

TEST_F(RealRunnersTest, TheMainPcServesOnlyWithACodeAndReleasesThePortWhenItStops) {
    hub->set(QStringLiteral("sync_role"), QStringLiteral("hub"));
    hub->runner = std::make_unique<SyncRunner>(hub->scope.get());
    QTest::qWait(300);
    EXPECT_FALSE(hub->runner->serving());
    EXPECT_EQ(hubState().value(), std::nullopt);

    // With a code it serves (on another free port if another test program took the probed one).
    serve(QStringLiteral("ABCD2345"));
    EXPECT_FALSE(portIsFree(port));

    // A new code restarts the server; another role stops it and frees the port at once.
    hub->set(QStringLiteral("sync_code"), QStringLiteral("WXYZ6789"));
    ASSERT_TRUE(waitUntil([] { return hubState().value() == std::optional(QStringLiteral("ok")); }));
    hub->set(QStringLiteral("sync_role"), QString());
    EXPECT_EQ(hubState().value(), std::nullopt);
    EXPECT_TRUE(portIsFree(port));
}

TEST_F(RealRunnersTest, AClientReplicatesWithTheMainPcAndGetsADeviceIdFirst) {
    serve(QStringLiteral("ABCD2345"));
    await(hub->db->table<db::CategoriesTable>().insertReturning(db::CategoriesCompanion::insert(QStringLiteral("Drinks"))));
    ASSERT_TRUE(client->scope->deviceId().isEmpty());
    pointClient(QStringLiteral("ABCD2345"));
    EXPECT_EQ(await(client->scope->syncNow(), 30000), std::nullopt);
    const QUuid id(client->scope->deviceId());
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(id.version(), QUuid::Random);
    const auto categories = await(client->db->table<db::CategoriesTable>().select());
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories.front().name, QStringLiteral("Drinks"));
    ASSERT_TRUE(client->scope->syncStatus().value().lastSync.has_value());
    EXPECT_EQ(client->scope->syncStatus().value().error, std::nullopt);
    EXPECT_EQ(await(client->db->setting(QStringLiteral("device_id"))), std::optional(id.toString(QUuid::WithoutBraces)));
}

TEST_F(RealRunnersTest, ARefusedCodeAndAMainPcSwitchedOffGiveTheirWordsAndKeepTheLastSync) {
    serve(QStringLiteral("ABCD2345"));
    pointClient(QStringLiteral("ABCD2345"));
    ASSERT_EQ(await(client->scope->syncNow(), 30000), std::nullopt);
    const auto last = client->scope->syncStatus().value().lastSync;
    ASSERT_TRUE(last.has_value());

    client->set(QStringLiteral("sync_code"), QStringLiteral("QQQQ2222"));
    EXPECT_EQ(await(client->scope->syncNow(), 30000), std::optional(QStringLiteral("code")));
    EXPECT_EQ(client->scope->syncStatus().value().lastSync, last);

    hub->runner.reset();  // the main PC is switched off
    EXPECT_TRUE(portIsFree(port));
    EXPECT_EQ(await(client->scope->syncNow(), 30000), std::optional(QStringLiteral("unreachable")));
    EXPECT_EQ(client->scope->syncStatus().value().error, std::optional(QStringLiteral("unreachable")));
    EXPECT_EQ(client->scope->syncStatus().value().lastSync, last);
}

TEST_F(RealRunnersTest, AStoreClosedDuringASyncEndsItWithoutACrash) {
    serve(QStringLiteral("ABCD2345"));
    pointClient(QStringLiteral("ABCD2345"));
    QFuture<std::optional<QString>> running = client->scope->syncNow();
    // The client's store goes away while its exchange is under way (a store switch).
    client->scope.reset();
    client->db.reset();
    waitUntil([&] { return running.isFinished() || running.isCanceled(); }, 15000);
    QTest::qWait(500);
    EXPECT_TRUE(hub->scope->settings().isLoaded());  // the main PC goes on serving
    EXPECT_EQ(hubState().value(), std::optional(QStringLiteral("ok")));
}

TEST_F(RealRunnersTest, ASecondClientJoiningWithTheProposedLetterGetsAFreeOneAndIsTold) {
    installSignInPages();
    serve(QStringLiteral("ABCD2345"));
    db::UsersCompanion owner;
    owner.role = QStringLiteral("owner");
    await(hub->db->table<db::UsersTable>().insertReturning(
        db::UsersCompanion::insert(QStringLiteral("Omar"), hashPin(QStringLiteral("1111")), owner)));

    // The first client joined with the letter "B" and has sold.
    client->set(QStringLiteral("number_suffix"), QStringLiteral("B"));
    pointClient(QStringLiteral("ABCD2345"));
    ASSERT_EQ(await(client->scope->syncNow(), 30000), std::nullopt);
    const db::Document first = sellOne(*client, QStringLiteral("Savon Dalia"), 55000);
    EXPECT_TRUE(first.number.startsWith(QStringLiteral("TKB-"))) << first.number.toStdString();
    ASSERT_EQ(await(client->scope->syncNow(), 30000), std::nullopt);  // the receipt is on the main PC

    // A second client joins from its first-run screen and keeps the letter it is offered.
    auto second = std::make_unique<Pc>(QStringLiteral("second"), dir.path());
    second->set(QStringLiteral("lang"), QStringLiteral("en"));
    auto app = std::make_unique<VantrelApp>(second->scope.get());
    app->resize(1280, 720);
    app->show();
    QPushButton* join = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (join = app->findChild<QPushButton*>(QStringLiteral("setupJoin"))) != nullptr; }));
    join->click();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("joinDialog") && w->isVisible()) dialog = w;
        return dialog != nullptr;
    }));
    dialog->findChild<QRadioButton*>(QStringLiteral("joinByWifi"))->click();
    dialog->findChild<QLineEdit*>(QStringLiteral("joinHost"))->setText(QStringLiteral("127.0.0.1"));
    dialog->findChild<QLineEdit*>(QStringLiteral("joinPairing"))->setText(QStringLiteral("ABCD2345"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("joinLetter"))->text(), QStringLiteral("B"));
    dialog->findChild<QPushButton*>(QStringLiteral("joinConnect"))->click();

    // Once the shop's documents are in, the letter is another and the user reads which.
    const QString told = QStringLiteral(
        "The letter B is already used by another PC of the shop: this PC's numbers now carry the letter C.");
    EXPECT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->message() == told; }))
        << (Toast::current() ? Toast::current()->message().toStdString() : std::string("no notice"));
    EXPECT_EQ(second->scope->setting(QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_TRUE(waitUntil([&] { return app->findChild<LoginScreen*>() != nullptr; }));  // the join went through

    // Its first sale has a number of its own, and the main PC holds both receipts. A sale is made
    // by someone signed in: Omar, whom the join brought.
    db::User omar;
    ASSERT_TRUE(waitUntil([&] {
        for (const db::User& u : second->scope->users().value())
            if (u.name == QLatin1String("Omar")) omar = u;
        return !omar.id.isEmpty();
    }));
    second->scope->signIn(omar);
    const db::Document own = sellOne(*second, QStringLiteral("Lait"), 45000);
    EXPECT_TRUE(own.number.startsWith(QStringLiteral("TKC-"))) << own.number.toStdString();
    ASSERT_EQ(await(syncWithStoredSettings(second->scope.get()), 30000), std::nullopt);
    const auto numbers = await(hub->db->run([](db::Session& s) {
        QStringList out;
        for (const auto& r : s.query(QStringLiteral("SELECT number FROM documents WHERE kind = 'receipt' ORDER BY number")))
            out << r.text(QStringLiteral("number"));
        return out;
    }));
    EXPECT_EQ(numbers, QStringList({first.number, own.number}));
    app.reset();
}

// A PC whose owner started afresh: the session ended with the data, and whoever comes next makes
// the shop again from the first-run screen with nobody signed in. Its join and its Start write what
// they write; only what a person asks once signed in needs someone signed in.
TEST_F(RealRunnersTest, AfterStartFreshTheFirstRunScreenJoinsOrSetsUpWithNobodySignedIn) {
    installSignInPages();
    serve(QStringLiteral("ABCD2345"));
    db::UsersCompanion owner;
    owner.role = QStringLiteral("owner");
    await(hub->db->table<db::UsersTable>().insertReturning(
        db::UsersCompanion::insert(QStringLiteral("Omar"), hashPin(QStringLiteral("1111")), owner)));
    for (const bool joins : {true, false}) {
        SCOPED_TRACE(joins ? "join" : "set up");
        auto pc = std::make_unique<Pc>(joins ? QStringLiteral("rejoined") : QStringLiteral("setAfresh"), dir.path());
        const db::User lina = await(ShopService(*pc->db, QString()).setup(
            QStringLiteral("Old shop"), QStringLiteral("en"), QStringLiteral("Lina"), QStringLiteral("1234"),
            QStringLiteral("shop")));
        pc->scope->signIn(lina);
        await(BackupService(*pc->db).wipe());  // Start fresh, as the signed-in owner asks it
        ASSERT_TRUE(waitUntil([&] { return !pc->scope->session().value().has_value(); }));
        pc->set(QStringLiteral("lang"), QStringLiteral("en"));
        auto app = std::make_unique<VantrelApp>(pc->scope.get());
        app->resize(1280, 720);
        app->show();
        const auto shown = [&](const char* name) {
            QWidget* found = nullptr;
            EXPECT_TRUE(waitUntil([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(name)))
                        if (w->isVisible()) found = w;
                return found != nullptr;
            })) << name;
            return found;
        };
        if (joins) {
            qobject_cast<QPushButton*>(shown("setupJoin"))->click();
            qobject_cast<QRadioButton*>(shown("joinByWifi"))->click();
            qobject_cast<QLineEdit*>(shown("joinHost"))->setText(QStringLiteral("127.0.0.1"));
            qobject_cast<QLineEdit*>(shown("joinPairing"))->setText(QStringLiteral("ABCD2345"));
            qobject_cast<QPushButton*>(shown("joinConnect"))->click();
            EXPECT_TRUE(waitUntil([&] { return app->findChild<LoginScreen*>() != nullptr; }, 30000));
            EXPECT_EQ(await(pc->db->run([](db::Session& s) {
                          return s.users().select(QStringLiteral("name = 'Omar'")).size();
                      })),
                      1u);
        } else {
            const std::pair<const char*, const char*> typed[] = {
                {"setupBusiness", "Épicerie Lina"}, {"setupOwner", "Lina"}, {"setupPin", "4321"}, {"setupRepeat", "4321"}};
            for (const auto& [field, text] : typed)
                qobject_cast<QLineEdit*>(shown(field))->setText(QString::fromUtf8(text));
            qobject_cast<QPushButton*>(shown("setupStart"))->click();
            ASSERT_TRUE(waitUntil([&] { return pc->scope->session().value().has_value(); }));
            EXPECT_EQ(pc->scope->session().value()->name, QStringLiteral("Lina"));
            EXPECT_EQ(pc->scope->setting(QStringLiteral("company_name")), QStringLiteral("Épicerie Lina"));
        }
        app.reset();
    }
}

TEST_F(RealRunnersTest, AutomaticCopiesGoToTheChosenFolderOnlyAndLeaveTheCodesOut) {
    hub->set(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    hub->set(QStringLiteral("sync_shop"), QStringLiteral("VRL-SECR-ET22"));
    AutoBackupRunner runner(hub->scope.get());
    runner.tick();  // no folder chosen: nothing happens, nothing is shown
    QTest::qWait(300);
    EXPECT_EQ(await(hub->db->setting(QStringLiteral("auto_backup_last"))), std::nullopt);

    const QString folder = dir.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(folder));
    hub->set(QStringLiteral("auto_backup_dir"), folder);
    runner.tick();
    ASSERT_TRUE(waitUntil([&] { return !QDir(folder).entryList(QDir::Files).isEmpty(); }));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.front().startsWith(QStringLiteral("vantrel-auto-2")));  // no store list: the default store
    QFile copy(QDir(folder).filePath(files.front()));
    ASSERT_TRUE(waitUntil([&] { return copy.size() > 0; }));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    EXPECT_TRUE(bytes.contains("\"auto_backup_dir\""));
    EXPECT_FALSE(bytes.contains("ABCD2345"));
    EXPECT_FALSE(bytes.contains("VRL-SECR-ET22"));
}

}  // namespace
}  // namespace vantrel::test
