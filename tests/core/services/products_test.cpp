// Products: saving with price history and opening stock, adjustments, scanning and barcodes.
#include "shop_fixture.h"

#include "core/money/line_bounds.h"
#include "core/services/product_form_save.h"
#include "core/services/service_errors.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Products = ShopFixture;

// Checks how products are saved, priced, stocked, deleted and found by code, going through the
// shop service or the product form's store and then reading back the tables. A companion is a
// partial write: edit() names a stored product and leaves its other fields unset, which keeps them
// as they are, while insert() starts a new product. Besides the result, many tests count rows in
// price_history, stock_movements and audit_log, since a save must leave the right trail and a
// refused one none. Quantities are in thousandths of a unit.
db::ProductsCompanion edit(const QString& id) {
    db::ProductsCompanion c;
    c.id = id;
    return c;
}

TEST_F(Products, PriceHistoryOnlyWhenPriceOrCostChanges) {
    const db::Product p = product(QStringLiteral("P"), 1000);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'create' AND entity = 'product'")), 1);

    db::ProductsCompanion c = edit(p.id);
    c.price = 1200;
    // price2 changes in the same save, but the history row has room for price and cost alone.
    c.price2 = 900;
    await(shop->saveProduct(c, 0, QStringLiteral("u-1")));
    auto history = sync([](db::Session& s) { return s.priceHistory().select(); });
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].oldPrice, 1000);
    EXPECT_EQ(history[0].newPrice, 1200);
    EXPECT_EQ(history[0].oldCost, 0);
    EXPECT_EQ(history[0].newCost, 0);
    EXPECT_EQ(history[0].userId, QStringLiteral("u-1"));

    // Same price, only price2: no history, but still an update.
    c = edit(p.id);
    // The price is set here but equals the stored 1200: history depends on a changed value, not on
    // the field being present.
    c.price = 1200;
    c.price3 = 700;
    c.name = QStringLiteral("Renamed");
    await(shop->saveProduct(c));
    EXPECT_EQ(count(QStringLiteral("price_history")), 1);
    const auto saved = sync([&](db::Session& s) { return s.products().byId(p.id); });
    EXPECT_EQ(saved->name, QStringLiteral("Renamed"));
    // price2 was not set in the second save, so the 900 from the first one must survive.
    EXPECT_EQ(saved->price2, 900);
    // Both saves are logged as updates, though one of them wrote no history.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'update'")), 2);

    // A cost change alone is history too, the price staying as stored.
    c = edit(p.id);
    c.cost = 500;
    await(shop->saveProduct(c));
    // Sorted by rowid, so that index 1 is the row just added.
    history = sync([](db::Session& s) { return s.priceHistory().select({}, {}, QStringLiteral("rowid")); });
    ASSERT_EQ(history.size(), 2u);
    // The write held no price, so the row takes 1200 from the stored product.
    EXPECT_EQ(history[1].newPrice, 1200);
    EXPECT_EQ(history[1].newCost, 500);

    // An id that names no product is refused, not reported as saved.
    EXPECT_THROW(await(shop->saveProduct(edit(QStringLiteral("missing")))), StateException);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity_id = 'missing'")), 0);
}

TEST_F(Products, OpeningStockAndAdjustments) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const db::Product none = product(QStringLiteral("N"), 1000, 0);
    // One row for two products: an opening stock of 0 writes no movement.
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'opening'")), 1);
    EXPECT_EQ(stock(p.id), 5000);
    EXPECT_EQ(stock(none.id), 0);

    // Setting the level it already has is no change, so no movement is written.
    await(shop->adjustStock(p.id, 5000, std::nullopt));
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'adjust'")), 0);
    await(shop->adjustStock(p.id, 3000, QStringLiteral("u-1"), QStringLiteral("count")));
    EXPECT_EQ(stock(p.id), 3000);
    const auto move = sync([](db::Session& s) { return s.stockMovements().selectOne(QStringLiteral("kind = 'adjust'")); });
    // The movement holds the difference: 3000 counted less 5000 in stock is -2000.
    EXPECT_EQ(move->qty, -2000);
    EXPECT_EQ(move->note, QStringLiteral("count"));
    // The audit text gives the difference in whole units, so -2000 reads as -2.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'stock' AND action = 'adjust -2'")), 1);
    // From 3000 to 4500 is 1500, written with a decimal comma as 1,5.
    await(shop->adjustStock(p.id, 4500, std::nullopt));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'adjust 1,5'")), 1);
}

// Fault: a new product saved with "Track stock" off still got an opening movement of the stock
// typed before the switch hid its field, so an untracked product showed a stock. An untracked
// product has no stock to open, whichever door saves it (the product form alone or as variants,
// or the service itself); a tracked one opens its stock as before.
TEST_F(Products, AnUntrackedProductGetsNoOpeningStockWhateverDoorSavesIt) {
    // The same write goes through each door, and save returns the ids so the checks below need not
    // know which door was used.
    const struct Case {
        const char* door;
        bool track;
        std::function<QStringList(db::ProductsCompanion)> save;  // the ids written
    } cases[] = {
        {"service", false, [&](db::ProductsCompanion c) { return QStringList{await(shop->saveProduct(c, 5000))}; }},
        {"service", true, [&](db::ProductsCompanion c) { return QStringList{await(shop->saveProduct(c, 5000))}; }},
        {"form", false, [&](db::ProductsCompanion c) {
             ProductFormSave request;
             request.values = c;
             request.openingStock = 5000;
             // The temporary store lives until the end of the full expression, so it outlasts the
             // await on its save.
             const std::vector<QString> ids = await(ProductFormStore(*db, QStringLiteral("dev-1")).save(request)).ids;
             return QStringList(ids.begin(), ids.end());
         }},
        {"variants", false, [&](db::ProductsCompanion c) {
             ProductFormSave request;
             request.values = c;
             // Variants can make one request write several products, which is why the ids come
             // back as a list and are checked one by one.
             request.variants = {QStringLiteral("S"), QStringLiteral("M")};
             request.openingStock = 5000;
             const std::vector<QString> ids = await(ProductFormStore(*db, QStringLiteral("dev-1")).save(request)).ids;
             return QStringList(ids.begin(), ids.end());
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.door) + (c.track ? " tracked" : " untracked"));
        db::ProductsCompanion write = db::ProductsCompanion::insert(QStringLiteral("P%1").arg(++n));
        write.price = 1000;
        write.trackStock = c.track;
        const QStringList ids = c.save(write);
        // With no ids the loop below would check nothing and still pass.
        ASSERT_FALSE(ids.isEmpty());
        for (const QString& id : ids) {
            EXPECT_EQ(stock(id), c.track ? 5000 : 0);
            // A stock of 0 could also come from movements that cancel out, so the rows themselves
            // are counted.
            EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("product_id = '%1'").arg(id)), c.track ? 1 : 0);
            // The switch is stored as an integer, hence the cast to 0 or 1 for the query.
            EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("id = '%1' AND track_stock = %2").arg(id).arg(int(c.track))), 1);
        }
    }
}

TEST_F(Products, RatesOutOfRangeNegativePricesAndCostsAreRefusedAndNothingIsSaved) {
    const db::Product p = product(QStringLiteral("P"), 1000);
    struct Case {
        const char* name;
        std::function<void(db::ProductsCompanion&)> set;
        Refusal code;
    };
    // Rates are in hundredths of a percent: 10000 is 100 %, so 10001 is the first value refused at
    // the top and -1 the first at the bottom.
    const std::vector<Case> cases = {
        {"tax rate", [](db::ProductsCompanion& c) { c.taxRate = -1; }, Refusal::NegativeRate},
        // Fault: a rate above 100 % was saved, and a sale of the product was then all VAT.
        {"tax rate above 100 %", [](db::ProductsCompanion& c) { c.taxRate = 10001; }, Refusal::RateAboveHundred},
        {"tax rate 999999999999 %", [](db::ProductsCompanion& c) { c.taxRate = 99999999999900; }, Refusal::RateAboveHundred},
        {"price", [](db::ProductsCompanion& c) { c.price = -1; }, Refusal::NegativePrice},
        {"price3", [](db::ProductsCompanion& c) { c.price3 = -500; }, Refusal::NegativePrice},
        {"cost", [](db::ProductsCompanion& c) { c.cost = -1; }, Refusal::NegativeCost},
        // A barcode typed into a price field: no form takes it, whichever door saves it.
        {"price past a product's", [](db::ProductsCompanion& c) { c.price = kMaxUnitPrice + 1; }, Refusal::PriceTooLarge},
        {"price2 a barcode", [](db::ProductsCompanion& c) { c.price2 = 613000000002200; }, Refusal::PriceTooLarge},
        {"price3 past a product's", [](db::ProductsCompanion& c) { c.price3 = kMaxUnitPrice + 1; }, Refusal::PriceTooLarge},
        {"cost past a product's", [](db::ProductsCompanion& c) { c.cost = kMaxUnitPrice + 1; }, Refusal::PriceTooLarge},
    };
    for (const Case& c : cases) {
        // Both ways in are tried, since a new product and an edit of a stored one must meet the
        // same bounds.
        for (const bool isNew : {true, false}) {
            db::ProductsCompanion write = isNew ? db::ProductsCompanion::insert(QStringLiteral("New")) : edit(p.id);
            c.set(write);
            try {
                // The opening stock would leave a movement behind if a new product were written
                // before its refusal.
                await(shop->saveProduct(write, 5000));
                ADD_FAILURE() << c.name;
            } catch (const RefusedException& e) {
                // The code is compared, not just the exception type, so a case cannot pass by
                // being refused for another reason.
                EXPECT_EQ(e.code(), c.code) << c.name;
            }
        }
    }
    // P alone remains, so none of the attempted inserts left a product.
    EXPECT_EQ(count(QStringLiteral("products")), 1);
    EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
    EXPECT_EQ(sync([&](db::Session& s) { return s.products().byId(p.id); })->price, 1000);
    // A zero rate, price and cost are fine, and so is a rate of 100 %.
    db::ProductsCompanion free = db::ProductsCompanion::insert(QStringLiteral("Free"));
    free.taxRate = 0;
    free.price = 0;
    free.cost = 0;
    EXPECT_NO_THROW(await(shop->saveProduct(free)));
    db::ProductsCompanion whole = db::ProductsCompanion::insert(QStringLiteral("Whole"));
    // The upper bound itself, 100 %, is allowed.
    whole.taxRate = 10000;
    EXPECT_NO_THROW(await(shop->saveProduct(whole)));
}

// A price or a cost past what the form takes is refused naming the product and the figure; one at
// it is kept, and so is a price another PC wrote before these bounds, while the product's other
// fields change.
TEST_F(Products, APricePastWhatTheFormTakesIsRefusedByName) {
    const db::Product p = product(QStringLiteral("Honey jar"), 1000);
    // Returns the names and the figure carried by the refusal. If the save goes through, it
    // records a failure and returns an empty pair, which matches neither expectation below.
    const auto refused = [&](const db::ProductsCompanion& write) -> std::pair<QStringList, int64_t> {
        try {
            await(shop->saveProduct(write));
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::PriceTooLarge);
            return {e.names(), e.figure().value_or(0)};
        }
        ADD_FAILURE() << "kept";
        return {};
    };
    db::ProductsCompanion fresh = db::ProductsCompanion::insert(QStringLiteral("Gold bar"));
    fresh.price = 613000000002200;
    // The product is not stored yet, so the name comes from the write itself.
    EXPECT_EQ(refused(fresh), std::make_pair(QStringList{QStringLiteral("Gold bar")}, int64_t{613000000002200}));
    db::ProductsCompanion dearer = edit(p.id);
    dearer.cost = kMaxUnitPrice + 1;
    // This write carries no name, so the refusal has to take it from the stored product.
    EXPECT_EQ(refused(dearer), std::make_pair(QStringList{QStringLiteral("Honey jar")}, kMaxUnitPrice + 1));
    EXPECT_EQ(count(QStringLiteral("products")), 1);
    // A refused cost change must not leave a history row either.
    EXPECT_EQ(count(QStringLiteral("price_history")), 0);

    db::ProductsCompanion most = edit(p.id);
    // The bound is inclusive: kMaxUnitPrice is kept, one more is refused.
    most.price = kMaxUnitPrice;
    most.cost = kMaxUnitPrice;
    EXPECT_NO_THROW(await(shop->saveProduct(most)));

    // Priced by an older PC: its form saves every field again, the price as it stands.
    sync([&](db::Session& s) {
        // Goes past the service, which would refuse this price as a change.
        s.execute(QStringLiteral("UPDATE products SET price = ? WHERE id = ?"), {int64_t{613000000002200}, p.id});
    });
    db::ProductsCompanion renamed = edit(p.id);
    renamed.name = QStringLiteral("Honey pot");
    // Above the bound but equal to the stored price, so it passes. Checking the value without
    // comparing it to the row would make such a product impossible to rename from the form.
    renamed.price = 613000000002200;
    EXPECT_NO_THROW(await(shop->saveProduct(renamed)));
    EXPECT_EQ(sync([&](db::Session& s) { return s.products().byId(p.id); })->name, QStringLiteral("Honey pot"));
}

TEST_F(Products, OperationsOnAnUnknownIdAreRefusedWithTheServicesError) {
    // Each call is wrapped in a function so that it starts inside EXPECT_THROW, and an error
    // thrown before the future is returned is caught as well.
    const std::vector<std::pair<const char*, std::function<QFuture<void>()>>> ops = {
        {"restoreProduct", [&] { return shop->restoreProduct(QStringLiteral("nope")); }},
        {"deleteParty", [&] { return shop->deleteParty(QStringLiteral("nope")); }},
        {"restoreParty", [&] { return shop->restoreParty(QStringLiteral("nope")); }},
        {"markCleared", [&] { return shop->cheques().markCleared(QStringLiteral("nope")); }},
        {"adjustStock", [&] { return shop->adjustStock(QStringLiteral("nope"), 5000, std::nullopt); }},
    };
    for (const auto& [name, op] : ops) EXPECT_THROW(await(op()), StateException) << name;
    // The adjustment of 5000 must fail before it writes a movement for a product that does not
    // exist.
    EXPECT_EQ(count(QStringLiteral("stock_movements")), 0);
    EXPECT_EQ(count(QStringLiteral("audit_log")), 0);
}

TEST_F(Products, DeleteAndRestore) {
    const db::Product p = product(QStringLiteral("P"), 1000, 0, 0, true, QStringLiteral("111"));
    await(shop->deleteProduct(p.id, QStringLiteral("u-1")));
    // A deleted product keeps its row but is no longer found by its code.
    EXPECT_FALSE(await(shop->findByBarcode(QStringLiteral("111"))));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'delete'")), 1);
    await(shop->restoreProduct(p.id));
    // Blanks around a scanned code are ignored.
    EXPECT_TRUE(await(shop->findByBarcode(QStringLiteral(" 111 "))));
    EXPECT_EQ(count(QStringLiteral("audit_log")), 2);  // create and delete; restoring writes none
}

TEST_F(Products, ScanFindsBarcodesThenScaleCodes) {
    db::ProductsCompanion kilo = db::ProductsCompanion::insert(QStringLiteral("Cheese"));
    // The 13-digit codes below split into a two-digit prefix, a five-digit item, a five-digit
    // value and a last digit. Item 12345 finds this product by its sku.
    kilo.sku = std::optional<QString>(QStringLiteral("12345"));
    kilo.price = 40000;
    const QString cheese = await(shop->saveProduct(kilo));
    db::ProductsCompanion free = db::ProductsCompanion::insert(QStringLiteral("Free"));
    free.barcode = std::optional<QString>(QStringLiteral("123"));
    // A price of 0 gives nothing to divide by when the code carries an amount, which is the case
    // expecting one unit.
    free.price = 0;
    const QString freeId = await(shop->saveProduct(free));
    db::ProductsCompanion blank = db::ProductsCompanion::insert(QStringLiteral("Blank sku"));
    blank.sku = std::optional<QString>(QString());
    await(shop->saveProduct(blank));
    // This barcode also reads as a scale code for item 12345, so it shows which lookup comes
    // first.
    const db::Product exact = product(QStringLiteral("Exact"), 100, 0, 0, true, QStringLiteral("2012345012509"));

    struct Case {
        const char* code;
        const char* mode;
        std::optional<QString> productId;  // none: nothing found
        std::optional<int64_t> qty;
    };
    // In weight mode the value 01250 is 1250 thousandths. In price mode it is an amount of 1250,
    // or 125000 in the price's hundredths; divided by Cheese's 40000 that is 3.125 units, so 3125.
    // A code of 12 digits, or one starting with 3, is not read as a scale code.
    const std::vector<Case> cases = {
        {"2012345012509", "weight", exact.id, std::nullopt},  // a real barcode wins, no quantity
        {"2912345012509", "weight", cheese, 1250},
        {"2912345012509", "price", cheese, 3125},
        {"2000123012509", "price", freeId, 1000},  // item 00123 finds barcode 123; no price: one unit
        {" 2000123012509 ", "weight", freeId, 1250},
        {"2000000012509", "weight", std::nullopt, std::nullopt},  // 00000 never matches an empty item code
        {"201234501250", "weight", std::nullopt, std::nullopt},
        {"3012345012509", "weight", std::nullopt, std::nullopt},
        {"", "weight", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = await(shop->findForScan(QString::fromUtf8(c.code), QString::fromUtf8(c.mode)));
        ASSERT_EQ(r.has_value(), c.productId.has_value()) << c.code << " " << c.mode;
        // Found and expected agree at this point, so an empty result is a passed case with nothing
        // more to compare.
        if (!r) continue;
        EXPECT_EQ(r->product.id, *c.productId) << c.code;
        // Compares optionals: a plain barcode must give no quantity at all, which differs from a
        // quantity of 0.
        EXPECT_EQ(r->qty, c.qty) << c.code << " " << c.mode;
    }

    // An item part 00123 also finds a product whose sku is 123.
    db::ProductsCompanion bySku = db::ProductsCompanion::insert(QStringLiteral("Olives"));
    // This sku is stored with its zeros, so the item part of 20 00777 00100 0 matches it as it
    // stands.
    bySku.sku = std::optional<QString>(QStringLiteral("00777"));
    const QString olives = await(shop->saveProduct(bySku));
    EXPECT_EQ(await(shop->findForScan(QStringLiteral("2000777001000"), QStringLiteral("weight")))->product.id, olives);
}

TEST_F(Products, ExtraBarcodes) {
    const db::Product p = product(QStringLiteral("P"), 100);
    // Codes are trimmed first, so the two spellings of 123 become one and the blank entry is
    // dropped.
    await(shop->setExtraBarcodes(p.id, {QStringLiteral(" 123 "), QString(), QStringLiteral("123"), QStringLiteral("456")}));
    EXPECT_EQ(await(shop->extraBarcodes(p.id)), (QStringList{QStringLiteral("123"), QStringLiteral("456")}));
    EXPECT_EQ(await(shop->findByBarcode(QStringLiteral("456")))->id, p.id);
    // The given list replaces the former one: 123 and 456 are gone afterwards, not added to.
    await(shop->setExtraBarcodes(p.id, {QStringLiteral("789")}));
    EXPECT_EQ(await(shop->extraBarcodes(p.id)), QStringList{QStringLiteral("789")});
    EXPECT_EQ(count(QStringLiteral("product_barcodes"), QStringLiteral("deleted_at IS NULL")), 1);

    // A deleted product's extra barcode does not hide a live product holding the same code.
    const db::Product q = product(QStringLiteral("Q"), 100);
    // P still holds 789 at this point, and the same code is accepted for Q as well.
    await(shop->setExtraBarcodes(q.id, {QStringLiteral("789")}));
    await(shop->deleteProduct(p.id, std::nullopt));
    EXPECT_EQ(await(shop->findByBarcode(QStringLiteral("789")))->id, q.id);
}

TEST_F(Products, AssignBarcodesSkipsHeldCodes) {
    // Takes the first code of the series. The last digit is the EAN-13 check digit: for number 1
    // the weighted sum is 2 + 3 x 1 = 5, which gives 5.
    product(QStringLiteral("Held"), 100, 0, 0, true, QStringLiteral("2000000000015"));
    const db::Product a = product(QStringLiteral("A"), 100);
    const db::Product b = product(QStringLiteral("B"), 100, 0, 0, true, QString());  // empty counts as none
    db::ProductsCompanion off = db::ProductsCompanion::insert(QStringLiteral("Inactive"));
    off.active = false;
    const QString inactive = await(shop->saveProduct(off));
    // A and B get a code; Held has one already and the inactive product is passed over.
    EXPECT_EQ(await(shop->assignBarcodes()), 2);
    auto barcodeOf = [&](const QString& id) { return sync([&](db::Session& s) { return s.products().byId(id)->barcode; }); };
    // Number 1 is held, so A gets number 2: 2 + 3 x 2 = 8, check digit 2. B follows with number 3:
    // the sum is 11, check digit 9.
    EXPECT_EQ(barcodeOf(a.id), QStringLiteral("2000000000022"));
    EXPECT_EQ(barcodeOf(b.id), QStringLiteral("2000000000039"));
    EXPECT_EQ(barcodeOf(inactive), std::nullopt);
    // A second run finds nobody without a code, so running it again changes nothing.
    EXPECT_EQ(await(shop->assignBarcodes()), 0);
    // Assigning codes is not logged as an update of the products.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'update'")), 0);
}

}  // namespace
