// A restore and a start afresh from the "Data" panels while this PC's sync with its main PC is
// under way: a real main PC serves on loopback and holds its answer until the test releases it.
// Each waits for that sync to end before it replaces the rows, so that the exchange undoes
// nothing of it, and replication then resumes at once.

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "app/background/replication.h"
#include "app/background/service_factories.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "settings_fixture.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

class ReplicationPauseTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
        installBackgroundServices();
        hubDb = std::make_unique<db::AppDatabase>(QStringLiteral("hub"), dir.path());
        await(hubDb->transaction([](db::Session& s) {
            s.setSetting(QStringLiteral("device_id"), QStringLiteral("hub"));
            s.setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));
            s.setSetting(QStringLiteral("sync_code"), kSyncCode);
        }));
        addHubProducts(QStringLiteral("Stock "), 20);
        hubSync = std::make_unique<sync::SyncService>(*hubDb);
        sync::SyncServer::Options loopback;
        loopback.address = QHostAddress(QHostAddress::LocalHost);
        loopback.port = 0;
        server = std::make_unique<sync::SyncServer>(*hubSync, kSyncCode, loopback);
        await(server->start());
        setSetting(QStringLiteral("device_id"), QStringLiteral("client"));
        setSetting(QStringLiteral("sync_host"), QStringLiteral("127.0.0.1:") + QString::number(server->port()));
        setSetting(QStringLiteral("sync_code"), kSyncCode);
        setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
        ASSERT_EQ(await(scope->syncNow()), std::nullopt);
        ASSERT_EQ(count(QStringLiteral("products")), 20);
    }
    void TearDown() override {
        hold.reset();
        waitUntil([&] { return !scope->syncStatus().value().busy; });
        server.reset();
        hubSync.reset();
        await(hubDb->close());
        hubDb.reset();
        backgroundServices() = {};
        SettingsTest::TearDown();
    }

    void addHubProducts(const QString& stem, int n) {
        await(hubDb->transaction([stem, n](db::Session& s) {
            for (int i = 0; i < n; ++i) s.products().insert(db::ProductsCompanion::insert(stem + QString::number(i)));
        }));
    }
    int64_t hubProducts() {
        return await(hubDb->run([](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM products"))->integer(QStringLiteral("n"));
        }));
    }

    // A sync of this PC under way: its request is at the main PC, which answers once released.
    void syncHeldAtTheMainPc() {
        hold = std::make_unique<WorkerHold>(*hubDb);
        (void)scope->syncNow();
        ASSERT_TRUE(waitUntil([&] { return server->connectionCount() > 0; }));
    }

    bool restored() {
        return waitUntil([&] { return toastText().startsWith(QStringLiteral("Data restored")); });
    }

    std::unique_ptr<db::AppDatabase> hubDb;
    std::unique_ptr<sync::SyncService> hubSync;
    std::unique_ptr<sync::SyncServer> server;
    std::unique_ptr<WorkerHold> hold;
};

// Fault: the restore ran at once; the held exchange then wrote back the pull cursor the restore had
// removed, and the 30 products the backup lacked never came back.
TEST_F(ReplicationPauseTest, ARestoreWaitsForTheSyncUnderWayThenEveryRowOfTheShopComesBack) {
    const QString older = dir.filePath(QStringLiteral("older.json"));
    await(BackupService(*db).exportBackupTo(older));
    addHubProducts(QStringLiteral("Later "), 30);
    ASSERT_EQ(await(scope->syncNow()), std::nullopt);
    ASSERT_EQ(count(QStringLiteral("products")), 50);
    addHubProducts(QStringLiteral("Last "), 1);  // travels in the held answer
    const int64_t shop = hubProducts();

    syncHeldAtTheMainPc();
    restoreFromThePanel(older);
    drain(*db);
    EXPECT_EQ(count(QStringLiteral("products")), 50);  // not replaced while the sync runs

    hold->release();
    ASSERT_TRUE(restored()) << toastText().toStdString();
    // Replication resumed by itself: the rows the backup lacked are back from the main PC.
    EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("products")) == shop; }))
        << count(QStringLiteral("products")) << " of " << shop;
}

// A long catch-up (2 500 new products: three exchanges of at most 1 000 log entries) is under way
// when a restore is asked: it waits for the exchange under way, not for the whole sync. The copy
// of the data made before the restore, read with python3, shows what the store held when the
// restore began: the 20 products it had and the 1 000 of that exchange.
TEST_F(ReplicationPauseTest, ARestoreDuringALongSyncWaitsOnlyForTheExchangeUnderWay) {
    const QString older = dir.filePath(QStringLiteral("older.json"));
    await(BackupService(*db).exportBackupTo(older));
    const QString copies = dir.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(copies));
    setSetting(QStringLiteral("auto_backup_dir"), copies);  // where the copy made before a restore goes
    addHubProducts(QStringLiteral("Later "), 2500);
    const int64_t shop = hubProducts();

    syncHeldAtTheMainPc();
    restoreFromThePanel(older);
    hold->release();
    ASSERT_TRUE(restored()) << toastText().toStdString();

    const QStringList made = QDir(copies).entryList({QStringLiteral("vantrel-before-restore-*.json")});
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString();
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                             QStringLiteral("import json,sys; print(len(json.load(open(sys.argv[1]))['tables']['products']))"),
                                             QDir(copies).filePath(made.front())});
    ASSERT_TRUE(python.waitForFinished(kToolMs));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().toStdString(), "1020");
    EXPECT_TRUE(waitUntil([&] { return count(QStringLiteral("products")) == shop; }))
        << count(QStringLiteral("products")) << " of " << shop;
}

// Fault: the wipe ran at once; the held exchange then put the main PC's new product into the
// emptied store and wrote its cursors back.
TEST_F(ReplicationPauseTest, StartingAfreshWaitsForTheSyncUnderWayAndKeepsNothingOfIt) {
    addHubProducts(QStringLiteral("Late "), 1);  // travels in the held answer

    syncHeldAtTheMainPc();
    open();
    in<QWidget>("data", "dataCare");
    click("dataStartFresh");
    auto* ask = waitDialog(QStringLiteral("wipeDialog"));
    ASSERT_NE(ask, nullptr);
    type(ask->findChild<QLineEdit*>(QStringLiteral("wipeConfirm")), QStringLiteral("DELETE"));
    ask->findChild<QPushButton*>(QStringLiteral("wipeDelete"))->click();
    drain(*db);
    EXPECT_EQ(count(QStringLiteral("products")), 20);  // not wiped while the sync runs

    hold->release();
    ASSERT_TRUE(waitUntil([&] { return !scope->session().value().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !scope->syncStatus().value().busy; }));
    drain(*db);
    EXPECT_EQ(count(QStringLiteral("products")), 0);
    for (const char* cursor : {"sync_pulled", "sync_pushed"})
        EXPECT_EQ(stored(QString::fromLatin1(cursor)).toStdString(), "(absent)") << cursor;
}

}  // namespace
}  // namespace vantrel::test
