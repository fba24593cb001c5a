/*
 * Building the struct writes a shop and one product to a fresh database, then starts a sync server
 * over it, so a test can pass address() to the PC under test once the constructor returns.
 */
#pragma once
// Amina's shop's main PC for the screen tests that join or copy a shop: her owner account (PIN
// kAminaPin), Milk with its barcode, served on loopback with the tests' sync code.
#include <QHostAddress>
#include <QTemporaryDir>

#include <memory>

#include "core/db/app_database.h"
#include "core/services/shop_service.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "support/test_support.h"

namespace vantrel::test {

inline const QString kMilkBarcode = QStringLiteral("6130000000017");
inline const QString kAminaPin = QStringLiteral("2468");

struct AminasMainPc {
    AminasMainPc() {
        db = std::make_unique<db::AppDatabase>(QStringLiteral("amina"), dir.path());
        // The shop and its owner are set up before the product is saved, and each step is awaited
        // so that the next one finds its data.
        await(ShopService(*db, QStringLiteral("amina-pc"))
                  .setup(QStringLiteral("Épicerie Amina"), QStringLiteral("en"), QStringLiteral("Amina"), kAminaPin,
                         QStringLiteral("shop")));
        db::ProductsCompanion milk = db::ProductsCompanion::insert(QStringLiteral("Milk"));
        milk.price = 12000;
        milk.barcode = kMilkBarcode;
        await(ShopService(*db, QStringLiteral("amina-pc")).saveProduct(milk, 50000));
        service = std::make_unique<sync::SyncService>(*db);
        sync::SyncServer::Options loopback;
        loopback.address = QHostAddress(QHostAddress::LocalHost);
        // Port 0 lets the system pick a free port, so tests running side by side don't collide.
        loopback.port = 0;
        server = std::make_unique<sync::SyncServer>(*service, kSyncCode, loopback);
        await(server->start());
    }
    // Taken down in reverse: the server uses the service and the service uses the database, which
    // is closed last.
    ~AminasMainPc() {
        server.reset();
        service.reset();
        await(db->close());
    }
    // The port is known only from the running server, hence not a constant.
    QString address() const { return QStringLiteral("127.0.0.1:") + QString::number(server->port()); }

    // Declared first, so destroyed last: the folder outlives the database kept in it.
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<sync::SyncService> service;
    std::unique_ptr<sync::SyncServer> server;
};

}  // namespace vantrel::test
