#pragma once
// Amina's shop for the screen tests of a PC that joins it or holds a copy of its data: her main PC
// on loopback (her owner account, PIN kAminaPin, and Milk with its barcode) and the program's frame
// on this PC, driven as a cashier does.
#include <QAbstractButton>
#include <QApplication>
#include <QHostAddress>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/db/app_database.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "app/background/replication.h"
#include "app/background/service_factories.h"
#include "app/root/store_app.h"
#include "app/sales/pos_cart.h"
#include "app/signin/sign_in_pages.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"
#include "support/test_support.h"
#include "users_fixture.h"

namespace vantrel::test {

inline const QString kMilkBarcode = QStringLiteral("6130000000017");
inline const QString kAminaPin = QStringLiteral("2468");

struct AminasMainPc {
    // Another business set up the same way: its name, its type, the ready-made products of that
    // type or none.
    struct Business {
        QString company = QStringLiteral("Épicerie Amina");
        QString profile = QStringLiteral("shop");
        bool examples = false;
    };
    AminasMainPc() : AminasMainPc(Business{}) {}
    explicit AminasMainPc(const Business& business) {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("amina"), dir.path());
        await(ShopService(*db, QStringLiteral("amina-pc"))
                  .setup(business.company, QStringLiteral("en"), QStringLiteral("Amina"), kAminaPin, business.profile));
        if (business.examples)
            await(applyPreset(*db, business.profile, QStringLiteral("en"), QStringLiteral("amina-pc")));
        db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Milk"));
        milk.price = 12000;
        milk.barcode = kMilkBarcode;
        await(ShopService(*db, QStringLiteral("amina-pc")).saveProduct(milk, 50000));
        service = std::make_unique<sync::SyncService>(*db);
        sync::SyncServer::Options loopback;
        loopback.address = QHostAddress(QHostAddress::LocalHost);
        loopback.port = 0;
        server = std::make_unique<sync::SyncServer>(*service, kSyncCode, loopback);
        await(server->start());
    }
    ~AminasMainPc() {
        server.reset();
        service.reset();
        await(db->close());
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }

    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<sync::SyncService> service;
    std::unique_ptr<sync::SyncServer> server;
};

// The program's frame on this PC beside Amina's main PC, the background services of a PC of a shop
// running but the hub's server and the automatic backup.
class AminasShopTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        installBackgroundServices();
        backgroundServices().hubServer = nullptr;
        backgroundServices().autoBackup = nullptr;
    }
    void TearDown() override {
        waitUntil([&] { return !scope->syncStatus().value().busy; });
        app.reset();
        mainPc.reset();
        backgroundServices() = {};
        UsersTest::TearDown();
    }

    // The program's frame on this PC, as the root view shows it.
    void showTheFrame() {
        installSignInPages();
        app = std::make_unique<VantrelApp>(scope.get());
        app->resize(1280, 720);
        app->show();
        QApplication::setActiveWindow(app.get());
    }
    template <class T = QWidget>
    T* shown(const char* name) {
        T* found = nullptr;
        waitUntil([&] {
            found = app->findChild<T*>(QString::fromLatin1(name));
            return found && found->isVisible();
        });
        return found && found->isVisible() ? found : nullptr;
    }
    // The button `button` clicked once it shows and takes a click; the dialog `dialog` it opens.
    QDialog* clickFor(const char* button, const char* dialog) {
        auto* clicked = shown<QAbstractButton>(button);
        if (!clicked || !waitUntil([&] { return clicked->isEnabled(); })) return nullptr;
        QTest::mouseClick(clicked, Qt::LeftButton);
        return waitDialog(QString::fromLatin1(dialog));
    }
    // Amina's card, her PIN typed key by key, Enter: the till.
    void signInAsAmina() {
        auto* pin = clickFor("userCard", "pinDialog");
        ASSERT_NE(pin, nullptr);
        auto* field = pin->findChild<QLineEdit*>(QStringLiteral("pinField"));
        field->setFocus();
        QTest::keyClicks(field, kAminaPin);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_NE(shown<PosScreen>("posScreen"), nullptr);
    }
    // The milk scanned at the till as a scanner types it: true once it is one line in the sale.
    bool scanMilk() {
        auto* till = shown<PosScreen>("posScreen");
        if (!till || !waitUntil([&] { return till->productModel()->rowCount() > 0; })) return false;
        app->activateWindow();
        if (!QTest::qWaitForWindowActive(app.get())) return false;
        till->productArea()->setFocus();
        for (QChar c : kMilkBarcode)
            QTest::sendKeyEvent(QTest::Click, till->window()->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(till->window()->windowHandle(), Qt::Key_Return);
        return waitUntil([&] { return PosCart::of(scope.get()).cartNotifier().lines().size() == 1; });
    }

    std::unique_ptr<AminasMainPc> mainPc;
    std::unique_ptr<VantrelApp> app;
};

}  // namespace vantrel::test
