#pragma once
// The PCs of one shop as the replication tests drive them: a PC's settings, what it sells, its
// store file opened on another PC, its exchanges with the main PC and the numbers its store holds.

#include "http_test_support.h"
#include "sync_fixture.h"

#include "core/db/letter_wait.h"
#include "core/services/shop_service.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"

#include <QDir>

#include <memory>

namespace vantrel::test::shop_pcs {

inline QString setting(SyncStore& s, const QString& key) {
    return s.text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key});
}
inline QString deviceOf(SyncStore& s) { return setting(s, QStringLiteral("device_id")); }
inline db::LetterWait waitOf(SyncStore& s) {
    return s.run([](db::Session& t) { return db::letterWaitIn(t); });
}

// A product of `price` saved on that PC (which any PC may do), for its sales.
inline db::Product productOn(SyncStore& store, int64_t price) {
    ShopService shop(*store.db, deviceOf(store));
    db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Article %1").arg(price));
    c.price = price;
    const QString id = await(shop.saveProduct(c, 10000));
    return *store.run([&](db::Session& s) { return s.products().byId(id); });
}

// One sale of one piece at `price` paid in cash, through the till's checkout on that PC.
inline db::Document sellOne(SyncStore& store, int64_t price) {
    const db::Product p = productOn(store, price);
    Sale sale;
    sale.cart = {CartLine{p, 1000, p.price, 0}};
    return await(ShopService(*store.db, deviceOf(store)).checkout(sale));
}

// The store file of `pc` opened on another PC with "Open a store file…", in `folder`: the new
// PC's store, as the program then holds it.
inline std::unique_ptr<SyncStore> openedOnAnotherPc(SyncStore& pc, const QString& folder) {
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

inline bool synced(SyncStore& pc, const QString& address) {
    return failureOf(pc.service->syncWith(address, kSyncCode)).text.isEmpty();
}

// Numbers that more than one document carries.
inline QStringList repeatedNumbers(SyncStore& s) {
    return s.run([](db::Session& t) {
        QStringList out;
        for (const auto& r : t.query(QStringLiteral("SELECT number FROM documents GROUP BY number HAVING COUNT(*) > 1")))
            out << r.text(QStringLiteral("number"));
        return out;
    });
}
inline QStringList receipts(SyncStore& s) {
    return s.run([](db::Session& t) {
        QStringList out;
        for (const auto& r : t.query(QStringLiteral("SELECT number FROM documents WHERE kind = 'receipt' ORDER BY number")))
            out << r.text(QStringLiteral("number"));
        return out;
    });
}

}  // namespace vantrel::test::shop_pcs
