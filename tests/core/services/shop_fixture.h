/*
 * Gives each test a store of its own: SetUp opens a database in a temporary folder and puts a
 * ShopService on it, and TearDown closes the database again. The helpers block until their work on
 * the database is done, so a test reads as plain sequential code. Products and parties are written
 * through the service, while counts are read straight from the tables.
 */
#pragma once
// A fresh store in a temporary folder with a ShopService on it, and small readers for
// what a test checks afterwards.

#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/services/shop_service.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <memory>

namespace vantrel::test {

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setCurrencySymbol(QStringLiteral("DA"));
        db = std::make_unique<db::AppDatabase>(QStringLiteral("shop"), dir.path());
        shop = std::make_unique<ShopService>(*db, QStringLiteral("dev-1"));
    }
    void TearDown() override {
        // A failed ASSERT_TRUE in SetUp returns before db is made, and TearDown still runs, so db
        // may be null here.
        if (db) await(db->close());
    }

    // Runs f(Session&) on the worker and waits for it.
    template <class F>
    auto sync(F f) {
        // Since the caller waits here, f may capture its locals by reference.
        return await(db->run(std::move(f)));
    }

    // Both texts go into the SQL as they stand, so where must be an SQL condition; the default 1
    // holds for each row. COUNT(*) gives one row even for an empty table, hence no null check.
    int64_t count(const QString& table, const QString& where = QStringLiteral("1")) {
        return sync([&](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QStringLiteral(" WHERE ") + where)
                ->integer(QStringLiteral("n"));
        });
    }

    // A product saved through the service, with an opening stock.
    db::Product product(const QString& name, int64_t price, int64_t stock = 0, int64_t taxRate = 0,
                        bool trackStock = true, std::optional<QString> barcode = std::nullopt) {
        db::ProductsCompanion c = db::ProductsCompanion::insert(name);
        c.price = price;
        c.taxRate = taxRate;
        c.trackStock = trackStock;
        if (barcode) c.barcode = std::optional<QString>(*barcode);
        const QString id = await(shop->saveProduct(c, stock));
        return *sync([&](db::Session& s) { return s.products().byId(id); });
    }

    QString customer(int64_t creditLimit = 0, int64_t openingBalance = 0,
                     const QString& kind = QStringLiteral("customer")) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(kind, QStringLiteral("Client"));
        c.creditLimit = creditLimit;
        c.openingBalance = openingBalance;
        return await(shop->saveParty(c));
    }

    int64_t stock(const QString& productId) { return await(shop->stockOf(productId)); }

    // Members are destroyed in reverse order: shop, then db, then the folder that holds the store.
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<ShopService> shop;
};

}  // namespace vantrel::test
