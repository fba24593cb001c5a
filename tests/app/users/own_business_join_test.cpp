// A new PC set up by its first run as a business of its own, then connected to a shop's main PC
// from Settings ▸ Data & sync: it is told what it holds and that the shop's data takes its place,
// and once the user agrees it joins as the first run's join does, a backup of its own data kept.
// Nothing of its own (name, business type, owner, recovery code, products, sales) reaches any PC
// of the shop. Driven through the program's real screens, with the shop's main PC and a client of
// it on loopback, every store read after each step.
#include "users_fixture.h"
#include "aminas_shop.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include "app/router/router.h"
#include "app/signin/setup_screen.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/user_service.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"

// Named, so that the helpers never meet those of the other files of the program's unity build.
namespace vantrel::test::own_business_join {
namespace {

// What every PC of the shop must still say of the shop once another PC has joined it.
struct ShopFacts {
    QString company, profile, recoveryHash;
    QStringList users;  // names, sorted
    int64_t products = 0;
    bool operator==(const ShopFacts&) const = default;
};

void PrintTo(const ShopFacts& f, std::ostream* out) {
    *out << f.company.toStdString() << " | " << f.profile.toStdString() << " | " << f.users.join(QLatin1Char(',')).toStdString()
         << " | " << f.products << " products | recovery " << f.recoveryHash.left(12).toStdString();
}

ShopFacts factsOf(db::AppDatabase& store) {
    return await(store.run([](db::Session& s) {
        ShopFacts f;
        f.company = s.setting(QStringLiteral("company_name")).value_or(QString());
        f.profile = s.setting(QStringLiteral("profile")).value_or(QString());
        f.recoveryHash = s.setting(QStringLiteral("recovery_hash")).value_or(QString());
        for (const auto& r : s.query(QStringLiteral("SELECT name FROM users WHERE deleted_at IS NULL ORDER BY name")))
            f.users << r.text(QStringLiteral("name"));
        f.products = s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM products WHERE deleted_at IS NULL"))->integer(QStringLiteral("n"));
        return f;
    }));
}

// The rows of `store` that the PC `device` wrote: its users, products, parties and documents.
int64_t rowsWrittenBy(db::AppDatabase& store, const QString& device) {
    return await(store.run([device](db::Session& s) {
        return s.queryOne(QStringLiteral("SELECT (SELECT COUNT(*) FROM users WHERE device_id = ?1) + "
                                         "(SELECT COUNT(*) FROM products WHERE device_id = ?1) + "
                                         "(SELECT COUNT(*) FROM parties WHERE device_id = ?1) + "
                                         "(SELECT COUNT(*) FROM documents WHERE device_id = ?1) AS n"),
                          {device})
            ->integer(QStringLiteral("n"));
    }));
}

QStringList repeated(db::AppDatabase& store) {
    return await(store.run([](db::Session& s) {
        QStringList out;
        for (const auto& r : s.query(QStringLiteral("SELECT number FROM documents GROUP BY number HAVING COUNT(*) > 1")))
            out << r.text(QStringLiteral("number"));
        return out;
    }));
}

// The words without the marks that keep numbers left to right inside Arabic.
QString plain(QString text) {
    for (char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069'}) text.remove(QChar(mark));
    return text;
}

class OwnBusinessJoinTest : public AminasShopTest {
protected:
    void SetUp() override {
        AminasShopTest::SetUp();
        ASSERT_TRUE(backups.isValid());
    }
    void TearDown() override {
        if (client) await(client->close());
        client.reset();
        AminasShopTest::TearDown();
    }

    // The shop: its main PC and a client that sold there under its letter.
    void theShop(const AminasMainPc::Business& business) {
        mainPc = std::make_unique<AminasMainPc>(business);
        // The owner wrote down her recovery code when she set the shop up.
        await(UserService(*mainPc->db, QStringLiteral("amina-pc")).newRecoveryCode());
        clientDir = std::make_unique<QTemporaryDir>();
        client = std::make_unique<db::AppDatabase>(QStringLiteral("client"), clientDir->path());
        await(client->transaction([](db::Session& s) {
            s.setSetting(QStringLiteral("device_id"), QStringLiteral("client-pc"));
            s.setSetting(QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B"));
        }));
        clientSyncs();
        const db::Product milk = *await(client->run([](db::Session& s) {
            return s.products().selectOne(QStringLiteral("\"barcode\" = ?"), {kMilkBarcode});
        }));
        Sale sale;
        sale.cart = {CartLine{milk, 1000, milk.price, 0}};
        clientSold = await(ShopService(*client, QStringLiteral("client-pc")).checkout(sale)).number;
        ASSERT_TRUE(clientSold.startsWith(QStringLiteral("TKB-"))) << clientSold.toStdString();
        clientSyncs();
        before = factsOf(*mainPc->db);
    }
    void clientSyncs() {
        sync::SyncService replication(*client);
        await(replication.syncWith(mainPc->address(), kSyncCode), 30000);  // a failure throws
    }

    // This PC's first run: "Start" with the business typed and the ready-made products or not.
    void firstRunStart(const QString& business, const QString& owner, bool examples) {
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));  // the guided tour is not the point here
        setSetting(QStringLiteral("lang"), QStringLiteral("en"));
        installSignInPages();
        showTheFrame();
        auto* setup = shown<SetupScreen>("setupScreen");
        ASSERT_NE(setup, nullptr);
        QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupBusiness")), business);
        setup->findChild<QCheckBox*>(QStringLiteral("setupPresets"))->setChecked(examples);
        QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupOwner")), owner);
        QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupPin")), QStringLiteral("1357"));
        QTest::keyClicks(setup->findChild<QLineEdit*>(QStringLiteral("setupRepeat")), QStringLiteral("1357"));
        QTest::mouseClick(setup->findChild<QPushButton*>(QStringLiteral("setupStart")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return scope->session().value().has_value(); }));
        // The owner's recovery code, written down.
        QDialog* code = waitDialog(QStringLiteral("recoveryCodeDialog"));
        ASSERT_NE(code, nullptr);
        QTest::mouseClick(code->findChild<QPushButton*>(QStringLiteral("recoveryDone")), Qt::LeftButton);
        if (examples) ASSERT_TRUE(waitUntil([&] { return !scope->products().value().empty(); }, 20000));
        // This PC keeps its backups in a folder of its own, where the one made before a join goes too.
        setSetting(QStringLiteral("auto_backup_dir"), backups.path());
    }

    // Settings ▸ Data & sync ▸ Connect to the main PC, the main PC's address and pairing code
    // typed, Connect: the question it asks.
    QDialog* connectToTheMainPc() {
        app->router()->go(QStringLiteral("/settings"));
        auto* settings = shown<SettingsScreen>("settingsScreen");
        if (!settings) return nullptr;
        settings->group(QStringLiteral("data"))->setExpanded(true);
        auto* role = shown<QAbstractButton>("syncRoleDevice");
        if (!role) return nullptr;
        QTest::mouseClick(role, Qt::LeftButton);
        auto* host = shown<QLineEdit>("deviceHost");
        auto* code = shown<QLineEdit>("deviceCode");
        if (!host || !code) return nullptr;
        host->clear();
        type(host, mainPc->address());
        code->clear();
        type(code, kSyncCode);
        return clickFor("deviceConnect", "confirmDialog");
    }
    static QString question(QDialog* dialog) {
        return plain(dialog->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text());
    }
    static void answer(QDialog* dialog, const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // Whether this PC holds the shop's data now, its own session ended by it.
    bool joined() {
        return waitUntil([&] {
            return scope->setting(QStringLiteral("company_name")) == before.company && !scope->session().value() &&
                   !scope->syncStatus().value().busy;
        }, 30000);
    }
    // What the window says once joined: where this PC's own data was kept (read, then closed).
    QString keptPathSaid() {
        QDialog* said = waitDialog(QStringLiteral("joinedDialog"));
        if (!said) return QStringLiteral("(nothing said)");
        const QString path = said->findChild<QLabel*>(QStringLiteral("joinedKeptPath"))->text();
        QTest::mouseClick(said->findChild<QPushButton*>(QStringLiteral("joinedClose")), Qt::LeftButton);
        return path;
    }

    // The backups this PC kept before joining.
    QStringList keptBackups() const {
        return QDir(backups.path()).entryList({QStringLiteral("vantrel-before-join-*.json")}, QDir::Files);
    }

    // A backup restored into a store of its own: what it holds.
    ShopFacts restoredFrom(const QString& path, QStringList* numbers) {
        QTemporaryDir elsewhere;
        db::AppDatabase other(QStringLiteral("elsewhere"), elsewhere.path());
        await(BackupService(other, elsewhere.path()).restoreFile(path), 30000);
        const ShopFacts facts = factsOf(other);
        *numbers = await(other.run([](db::Session& s) {
            QStringList out;
            for (const auto& r : s.query(QStringLiteral("SELECT number FROM documents ORDER BY number")))
                out << r.text(QStringLiteral("number"));
            return out;
        }));
        await(other.close());
        return facts;
    }

    std::unique_ptr<QTemporaryDir> clientDir;
    QTemporaryDir backups;
    std::unique_ptr<db::AppDatabase> client;
    QString clientSold;
    ShopFacts before;  // the main PC's, before this PC connected
};

}  // namespace

// Fault: a PC set up by its first run as "Kiosk" (owner Dan Kiosk), or as "Third PC" (a shop with
// the ready-made products, owner Tim, one sale made), connected to a main PC from the settings:
// within one sync the shop on every PC took its company name and business type, its owner, its
// recovery code (the shop owner's own code no longer valid) and its products, and its sale met the
// shop's TK-…-0001. Now Connect says what this PC holds and that the shop's data takes its place;
// Cancel leaves both as they were; Confirm keeps a backup of this PC's data, then the PC joins
// with the shop's data alone and is given a letter. Every PC of the shop still says what the shop
// is, and the backup restores this PC's own business.
TEST_F(OwnBusinessJoinTest, APcSetUpOnItsOwnJoinsWithTheShopsDataAndKeepsItsOwnInABackup) {
    const struct {
        const char* name;
        AminasMainPc::Business shop;
        const char* business;
        const char* owner;
        bool examples;
        bool sells;
    } cases[] = {
        {"Kiosk", {}, "Kiosk", "Dan Kiosk", false, false},
        {"Third PC beside a pharmacy", {QStringLiteral("Green Cross Pharmacy"), QStringLiteral("pharmacy"), true}, "Third PC",
         "Tim", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theShop(c.shop);
        firstRunStart(QString::fromUtf8(c.business), QString::fromUtf8(c.owner), c.examples);
        QString ownSale;
        if (c.sells) {
            db::ProductsCompanion tea = db::ProductsCompanion::insert(QStringLiteral("Tea box"));
            tea.price = 45000;
            const QString teaId = await(scope->shopService().saveProduct(tea, 10000));
            const db::Product first = *await(db->run([teaId](db::Session& s) { return s.products().byId(teaId); }));
            Sale sale;
            sale.cart = {CartLine{first, 1000, first.price, 0}};
            ownSale = await(scope->shopService().checkout(sale)).number;
            ASSERT_TRUE(ownSale.startsWith(QStringLiteral("TK-"))) << ownSale.toStdString();
        }
        const ShopFacts own = factsOf(*db);
        const int64_t ownDocuments = count(QStringLiteral("documents"));
        const QString thisPc = scope->setting(QStringLiteral("device_id"));
        ASSERT_FALSE(thisPc.isEmpty());

        // Asked first, with what this PC holds; Cancel changes nothing anywhere.
        QDialog* asked = connectToTheMainPc();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(question(asked),
                  QStringLiteral("This PC holds a business of its own: “%1” (users: 1, products: %2, documents: %3). "
                                 "A PC joins a shop with the shop's data: the shop's data takes the place of this PC's, "
                                 "and none of this PC's data goes to the shop (not its name, users, recovery code, "
                                 "products or sales). A backup of this PC's data is kept first.\n\n"
                                 "Replace this PC's data with the shop's?")
                      .arg(QString::fromUtf8(c.business))
                      .arg(own.products)
                      .arg(ownDocuments));
        answer(asked, "confirmCancel");
        drain(*db);
        EXPECT_EQ(factsOf(*db), own);
        EXPECT_EQ(scope->setting(QStringLiteral("sync_host")), QString());
        EXPECT_EQ(factsOf(*mainPc->db), before);
        EXPECT_TRUE(keptBackups().isEmpty());

        // Asked again, Confirm: this PC joins with the shop's data.
        asked = clickFor("deviceConnect", "confirmDialog");
        ASSERT_NE(asked, nullptr);
        answer(asked, "confirmOk");
        ASSERT_TRUE(joined()) << scope->setting(QStringLiteral("company_name")).toStdString();
        EXPECT_FALSE(scope->setting(QStringLiteral("number_suffix")).isEmpty());
        ASSERT_EQ(keptBackups().size(), 1);
        const QString kept = QDir(backups.path()).filePath(keptBackups().first());
        EXPECT_EQ(keptPathSaid(), kept);

        // Every PC of the shop, once each has synced twice around, says what the shop is.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(await(scope->syncNow(), 30000), std::nullopt);
            clientSyncs();
        }
        for (db::AppDatabase* pc : {mainPc->db.get(), client.get(), db.get()}) {
            SCOPED_TRACE(pc->storeId().toStdString());
            EXPECT_EQ(factsOf(*pc), before);
            EXPECT_EQ(repeated(*pc), QStringList());
            EXPECT_EQ(rowsWrittenBy(*pc, thisPc), 0);
        }
        // Its own business is whole in the backup, and comes back from it.
        QStringList numbers;
        EXPECT_EQ(restoredFrom(kept, &numbers), own);
        EXPECT_EQ(numbers, ownSale.isEmpty() ? QStringList() : QStringList{ownSale});

        // The next case on a PC of its own again.
        app.reset();
        mainPc.reset();
        await(client->close());
        client.reset();
        QDir(backups.path()).removeRecursively();
        QDir().mkpath(backups.path());
        await(db->run([](db::Session& s) { BackupService::wipeIn(s); }));
        ASSERT_TRUE(waitUntil([&] { return scope->users().value().empty(); }));
    }
}

}  // namespace vantrel::test::own_business_join
