// The "Data & sync" sections: the sync roles and their panels, the status line, backups saved and
// restored from the panel (checked with python3 cryptography and sqlite3), the automatic backup
// panel and the data care.

#include <sqlite3.h>

#include <cerrno>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "app/background/replication.h"
#include "app/background/sync_runner.h"
#include "app/background/sync_status_line.h"
#include "app/widgets/qr_view.h"
#include "core/db/db_errors.h"
#include "core/db/letter_wait.h"
#include "core/services/backup_encrypted.h"
#include "core/services/backup_service.h"
#include "core/db/session_clock.h"
#include "core/services/document_service.h"
#include "core/services/shop_service.h"
#include "core/sync/http_test_support.h"
#include "core/sync/sync_errors.h"
#include "core/sync/sync_service.h"
#include "modules/settings/backup_section.h"
#include "modules/settings/business_sections.h"
#include "modules/settings/printing_section.h"
#include "modules/settings/sync_section.h"
#include "report_lines.h"
#include "settings_fixture.h"
#include "support/small_file_system.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(::vantrel::test::kToolMs);
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class DataSyncTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
        SyncSection::addressSource() = [this] { return addresses; };
    }
    void TearDown() override {
        backgroundServices().replicator = nullptr;
        SyncSection::addressSource() = [] { return QStringList(); };
        SettingsTest::TearDown();
    }

    SyncSection* syncSection() {
        open();
        return in<SyncSection>("data", "syncSection");
    }
    void dismissToast() {
        if (Toast::current()) Toast::current()->dismiss();
    }

    QStringList addresses;
};

TEST_F(DataSyncTest, RolesWriteTheirSettingsAndKeepWhatIsThere) {
    syncSection();
    click("syncRoleHub");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("hub")));
    const QString code = stored(QStringLiteral("sync_code"));
    EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));  // the main PC keeps none
    click("syncRoleOff");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QString()));
    click("syncRoleHub");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("hub")));
    EXPECT_EQ(stored(QStringLiteral("sync_code")), code);  // chosen again: the same code

    click("syncRoleDevice");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("device")));
    // A client without a letter takes none here: the main PC gives it one when it answers.
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));
    setSetting(QStringLiteral("number_suffix"), QStringLiteral("K"));
    click("syncRoleOff");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QString()));
    click("syncRoleDevice");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("device")));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("K"));  // a letter already set stays

    // The client's fields: a letter changed, even cleared, is only asked of the main PC; the PC
    // numbers under the one it holds until the main PC answers.
    auto* letter = screen->findChild<QLineEdit*>(QStringLiteral("deviceLetter"));
    ASSERT_EQ(letter->text(), QStringLiteral("K"));
    letter->clear();
    type(screen->findChild<QLineEdit*>(QStringLiteral("deviceHost")), QStringLiteral(" 192.168.1.10 "));
    screen->findChild<QLineEdit*>(QStringLiteral("deviceCode"))->clear();
    type(screen->findChild<QLineEdit*>(QStringLiteral("deviceCode")), QStringLiteral("abcd2345"));
    click("deviceConnect");
    ASSERT_TRUE(settled(QStringLiteral("letter_asked"), QString()));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("K"));
    EXPECT_EQ(stored(QStringLiteral("sync_host")), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(stored(QStringLiteral("sync_code")), QStringLiteral("ABCD2345"));  // typed in capitals
    // Its own letter typed again asks for nothing.
    type(letter, QStringLiteral("k"));
    click("deviceConnect");
    ASSERT_TRUE(waitUntil([&] { return !scope->settingsMap().contains(QStringLiteral("letter_asked")); }));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("K"));
}

TEST_F(DataSyncTest, ShopCodesCreatedKeepTheLetterJoinedGetBAndShortOnesDoNothing) {
    syncSection();
    click("syncRoleCloud");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("cloud")));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));

    // Too short after normalisation: nothing, without a word.
    auto* field = screen->findChild<QLineEdit*>(QStringLiteral("cloudCode"));
    type(field, QStringLiteral("vrl-12"));
    click("cloudJoin");
    drain(*db);
    EXPECT_EQ(stored(QStringLiteral("sync_shop")), QStringLiteral("(absent)"));
    EXPECT_EQ(toastText(), QString());

    field->clear();
    type(field, QStringLiteral("vrl abcd efgh"));
    click("cloudJoin");
    ASSERT_TRUE(settled(QStringLiteral("sync_shop"), QStringLiteral("VRL ABCD EFGH")));
    // B is asked for, not numbered under: the first sync with the shop settles it.
    EXPECT_EQ(stored(QStringLiteral("letter_asked")), QStringLiteral("B"));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));
    EXPECT_EQ(stored(QStringLiteral("sync_cpushed")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("sync_cpulled")), QString());
    // The stored code is shown with its QR code; "Stop syncing" asks, then switches off.
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QrView*>(QStringLiteral("cloudQr")) != nullptr; }));
    EXPECT_EQ(screen->findChild<QrView*>(QStringLiteral("cloudQr"))->data(),
              QStringLiteral("vantrel://join?shop=VRL%20ABCD%20EFGH"));
    ASSERT_TRUE(waitUntil([&] {
        auto* copy = screen->findChild<QPushButton*>(QStringLiteral("cloudCopy"));
        return copy && copy->isVisible();
    }));
    click("cloudCopy");
    EXPECT_EQ(platform.clipboard, QStringLiteral("VRL ABCD EFGH"));
    EXPECT_EQ(toastText(), QStringLiteral("Copied"));
    click("cloudStop");
    auto* confirm = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text(), QStringLiteral("Stop syncing?"));
    confirm->findChild<QPushButton*>(QStringLiteral("confirmOk"))->click();
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QString()));
    EXPECT_EQ(stored(QStringLiteral("sync_shop")), QString());

    // A PC that creates the code keeps its letter, or none.
    setSetting(QStringLiteral("number_suffix"), QString());
    click("syncRoleCloud");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("cloud")));
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QPushButton*>(QStringLiteral("cloudCreate")) != nullptr; }));
    click("cloudCreate");
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("sync_shop")).startsWith(QStringLiteral("VRL-")); }));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QString());
}

// The program's replication through a stand-in relay at `url`.
class RelayReplicator : public Replicator {
public:
    RelayReplicator(db::AppDatabase& db, QString url) : service_(db), url_(std::move(url)) {}
    QFuture<int> syncOnline(const QString& shopCode, const QString& deviceId) override {
        sync::RelaySyncOptions options;
        options.relayUrl = url_;
        options.exchangeLimitMs = kOutcomeMs;  // a held push waits as long as the test may take
        options.stopAsked = stop_;
        return service_.syncOnline(shopCode, deviceId, std::move(options));
    }
    QFuture<int> syncWith(const QString&, const QString&, const QString&) override { return QtFuture::makeReadyFuture(0); }
    void stopWhen(std::function<bool()> asked) override { stop_ = std::move(asked); }

private:
    sync::SyncService service_;
    QString url_;
    std::function<bool()> stop_;
};

// Fault: a first shop code had just been entered (the cursors as it leaves them: push "0", pull
// "") when the user stopped and entered another while the first code's push was held: the new code
// left the cursors as they were, the push's end wrote its cursor over them, and its pull kept the
// first shop's place. The tea pushed to the first shop never went to the second. Every new code
// now starts the cursors over under a new generation, which the push finds changed.
TEST_F(DataSyncTest, AShopCodeEnteredDuringTheFirstCodesPushSendsEverythingToTheNewShop) {
    FakeRelay relay;
    backgroundServices().replicator = [&relay](db::AppDatabase& d) -> std::unique_ptr<Replicator> {
        return std::make_unique<RelayReplicator>(d, relay.url());
    };
    await(db->transaction([](db::Session& s) { s.products().insert(db::ProductsCompanion::insert(QStringLiteral("Tea"))); }));
    const QString first = QStringLiteral("VRL-AB2C-DE3F");
    const QString second = QStringLiteral("VRL-GH4J-KL5M");
    relay.holdWhen = [shop = sync::SyncService::shopIdFor(first)](const QJsonObject& body) {
        return body.value(QLatin1String("action")).toString() == QLatin1String("push") &&
               body.value(QLatin1String("shop")).toString() == shop;
    };
    const auto enter = [&](const QString& code) {
        click("syncRoleCloud");
        ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("cloud")));
        ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLineEdit*>(QStringLiteral("cloudCode")) != nullptr; }));
        type(screen->findChild<QLineEdit*>(QStringLiteral("cloudCode")), code);
        click("cloudJoin");
        ASSERT_TRUE(settled(QStringLiteral("sync_shop"), code));
    };
    syncSection();
    enter(first);
    ASSERT_TRUE(waitUntil([&] { return relay.holding(); }));
    ASSERT_EQ(stored(QStringLiteral("sync_cpushed")), QStringLiteral("0"));
    ASSERT_EQ(stored(QStringLiteral("sync_cpulled")), QString());

    // "Stop syncing", then online again with the other code, while the push is held.
    click("cloudStop");
    auto* confirm = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(confirm, nullptr);
    confirm->findChild<QPushButton*>(QStringLiteral("confirmOk"))->click();
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QString()));
    enter(second);
    ASSERT_TRUE(scope->syncStatus().value().busy);  // the first code's push is still in flight
    relay.releaseHeld();

    // The sync the new code asked for has run once the first one ended.
    const QString secondShop = sync::SyncService::shopIdFor(second);
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonObject& pull : relay.bodies(QStringLiteral("pull")))
            if (pull.value(QLatin1String("shop")).toString() == secondShop) return !scope->syncStatus().value().busy;
        return false;
    }));
    QStringList teaIn;
    std::optional<qint64> lastOfSecond;
    for (const FakeRelay::Entry& e : relay.entries) {
        const QJsonObject batch = await(sync::SyncService::open(e.batch, sync::SyncService::normalizeShopCode(
                                                                             e.shop == secondShop ? second : first)));
        for (const QJsonValue& r : batch.value(QLatin1String("rows")).toArray())
            if (r.toObject().value(QLatin1String("r")).toObject().value(QLatin1String("name")).toString() == QLatin1String("Tea"))
                teaIn << (e.shop == secondShop ? QStringLiteral("second") : QStringLiteral("first"));
        if (e.shop == secondShop) lastOfSecond = e.id;
    }
    EXPECT_EQ(teaIn.join(QLatin1Char(' ')).toStdString(), "first second");
    ASSERT_TRUE(lastOfSecond.has_value());
    // The pull cursor stands on the second shop's entry, not on the first shop's.
    EXPECT_EQ(stored(QStringLiteral("sync_cpulled")).toStdString(), std::to_string(*lastOfSecond));
}

// Fault: Settings ▸ Data & sync ▸ Online ▸ "Join" with a shop's code wrote the letter B at once, and
// so did choosing "Online" again while a code was stored: this PC sold TKB-…-0001 before its first
// sync while P, which holds B, had sold its own. Both now ask for B: nothing is numbered until the
// first sync with the shop settled the letter (B is P's, so C here).
TEST_F(DataSyncTest, JoiningOnlineAsksForBAndNumbersNothingUntilTheFirstSyncSettledIt) {
    FakeRelay relay;
    backgroundServices().replicator = [&relay](db::AppDatabase& d) -> std::unique_ptr<Replicator> {
        return std::make_unique<RelayReplicator>(d, relay.url());
    };
    const QString code = QStringLiteral("VRL-AB2C-DE3F");
    // P, a PC of the shop holding B, sold TKB-2026-0001 and synced.
    QTemporaryDir elsewhere;
    {
        db::AppDatabase p(QStringLiteral("p"), elsewhere.path());
        await(p.transaction([&code](db::Session& s) {
            s.setSetting(QStringLiteral("device_id"), QStringLiteral("pc-p"));
            s.setSetting(QStringLiteral("number_suffix"), QStringLiteral("B"));
            s.setSetting(QStringLiteral("sync_shop"), code);
            s.setSetting(QStringLiteral("sync_role"), QStringLiteral("cloud"));
            db::DocumentsCompanion sold = db::DocumentsCompanion::insert(QStringLiteral("receipt"), QStringLiteral("TKB-2026-0001"));
            sold.deviceId = QStringLiteral("pc-p");
            s.documents().insert(sold);
        }));
        sync::SyncService pSync(p);
        sync::RelaySyncOptions options;
        options.relayUrl = relay.url();
        options.exchangeLimitMs = kOutcomeMs;
        await(pSync.syncOnline(code, QStringLiteral("pc-p"), options), kOutcomeMs);
        await(p.close());
    }
    setSetting(QStringLiteral("device_id"), QStringLiteral("this-pc"));
    syncSection();

    // "Online" chosen while a shop's code is stored (left from before): B asked for.
    setSetting(QStringLiteral("sync_shop"), QStringLiteral("VRL-GH4J-KL5M"));
    click("syncRoleCloud");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("cloud")));
    EXPECT_EQ(stored(QStringLiteral("letter_asked")), QStringLiteral("B"));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));
    click("syncRoleOff");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QString()));
    setSetting(QStringLiteral("sync_shop"), QString());
    await(db->transaction([](db::Session& s) { s.execute(QStringLiteral("DELETE FROM settings WHERE key = 'letter_asked'")); }));

    // "Online", the shop's code typed, "Join": its first sync held at the relay.
    SyncRunner runner(scope.get());
    relay.holdWhen = [](const QJsonObject&) { return true; };
    click("syncRoleCloud");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("cloud")));
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<QLineEdit*>(QStringLiteral("cloudCode")) != nullptr; }));
    type(screen->findChild<QLineEdit*>(QStringLiteral("cloudCode")), code);
    click("cloudJoin");
    ASSERT_TRUE(settled(QStringLiteral("sync_shop"), code));
    ASSERT_TRUE(waitUntil([&] { return relay.holding(); }));
    EXPECT_EQ(stored(QStringLiteral("letter_asked")), QStringLiteral("B"));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));
    ShopService shop = scope->shopService();
    db::ProductsCompanion article = db::ProductsCompanion::insert(QStringLiteral("Article"));
    article.price = 12000;
    const QString productId = await(shop.saveProduct(article, 10000));
    const db::Product product = *await(db->run([&](db::Session& s) { return s.products().byId(productId); }));
    Sale sale;
    sale.cart = {CartLine{product, 1000, product.price, 0}};
    try {
        await(shop.checkout(sale));
        ADD_FAILURE() << "sold before the first sync";
    } catch (const db::LetterWaitException& e) {
        EXPECT_EQ(e.why(), db::LetterWait::OnlineLetter);
    }
    EXPECT_EQ(sqliteTool(db->filePath(), QStringLiteral("SELECT COUNT(*) FROM documents")), QStringLiteral("0"));

    // The first sync goes through: B is P's, this PC numbers under C.
    relay.releaseHeld();
    ASSERT_TRUE(settled(QStringLiteral("number_suffix"), QStringLiteral("C")));
    EXPECT_EQ(stored(QStringLiteral("letter_asked")), QStringLiteral("(absent)"));
    EXPECT_EQ(await(shop.checkout(sale)).number.left(4), QStringLiteral("TKC-"));
}

TEST_F(DataSyncTest, TheMainPcPanelShowsRankedAddressesAndAQrCodeThatZbarReads) {
    addresses = {QStringLiteral("172.17.0.1"), QStringLiteral("10.0.0.5"), QStringLiteral("192.168.1.20")};
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));
    syncSection();
    QStringList shown;
    for (QLabel* chip : screen->findChildren<QLabel*>(QStringLiteral("hubAddress"))) shown << chip->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5"), QStringLiteral("172.17.0.1")}));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("hubCode"))->text(), QStringLiteral("ABCD2345"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("hubState"))->text(), QStringLiteral("…"));
    auto* qr = screen->findChild<QrView*>(QStringLiteral("hubQr"));
    ASSERT_NE(qr, nullptr);
    QTemporaryFile png(QDir::tempPath() + QStringLiteral("/hubqrXXXXXX.png"));
    ASSERT_TRUE(png.open());
    qr->grab().toImage().scaled(420, 420).save(png.fileName(), "PNG");
    EXPECT_EQ(run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png.fileName()}),
              QStringLiteral("vantrel://join?host=192.168.1.20%2C10.0.0.5%2C172.17.0.1&code=ABCD2345"));

    // "New code" writes another; the panel shows it at once.
    click("hubNewCode");
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("sync_code")) != QStringLiteral("ABCD2345"); }));
    ASSERT_TRUE(waitUntil([&] {
        auto* code = screen->findChild<QLabel*>(QStringLiteral("hubCode"));
        return code && code->isVisible() && code->text() == scope->setting(QStringLiteral("sync_code"));
    }));
    hubState().set(QStringLiteral("Address in use"));
    ASSERT_TRUE(waitUntil([&] {
        auto* s = screen->findChild<QLabel*>(QStringLiteral("hubState"));
        return s && s->text() == QStringLiteral("Could not start: Address in use");
    }));
    hubState().set(std::nullopt);
}

TEST_F(DataSyncTest, WithoutAddressesOrCodeTheMainPcPanelShowsNoQr) {
    setSetting(QStringLiteral("sync_role"), QStringLiteral("hub"));  // a role set by another writer, no code
    syncSection();
    EXPECT_TRUE(screen->findChildren<QLabel*>(QStringLiteral("hubAddress")).isEmpty());
    EXPECT_EQ(screen->findChild<QrView*>(QStringLiteral("hubQr")), nullptr);
}

// A main PC that answers at one address only; every other address cannot be reached.
struct OneAddressReplicator : Replicator {
    QString answering;
    QStringList* asked;
    OneAddressReplicator(QString a, QStringList* log) : answering(std::move(a)), asked(log) {}
    QFuture<int> syncOnline(const QString&, const QString&) override { return QtFuture::makeReadyFuture(0); }
    QFuture<int> syncWith(const QString& host, const QString&, const QString&) override {
        *asked << host;
        if (host == answering) return QtFuture::makeReadyFuture(1);
        return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(
            sync::SyncUnreachable(sync::SyncUnreachable::Reason::connection, QStringLiteral("Connection refused"))));
    }
};

TEST_F(DataSyncTest, SyncNowGoesToTheAddressJustTypedAndTheStatusFollowsAtOnce) {
    QStringList asked;
    backgroundServices().replicator = [&asked](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<OneAddressReplicator>(QStringLiteral("192.168.1.10"), &asked);
    };
    setSetting(QStringLiteral("sync_host"), QStringLiteral("192.168.1.10"));
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
    syncSection();
    auto* host = screen->findChild<QLineEdit*>(QStringLiteral("deviceHost"));
    auto* status = screen->findChild<QLabel*>(QStringLiteral("syncStatusLine"));
    auto* button = screen->findChild<QPushButton*>(QStringLiteral("deviceConnect"));
    ASSERT_TRUE(host && status && button);
    const auto settledOn = [&](const QString& start) {
        return waitUntil([&] { return !scope->syncStatus().value().busy && status->text().startsWith(start); }, 3000);
    };
    click("deviceConnect");
    ASSERT_TRUE(settledOn(QStringLiteral("Last sync: ")));
    EXPECT_EQ(button->text(), QStringLiteral("Sync now"));

    // A new address where nothing answers: the very next sync goes there and says so.
    host->clear();
    type(host, QStringLiteral("192.168.1.99"));
    click("deviceConnect");
    EXPECT_TRUE(settledOn(QStringLiteral("Can't reach the main PC. Check that:"))) << status->text().toStdString();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), QStringLiteral("192.168.1.99"));
    EXPECT_EQ(stored(QStringLiteral("sync_host")), QStringLiteral("192.168.1.99"));

    // The right address back: synced again at once, not at the next round 20 s later.
    host->clear();
    type(host, QStringLiteral("192.168.1.10"));
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    click("deviceConnect");
    EXPECT_TRUE(settledOn(QStringLiteral("Last sync: "))) << status->text().toStdString();
    EXPECT_EQ(asked.last(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(scope->syncStatus().value().error, std::nullopt);
}

// Fault: Enter in the client's address, pairing code or letter did nothing: what was typed stayed
// unwritten until "Connect" was clicked. Enter there now does what the button does: the three are
// written and the sync goes to the address typed. Typed key by key and all at once.
TEST_F(DataSyncTest, EnterInTheClientsFieldsConnectsAsTheButtonDoes) {
    QStringList asked;
    backgroundServices().replicator = [&asked](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<OneAddressReplicator>(QStringLiteral("192.168.1.10"), &asked);
    };
    setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
    syncSection();
    const struct {
        const char* field;  // Enter is pressed there
        bool atOnce;
        const char* host;
        const char* code;
        const char* letter;
    } cases[] = {
        {"deviceHost", false, "192.168.1.21", "ABCD2345", "C"},
        {"deviceCode", true, "192.168.1.22", "EFGH6789", "D"},
        {"deviceLetter", false, "192.168.1.23", "JKLM2345", "E"},
        {"deviceHost", true, "192.168.1.10", "NPQR6789", "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.atOnce ? ", at once" : ", key by key"));
        ASSERT_TRUE(waitUntil([&] { return !scope->syncStatus().value().busy; }));
        QLineEdit* enterIn = nullptr;
        for (const auto& [name, text] : {std::pair{"deviceHost", c.host}, {"deviceCode", c.code}, {"deviceLetter", c.letter}}) {
            auto* field = screen->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_TRUE(field);
            field->clear();
            typeKeys(field, QString::fromLatin1(text), c.atOnce);
            if (QLatin1String(name) == QLatin1String(c.field)) enterIn = field;
        }
        QTest::keyClick(enterIn, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty() && asked.last() == QLatin1String(c.host); }));
        EXPECT_EQ(stored(QStringLiteral("sync_host")), QString::fromLatin1(c.host));
        EXPECT_EQ(stored(QStringLiteral("sync_code")), QString::fromLatin1(c.code));
        // This PC has no letter yet: the one typed is the letter it asks the main PC for.
        EXPECT_EQ(stored(QStringLiteral("letter_asked")), QString::fromLatin1(c.letter));
        EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("(absent)"));
    }
}

TEST_F(DataSyncTest, ALetterTakenByAnotherPcIsReplacedInThePanelAndNotWrittenBack) {
    QStringList asked;
    backgroundServices().replicator = [&asked](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<OneAddressReplicator>(QStringLiteral("192.168.1.10"), &asked);
    };
    // What the first pull brought: a receipt of another client that numbers under B.
    db::DocumentsCompanion theirs = db::DocumentsCompanion::insert(QStringLiteral("receipt"), QStringLiteral("TKB-2026-0001"));
    theirs.deviceId = QStringLiteral("another-pc");
    await(db->table<db::DocumentsTable>().insertReturning(theirs));
    setSetting(QStringLiteral("device_id"), QStringLiteral("this-pc"));
    // This PC numbers under B (typed by hand, or given by an older main PC), not yet used.
    setSetting(QStringLiteral("number_suffix"), QStringLiteral("B"));
    syncSection();
    click("syncRoleDevice");
    ASSERT_TRUE(settled(QStringLiteral("sync_role"), QStringLiteral("device")));
    auto* letter = screen->findChild<QLineEdit*>(QStringLiteral("deviceLetter"));
    ASSERT_EQ(letter->text(), QStringLiteral("B"));
    type(screen->findChild<QLineEdit*>(QStringLiteral("deviceHost")), QStringLiteral("192.168.1.10"));
    SyncRunner runner(scope.get());
    ASSERT_TRUE(waitUntil([&] { return !scope->syncStatus().value().busy; }));
    click("deviceConnect");
    ASSERT_TRUE(settled(QStringLiteral("number_suffix"), QStringLiteral("C")));
    EXPECT_TRUE(waitUntil([&] { return letter->text() == QStringLiteral("C"); }));
    // "Sync now" stores what the panel shows: C stays.
    ASSERT_TRUE(waitUntil([&] { return !scope->syncStatus().value().busy; }));
    click("deviceConnect");
    ASSERT_TRUE(waitUntil([&] { return asked.size() >= 2 && !scope->syncStatus().value().busy; }));
    drain(*db);
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("C"));
}

// Fault: a client whose main PC cannot be reached, holding TKB-2025-0001 and -0002 of another PC
// and a purchase BAB-2025-0003, was given the letter B by hand in the panel; its next sale was
// TKB-2025-0001 again, and its first purchase BAB-2025-0001. The letter typed is now only asked
// of the main PC; a letter an earlier release wrote from the panel at once is numbered under
// after the numbers the store holds under it.
TEST_F(DataSyncTest, ALetterTypedByHandNumbersAfterWhatTheStoreHoldsUnderIt) {
    QStringList asked;
    backgroundServices().replicator = [&asked](db::AppDatabase&) -> std::unique_ptr<Replicator> {
        return std::make_unique<OneAddressReplicator>(QStringLiteral("192.168.1.10"), &asked);
    };
    setSetting(QStringLiteral("device_id"), QStringLiteral("this-pc"));
    setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
    setSetting(QStringLiteral("sync_host"), QStringLiteral("192.168.1.99"));
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    setSetting(QStringLiteral("number_suffix"), QStringLiteral("C"));
    // What an earlier exchange brought from another client numbering under B.
    sync::SyncService replication(*db);
    await(replication.ensureSetup());
    QJsonArray rows;
    for (const auto& [kind, number] : {std::pair{QStringLiteral("receipt"), QStringLiteral("TKB-2025-0001")},
                                       std::pair{QStringLiteral("receipt"), QStringLiteral("TKB-2025-0002")},
                                       std::pair{QStringLiteral("purchase"), QStringLiteral("BAB-2025-0003")}})
        rows.append(QJsonObject{{QStringLiteral("t"), QStringLiteral("documents")},
                                {QStringLiteral("r"), QJsonObject{{QStringLiteral("id"), number},
                                                                  {QStringLiteral("created_at"), 1740800000},
                                                                  {QStringLiteral("updated_at"), 1740800000},
                                                                  {QStringLiteral("device_id"), QStringLiteral("another-pc")},
                                                                  {QStringLiteral("kind"), kind},
                                                                  {QStringLiteral("number"), number},
                                                                  {QStringLiteral("date"), 1740800000}}}});
    ASSERT_EQ(await(replication.apply(rows, false)), 0);

    syncSection();
    auto* letter = screen->findChild<QLineEdit*>(QStringLiteral("deviceLetter"));
    ASSERT_NE(letter, nullptr);
    ASSERT_EQ(letter->text(), QStringLiteral("C"));
    letter->clear();
    type(letter, QStringLiteral("b"));
    click("deviceConnect");
    // Only asked of the main PC, which cannot be reached: this PC keeps numbering under C.
    ASSERT_TRUE(settled(QStringLiteral("letter_asked"), QStringLiteral("B")));
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty() && !scope->syncStatus().value().busy; }));
    EXPECT_EQ(stored(QStringLiteral("number_suffix")), QStringLiteral("C"));
    EXPECT_EQ(letter->text(), QStringLiteral("B"));
    // B, as a release before this one wrote it from the panel at once.
    setSetting(QStringLiteral("number_suffix"), QStringLiteral("B"));

    // The next sale at the till, and the next purchase.
    ShopService shop = scope->shopService();
    db::ProductsCompanion article = db::ProductsCompanion::insert(QStringLiteral("Article"));
    article.price = 12000;
    const QString productId = await(shop.saveProduct(article, 10000));
    const db::Product product = *await(db->run([&](db::Session& s) { return s.products().byId(productId); }));
    Sale sale;
    sale.cart = {CartLine{product, 1000, product.price, 0}};
    EXPECT_EQ(await(shop.checkout(sale)).number.toStdString(), "TKB-2025-0003");
    EXPECT_EQ(await(db->run(db::onClock(scope->clock(), [](db::Session& s) { return s.nextNumber(QStringLiteral("BA")); })))
                  .toStdString(),
              "BAB-2025-0004");
}

TEST(SyncStatusText, EachStatusInItsWords) {
    const QDateTime at(QDate(2025, 3, 1), QTime(14, 5, 9));
    struct Case {
        Lang lang;
        SyncStatus status;
        QString text;
        bool error;
    } cases[] = {
        {Lang::En, {std::nullopt, std::nullopt, false}, QString(), false},
        {Lang::En, {at, std::nullopt, true}, QStringLiteral("Syncing…"), false},
        {Lang::En, {at, std::nullopt, false}, QStringLiteral("Last sync: \u206614:05:09\u2069"), false},
        {Lang::En, {at, QStringLiteral("code"), false}, QStringLiteral("Not connected: wrong pairing code"), true},
        {Lang::Fr, {std::nullopt, QStringLiteral("code"), false}, QStringLiteral("Non connecté : code d'appairage incorrect"), true},
        {Lang::En, {std::nullopt, QStringLiteral("HTTP 500"), false}, QStringLiteral("Not connected: HTTP 500"), true},
        {Lang::Fr, {std::nullopt, QStringLiteral("relay not configured"), false},
         QStringLiteral("Non connecté : aucun serveur de synchronisation en ligne n'est configuré dans cette version du programme"), true},
        {Lang::Ar, {std::nullopt, QStringLiteral("relay not configured"), false},
         QStringLiteral("غير متصل: لا يوجد خادم مزامنة عبر الإنترنت في هذه النسخة من البرنامج"), true},
    };
    for (const Case& c : cases) {
        const SyncStatusText t = syncStatusText(L(c.lang), c.status);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.error, c.error);
    }
    // A sync whose rows this PC's store could not take: the cause in the user's words, not SQLite's.
    const QString full = replicationFailureText(
        std::make_exception_ptr(db::SqliteException(13, QStringLiteral("database or disk is full"))));
    EXPECT_EQ(syncStatusText(L(Lang::En), {std::nullopt, full, false}).text, QStringLiteral("Not connected: the disk is full"));
    EXPECT_EQ(syncStatusText(L(Lang::Fr), {std::nullopt, full, false}).text, QStringLiteral("Non connecté : le disque est plein"));
    EXPECT_EQ(syncStatusText(L(Lang::Ar), {std::nullopt, full, false}).text, QStringLiteral("غير متصل: القرص ممتلئ"));
    // A cause of this PC's store that cannot be told: the plain words, never SQLite's ("SQLite error 1: …").
    const QString other = replicationFailureText(std::make_exception_ptr(db::SqliteException(1, QStringLiteral("SQL logic error"))));
    EXPECT_EQ(syncStatusText(L(Lang::En), {std::nullopt, other, false}).text,
              QStringLiteral("Not connected: something went wrong with this PC's data"));
    EXPECT_EQ(syncStatusText(L(Lang::Fr), {std::nullopt, other, false}).text,
              QStringLiteral("Non connecté : une erreur est survenue dans les données de ce PC"));
    EXPECT_EQ(syncStatusText(L(Lang::Ar), {std::nullopt, other, false}).text, QStringLiteral("غير متصل: حدث خطأ في بيانات هذا الحاسوب"));
    // Nor the system's words behind a store that could not be opened: its cause.
    const QString unopened = replicationFailureText(std::make_exception_ptr(
        db::SqliteException(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), EACCES)));
    EXPECT_EQ(syncStatusText(L(Lang::En), {std::nullopt, unopened, false}).text,
              QStringLiteral("Not connected: access is not allowed (no permission, or a read-only disk or file)"));
    const SyncStatusText unreachable = syncStatusText(L(Lang::En), {std::nullopt, QStringLiteral("unreachable"), false});
    EXPECT_EQ(unreachable.text.split(QLatin1Char('\n')).size(), 5);
    EXPECT_TRUE(unreachable.text.startsWith(QStringLiteral("Can't reach the main PC. Check that:")));
}

// --- backups ---

TEST_F(DataSyncTest, AProtectedBackupOpensWithCryptographyWithoutTheCodesAndRestoresIntoAFreshStore) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie"));
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    setSetting(QStringLiteral("sync_shop"), QStringLiteral("VRL-SECR-ET22"));
    await(db->table<db::CategoriesTable>().insertReturning(db::CategoriesCompanion::insert(QStringLiteral("Drinks"))));
    const QString file = dir.filePath(QStringLiteral("copy.json"));
    platform.files->answer = file;
    open();
    in<QWidget>("data", "backupSection");

    // A cancelled save dialog writes nothing and records nothing.
    platform.files->answer.reset();
    click("backupSave");
    auto* ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    ask->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    ASSERT_TRUE(waitUntil([&] { return !platform.files->suggested.isEmpty(); }));
    EXPECT_EQ(platform.files->suggested.front(), QStringLiteral("vantrel-backup-2025-03-01-1000.json"));
    drain(*db);
    EXPECT_EQ(stored(QStringLiteral("last_backup")), QStringLiteral("(absent)"));
    EXPECT_FALSE(QFile::exists(file));

    platform.files->answer = file;
    click("backupSave");
    ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    type(ask->findChild<QLineEdit*>(QStringLiteral("backupPassword")), QStringLiteral("s3cret pass"));
    QTest::keyClick(ask->findChild<QLineEdit*>(QStringLiteral("backupPassword")), Qt::Key_Return);
    type(ask->findChild<QLineEdit*>(QStringLiteral("backupPasswordAgain")), QStringLiteral("s3cret pass"));
    QTest::keyClick(ask->findChild<QLineEdit*>(QStringLiteral("backupPasswordAgain")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Backup saved"); }));
    EXPECT_NE(stored(QStringLiteral("last_backup")), QStringLiteral("(absent)"));

    // python3 cryptography opens it with the password.
    const QString script = QStringLiteral(
        "import json,base64,hashlib,sys\n"
        "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
        "f=json.load(open(sys.argv[1]))\n"
        "salt,nonce,mac,data=[base64.b64decode(f[k]) for k in ('salt','nonce','mac','data')]\n"
        "key=hashlib.pbkdf2_hmac('sha256',sys.argv[2].encode(),salt,100000,32)\n"
        "plain=json.loads(AESGCM(key).decrypt(nonce,data+mac,None))\n"
        "keys=[r['key'] for r in plain['tables']['settings']]\n"
        "print(f['format'],plain['format'],'sync_code' in keys,'sync_shop' in keys,'company_name' in keys,len(plain['tables']['categories']))\n");
    EXPECT_EQ(run(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, QStringLiteral("s3cret pass")}),
              QStringLiteral("vantrel-backup-encrypted vantrel-backup False False True 1"));

    // Restored from the panel into a fresh store.
    screen.reset();
    scope.reset();
    db.reset();
    db = std::make_unique<db::AppDatabase>(QStringLiteral("fresh"), dir.path());
    scope = std::make_unique<AppScope>(*db, platform);
    ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    const db::User owner = signInAs(QStringLiteral("owner"));
    setSetting(QStringLiteral("sync_code"), QStringLiteral("HERE2345"));
    setSetting(QStringLiteral("sync_pulled"), QStringLiteral("57"));  // what this PC had received before
    const QString copies = dir.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(copies));
    setSetting(QStringLiteral("auto_backup_dir"), copies);  // where the copy made before a restore goes
    platform.files->openAnswer = file;
    open();
    in<QWidget>("data", "backupSection");

    // A wrong password: said so, nothing changed.
    click("backupRestore");
    ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    type(ask->findChild<QLineEdit*>(QStringLiteral("backupPassword")), QStringLiteral("wrong"));
    ask->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Wrong password"); }));
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(count(QStringLiteral("categories")), 0);
    dismissToast();

    click("backupRestore");
    ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    type(ask->findChild<QLineEdit*>(QStringLiteral("backupPassword")), QStringLiteral("s3cret pass"));
    ask->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    auto* confirm = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(confirm, nullptr);
    const QString question = confirm->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text();
    // The export time is the store clock's: business · dd/MM/yyyy HH:mm · n rows, the count held
    // to its word by a no-break space.
    static const QRegularExpression shape(QStringLiteral(
        "^Replace all current data with this backup\\?\nÉpicerie · \u2066\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\u2069 · \u2066\\d+\u2069\u00A0rows$"));
    EXPECT_TRUE(shape.match(question).hasMatch()) << question.toStdString();
    confirm->findChild<QPushButton*>(QStringLiteral("confirmOk"))->click();
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith(QStringLiteral("Data restored")); }))
        << toastText().toStdString();
    EXPECT_TRUE(toastText().contains(QStringLiteral("vantrel-before-restore-")));
    EXPECT_EQ(count(QStringLiteral("categories")), 1);
    EXPECT_EQ(stored(QStringLiteral("sync_code")), QStringLiteral("HERE2345"));  // this PC's own stays
    // Replication starts over: every row of the shop is asked for again.
    EXPECT_EQ(stored(QStringLiteral("sync_pulled")), QStringLiteral("(absent)"));
    EXPECT_EQ(stored(QStringLiteral("company_name")), QStringLiteral("Épicerie"));
    // The owner of the fresh store is not in the backup: signed out.
    ASSERT_TRUE(waitUntil([&] { return !scope->session().value().has_value(); }));
    (void)owner;
}

TEST_F(DataSyncTest, APlainBackupFileSavedWithAnEmptyPasswordAndAFileThatIsNotOurs) {
    const QString file = dir.filePath(QStringLiteral("plain.json"));
    platform.files->answer = file;
    open();
    in<QWidget>("data", "backupSection");
    click("backupSave");
    auto* ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    ask->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Backup saved"); }));
    EXPECT_EQ(run(QStringLiteral("python3"),
                  {QStringLiteral("-c"), QStringLiteral("import json,sys; print(json.load(open(sys.argv[1]))['format'])"), file}),
              QStringLiteral("vantrel-backup"));
    dismissToast();

    const QString other = dir.filePath(QStringLiteral("other.json"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"hello":"world"})");
    f.close();
    platform.files->openAnswer = other;
    click("backupRestore");
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("This file is not a Vantrel backup"); }));
}

// The company form, the stamp duty and the receipt footer are open while a backup is restored:
// they show the restored values, and Save writes those, never what the form read before.
TEST_F(DataSyncTest, FormsOpenAcrossARestoreShowTheRestoredValuesAndNeverWriteTheOldOnes) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("Before"));
    setSetting(QStringLiteral("company_phone"), QStringLiteral("0550"));
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    setSetting(QStringLiteral("receipt_footer"), QStringLiteral("Merci"));
    const QString copies = dir.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(copies));
    setSetting(QStringLiteral("auto_backup_dir"), copies);  // where the copy made before a restore goes
    const QString file = dir.filePath(QStringLiteral("before.json"));
    {
        BackupService service(*db, dir.path());
        await(service.exportBackupTo(file), 20000);
    }
    open();
    auto* form = in<CompanyForm>("business", "companyForm");
    auto* stamp = in<StampField>("business", "stampField");
    auto* printing = in<PrintingSection>("checkout", "printingSection");
    ASSERT_TRUE(form && stamp && printing);
    form->field(QStringLiteral("company_name"))->setText(QStringLiteral("Changed"));
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    dismissToast();
    stamp->field()->setText(QStringLiteral("2"));
    stamp->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    dismissToast();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    printing->footerField()->setFocus();
    printing->footerField()->setPlainText(QStringLiteral("Merci, à bientôt"));  // pasted over
    QTest::keyClick(printing->footerField(), Qt::Key_Tab);  // the typing ends
    ASSERT_TRUE(settled(QStringLiteral("receipt_footer"), QStringLiteral("Merci, à bientôt")));
    ASSERT_EQ(stored(QStringLiteral("company_name")), QStringLiteral("Changed"));

    // Restored from the panel.
    platform.files->openAnswer = file;
    in<QWidget>("data", "backupSection");
    click("backupRestore");
    auto* confirm = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_NE(confirm, nullptr);
    confirm->findChild<QPushButton*>(QStringLiteral("confirmOk"))->click();
    ASSERT_TRUE(waitUntil([&] { return toastText().startsWith(QStringLiteral("Data restored")); }));
    ASSERT_TRUE(settled(QStringLiteral("company_name"), QStringLiteral("Before")));
    EXPECT_TRUE(waitUntil([&] { return form->field(QStringLiteral("company_name"))->text() == QStringLiteral("Before"); }));
    EXPECT_EQ(stamp->field()->text(), QStringLiteral("1"));
    EXPECT_EQ(printing->footerField()->toPlainText(), QStringLiteral("Merci"));
    dismissToast();
    // The restore ended the session: whoever goes on signs in again.
    EXPECT_FALSE(scope->session().value().has_value());
    const std::optional<db::User> owner = await(db->table<db::UsersTable>().selectOne(QStringLiteral("role = 'owner'")));
    ASSERT_TRUE(owner);
    scope->signIn(*owner);

    // Save now writes what the store holds, and a new keystroke in the footer starts from it.
    form->field(QStringLiteral("company_phone"))->setText(QStringLiteral("0661"));
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    dismissToast();
    EXPECT_EQ(stored(QStringLiteral("company_name")), QStringLiteral("Before"));
    EXPECT_EQ(stored(QStringLiteral("company_phone")), QStringLiteral("0661"));
    stamp->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Saved"); }));
    dismissToast();
    EXPECT_EQ(stored(QStringLiteral("stamp_rate_bp")), QStringLiteral("100"));
    screen->activateWindow();  // back from the restore's dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    printing->footerField()->setFocus();
    QTest::keyClick(printing->footerField(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(printing->footerField(), QStringLiteral("!"));
    QTest::keyClick(printing->footerField(), Qt::Key_Tab);
    EXPECT_TRUE(settled(QStringLiteral("receipt_footer"), QStringLiteral("Merci!")));

    // A change that reaches the store just before Save (as a replicated row does, before the
    // screen heard of it) is not overwritten: the form says so and shows the stored values.
    form->field(QStringLiteral("company_name"))->setText(QStringLiteral("Typed here"));
    (void)db->setSetting(QStringLiteral("company_name"), QStringLiteral("From the other PC"));
    form->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), QStringLiteral("These details changed meanwhile (a restore or another PC). The stored values "
                                          "are shown again: check them, then save."));
    EXPECT_EQ(stored(QStringLiteral("company_name")), QStringLiteral("From the other PC"));
    EXPECT_TRUE(waitUntil(
        [&] { return form->field(QStringLiteral("company_name"))->text() == QStringLiteral("From the other PC"); }));
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

// A backup saved onto a full USB stick: the notice says it was not written because the disk is
// full, in the user's language, and the backup of the same name already there stays whole, plain
// or protected.
TEST_F(DataSyncTest, ABackupSavedOnAFullDiskSaysSoAndKeepsTheOldFile) {
    SmallFileSystem disk(16);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    ASSERT_TRUE(disk.put(QStringLiteral("kept.json"), 6000));
    disk.fill();
    platform.files->answer = disk.filePath(QStringLiteral("kept.json"));
    open();
    in<QWidget>("data", "backupSection");
    const struct {
        Lang lang;
        QString password;
        QString said;
    } cases[] = {
        {Lang::En, QString(), QStringLiteral("The file could not be written: the disk is full. Nothing was saved.")},
        {Lang::En, QStringLiteral("s3cret"), QStringLiteral("The file could not be written: the disk is full. Nothing was saved.")},
        {Lang::Fr, QString(), QStringLiteral("Le fichier n'a pas pu être écrit : le disque est plein. Rien n'a été enregistré.")},
        {Lang::Ar, QStringLiteral("s3cret"), QStringLiteral("تعذرت كتابة الملف: القرص ممتلئ. لم يُحفظ شيء.")},
    };
    for (const auto& c : cases) {
        const QString& password = c.password;
        useLook(c.lang);
        dismissToast();
        click("backupSave");
        auto* ask = waitDialog(QStringLiteral("passwordDialog"));
        ASSERT_NE(ask, nullptr);
        ask->findChild<QLineEdit*>(QStringLiteral("backupPassword"))->setText(password);
        ask->findChild<QLineEdit*>(QStringLiteral("backupPasswordAgain"))->setText(password);
        ask->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
        ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }))
            << toastText().toStdString();
        EXPECT_EQ(toastText().toStdString(), c.said.toStdString()) << password.size();
        QFile kept(disk.filePath(QStringLiteral("kept.json")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray(6000, 'k'));
        EXPECT_EQ(disk.files(), (QStringList{QStringLiteral("filler"), QStringLiteral("kept.json")}));
    }
    useLook(Lang::En);
}

// Fault: a restore whose rows the store could not take (a full disk) said "This file is not a
// Vantrel backup". It says the disk is full, in the user's language, and the data stays as it was.
TEST_F(DataSyncTest, ARestoreOnAFullDiskSaysTheDiskIsFullAndChangesNothing) {
    await(db->transaction([](db::Session& s) {
        for (int i = 0; i < 3000; ++i) s.products().insert(db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(i)));
    }));
    const QString file = dir.filePath(QStringLiteral("bigger.json"));
    await(BackupService(*db).exportBackupTo(file));
    // The store as it is now: two products, and no room to grow, as on a full disk.
    await(db->execute(QStringLiteral("DELETE FROM products WHERE name NOT IN ('Article 1', 'Article 2')")));
    await(db->execute(QStringLiteral("VACUUM")));
    await(db->run([](db::Session& s) {
        const int64_t pages = s.queryOne(QStringLiteral("PRAGMA page_count"))->integer(QStringLiteral("page_count"));
        s.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 8));
    }));
    const QString copies = dir.filePath(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(copies));
    setSetting(QStringLiteral("auto_backup_dir"), copies);  // where the copy made before a restore goes
    useLook(Lang::Fr);
    restoreFromThePanel(file);
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); })) << toastText().toStdString();
    EXPECT_EQ(toastText().toStdString(), "Une erreur est survenue : le disque est plein. Rien n'a été enregistré.");
    EXPECT_EQ(count(QStringLiteral("products")), 2);
    useLook(Lang::En);
}

// The password of a new backup is typed twice: two different texts are refused in the dialog and
// nothing is written; at restore, the password a protected file needs is not called optional.
TEST_F(DataSyncTest, ANewBackupPasswordIsTypedTwiceAndAFilesPasswordIsNotOptional) {
    const QString file = dir.filePath(QStringLiteral("twice.json"));
    platform.files->answer = file;
    open();
    in<QWidget>("data", "backupSection");
    click("backupSave");
    auto* ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Password (optional)"));
    auto* first = ask->findChild<QLineEdit*>(QStringLiteral("backupPassword"));
    auto* again = ask->findChild<QLineEdit*>(QStringLiteral("backupPasswordAgain"));
    auto* differ = ask->findChild<QLabel*>(QStringLiteral("backupPasswordsDiffer"));
    ASSERT_TRUE(first && again && differ);
    EXPECT_EQ(again->echoMode(), QLineEdit::Password);
    EXPECT_EQ(again->placeholderText(), QStringLiteral("Type the password again"));
    EXPECT_FALSE(differ->isVisible());

    // A typo in either field, by button or by Enter: refused, the dialog stays, nothing is written.
    const std::pair<const char*, const char*> typos[] = {{"s3cret", "s3cert"}, {"s3cret", ""}, {"", "s3cret"}};
    auto* ok = ask->findChild<QPushButton*>(QStringLiteral("dialogOk"));
    for (const auto& [a, b] : typos) {
        differ->hide();
        first->setText(QString::fromUtf8(a));
        again->setText(QString::fromUtf8(b));
        ok->setFocus();  // as a click with the mouse leaves it
        ok->click();
        QApplication::processEvents();
        EXPECT_TRUE(ask->isVisible()) << a << "/" << b;
        EXPECT_TRUE(differ->isVisible()) << a << "/" << b;
        EXPECT_EQ(differ->text(), QStringLiteral("The passwords don’t match"));
    }
    differ->hide();
    again->setText(QStringLiteral("s3cerx"));
    QTest::keyClick(again, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(ask->isVisible());
    QTest::qWait(100);
    EXPECT_TRUE(platform.files->suggested.isEmpty());  // not even the save dialog was asked
    EXPECT_FALSE(QFile::exists(file));

    // Typing in the second field clears the refusal; the same text twice saves.
    first->setText(QStringLiteral("s3cret"));
    again->clear();
    type(again, QStringLiteral("s3cret"));
    EXPECT_FALSE(differ->isVisible());
    ok->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Backup saved"); }));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(await(EncryptedBackup::decrypt(saved.readAll(), QStringLiteral("s3cret")), 20000).isEmpty());
    dismissToast();

    // At restore the protected file asks for its password once, not marked optional.
    platform.files->openAnswer = file;
    click("backupRestore");
    ask = waitDialog(QStringLiteral("passwordDialog"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("Password"));
    EXPECT_EQ(ask->findChild<QLineEdit*>(QStringLiteral("backupPassword"))->placeholderText(), QStringLiteral("Password"));
    EXPECT_EQ(ask->findChild<QLineEdit*>(QStringLiteral("backupPasswordAgain")), nullptr);
    for (const QLabel* label : ask->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("optional"))) << label->text().toStdString();
    ask->findChild<QPushButton*>(QStringLiteral("dialogCancel"))->click();
}

TEST_F(DataSyncTest, TheAutomaticBackupPanelChoosesBacksUpNowAndTurnsOff) {
    const QString folder = dir.filePath(QStringLiteral("auto"));
    ASSERT_TRUE(QDir().mkpath(folder));
    platform.files->folderAnswer = folder;
    open();
    in<QWidget>("data", "autoBackup");
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("autoBackupNow"))->isVisible());
    click("autoBackupChoose");
    ASSERT_TRUE(settled(QStringLiteral("auto_backup_dir"), folder));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("autoBackupFolder"))->text(), isolate(folder));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("autoBackupLast"))->text(), QStringLiteral("Last backup: Never"));
    click("autoBackupNow");
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("Backup saved"); }));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    ASSERT_TRUE(waitUntil([&] {
        return screen->findChild<QLabel*>(QStringLiteral("autoBackupLast"))->text().contains(QStringLiteral("01/03/2025"));
    }));
    click("autoBackupOff");
    ASSERT_TRUE(waitUntil([&] { return !scope->settingsMap().contains(QStringLiteral("auto_backup_dir")); }));
    EXPECT_EQ(stored(QStringLiteral("auto_backup_dir")), QStringLiteral("(absent)"));
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("autoBackupNow"))->isVisible());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);  // the copies stay
}

TEST_F(DataSyncTest, TheCheckSaysAllIsWellAndStartFreshWantsDelete) {
    await(db->table<db::CategoriesTable>().insertReturning(db::CategoriesCompanion::insert(QStringLiteral("Drinks"))));
    open();
    in<QWidget>("data", "dataCare");
    click("dataCheck");
    auto* report = waitDialog(QStringLiteral("dataCheckDialog"));
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(checkDone(report));
    QStringList lines;
    for (QLabel* l : report->findChildren<QLabel*>(QStringLiteral("dataCheckLine"))) lines << l->text();
    EXPECT_EQ(lines, QStringList{QStringLiteral("Everything is consistent.")});
    EXPECT_EQ(report->findChild<QPushButton*>(QStringLiteral("dataRepair")), nullptr);
    report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();

    for (const char* typed : {"delete it", "DELET"}) {
        click("dataStartFresh");
        auto* ask = waitDialog(QStringLiteral("wipeDialog"));
        ASSERT_NE(ask, nullptr);
        type(ask->findChild<QLineEdit*>(QStringLiteral("wipeConfirm")), QString::fromLatin1(typed));
        ask->findChild<QPushButton*>(QStringLiteral("wipeDelete"))->click();
        drain(*db);
        EXPECT_EQ(count(QStringLiteral("categories")), 1) << typed;
    }
    click("dataStartFresh");
    auto* ask = waitDialog(QStringLiteral("wipeDialog"));
    ASSERT_NE(ask, nullptr);
    type(ask->findChild<QLineEdit*>(QStringLiteral("wipeConfirm")), QStringLiteral("  delete "));
    ask->findChild<QPushButton*>(QStringLiteral("wipeDelete"))->click();
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("categories")) == 0; }));
    ASSERT_TRUE(waitUntil([&] { return !scope->session().value().has_value(); }));
}

// A sale cancelled on one PC while its goods came back on another: the check names the sale
// instead of saying all is well.
TEST_F(DataSyncTest, TheCheckTellsOfAReturnAgainstACancelledSale) {
    DocumentService documents = scope->documentService();
    const db::Document sale = await(documents.save(db::documentKinds::receipt,
                                                   {DocLine{std::nullopt, QStringLiteral("Milk"), 1000, 10000, 0, 0, false}},
                                                   QStringLiteral("cash"), std::nullopt, 10000, std::nullopt, std::nullopt));
    const QString line = await(documents.linesOf(sale.id)).at(0).id;
    const db::Document back =
        await(documents.creditNoteForReturn(sale.id, {{line, 1000}}, QStringLiteral("cash"), std::nullopt)).document;
    await(db->run([id = sale.id](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"), {id});
    }));
    open();
    in<QWidget>("data", "dataCare");
    click("dataCheck");
    auto* report = waitDialog(QStringLiteral("dataCheckDialog"));
    ASSERT_NE(report, nullptr);
    const QStringList lines = reportLines(report);
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(sale.number) && lines[0].contains(back.number) && lines[0].contains(QStringLiteral("cancelled")))
        << lines[0].toStdString();
    report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
}

// With VANTREL_SCREENSHOT_DIR set, the sync panels and the backup sections in Arabic and French.
TEST_F(DataSyncTest, PanelsInArabicAndFrench) {
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "screenshots only when asked";
    addresses = {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")};
    setSetting(QStringLiteral("auto_backup_dir"), QStringLiteral("/media/usb/VANTREL"));
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD2345"));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        setSetting(QStringLiteral("lang"), langCode(lang));
        for (const char* role : {"hub", "device", "cloud"}) {
            setSetting(QStringLiteral("sync_role"), QString::fromLatin1(role));
            open();
            group("data")->setExpanded(true);
            QApplication::processEvents();
            auto* section = screen->findChild<SyncSection*>(QStringLiteral("syncSection"));
            ASSERT_NE(section, nullptr);
            screen->scrollArea()->ensureWidgetVisible(section, 0, 0);
            QTest::qWait(200);
            screen->grab().save(QString::fromUtf8(shots) + QStringLiteral("/sync_%1_%2.png").arg(QString::fromLatin1(role), langCode(lang)));
            screen.reset();
        }
        open();
        group("data")->setExpanded(true);
        QApplication::processEvents();
        screen->scrollArea()->ensureWidgetVisible(screen->findChild<QWidget*>(QStringLiteral("backupSection")), 0, 0);
        QTest::qWait(200);
        screen->grab().save(QString::fromUtf8(shots) + QStringLiteral("/backup_%1.png").arg(langCode(lang)));
        screen.reset();
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
