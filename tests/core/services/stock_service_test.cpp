// The stock service: reorder list, bulk price changes, price history, losses and counts.
#include "back_office_fixture.h"

#include "core/db/db_errors.h"
#include "core/db/live_query.h"
#include "core/money/line_bounds.h"
#include "core/money/stored_bound.h"
#include "core/services/service_errors.h"
#include "core/services/stock_rules.h"
#include "core/services/stock_service.h"

#include <cmath>
#include <limits>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class Stock : public BackOfficeFixture {
protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        stockService = std::make_unique<StockService>(*db, QStringLiteral("dev-s"));
    }

    std::vector<StockLine> lines() { return await(stockService->lines()); }
    const StockLine* lineOf(const std::vector<StockLine>& all, const QString& productId) {
        for (const StockLine& l : all)
            if (l.product.id == productId) return &l;
        return nullptr;
    }
    int64_t priceOf(const QString& productId) {
        return sync([&](db::Session& s) { return s.products().byId(productId)->price; });
    }

    std::unique_ptr<StockService> stockService;
};

TEST(StockRules, ReorderQuantity) {
    struct Case {
        int64_t stock, minStock, sold30, want;
    };
    const int64_t big = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {6000, 5000, 30000, 8000},   // 6 < a week of 1 a day: max(10, 14) − 6
        {10000, 5000, 30000, 0},     // 10 left, a week is 7: no reorder
        {0, 0, 0, 0},                // needs reordering (0 ≤ 0) but nothing to suggest
        {5000, 5000, 0, 5000},       // at the minimum: up to twice the minimum
        {-2000, 0, 0, 2000},         // a negative stock adds its deficit
        {-2000, 1000, 30000, 16000}, // max(2, 14) + 2
        {1000, 0, 15, 0},            // 7 × 0,5 a day is 3,5 thousandths: 1 000 is enough
        {1, 0, 15, 6},               // round(14 × 15 / 30) = 7, less the 1 in stock
        {big, big, big, kMaxReorderQty},  // 2 × big − big, kept to 2^40
        {std::numeric_limits<int64_t>::min(), 0, 0, kMaxReorderQty},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reorderQuantity(c.stock, c.minStock, c.sold30), c.want)
            << c.stock << " " << c.minStock << " " << c.sold30;
    }
}

TEST(StockRules, ChangedPriceInIntegers) {
    struct Case {
        int64_t price;
        double percent;
        int64_t step;
        int64_t want;
    };
    const Case cases[] = {
        {123400, 10, 5, 135500},   // 1 357,40 to the nearest 5
        {123400, 10, 0, 135740},
        {50, 15, 0, 58},           // 57,5 half away from zero (the double product gives 57,49999…)
        {1000, -100, 0, 0},
        {1000, -150, 0, -500},
        {125000, 0.5, 0, 125625},
        {100, 10.1, 0, 110},       // 110,1
        {250, 0, 5, 500},          // 2,50 to the nearest 5 units: half away from zero
        {249, 0, 5, 0},
        {99900, -0.1, 100, 100000},
        {123456, 12.345678, 0, 138697},  // 138 697,23…
    };
    for (const Case& c : cases) {
        const auto m = percentInMillionths(c.percent);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(changedPrice(c.price, *m, c.step), c.want) << c.price << " " << c.percent << " " << c.step;
    }
    EXPECT_EQ(percentInMillionths(10.5), 10'500'000);
    EXPECT_EQ(percentInMillionths(-0.000001), -1);
    for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 1e10, -1e10})
        EXPECT_FALSE(percentInMillionths(bad).has_value()) << bad;
    EXPECT_THROW(changedPrice(std::numeric_limits<int64_t>::max(), 10'000'000, 0), std::overflow_error);
}

TEST_F(Stock, ReorderListFromStockAndSales) {
    const db::Product reorder = product(QStringLiteral("Six left"), 1000, 6000, 5000);
    const db::Product enough = product(QStringLiteral("Ten left"), 1000, 10000, 5000);
    const db::Product idle = product(QStringLiteral("Idle"), 1000, 0, 0);
    const db::Product old = product(QStringLiteral("Sold long ago"), 1000, 20000, 0);
    const db::Product untracked = product(QStringLiteral("Service"), 1000, 0, 0, false);
    const db::Product gone = product(QStringLiteral("Deleted"), 1000, 0, 0);
    await(shop->deleteProduct(gone.id, std::nullopt));

    const QDateTime t = now();
    // 30 units over the window for each of the first two, on a receipt and an invoice.
    for (const auto& p : {reorder, enough}) {
        document(QStringLiteral("receipt"), t.addDays(-29), 0, std::nullopt, {{p.id, 10000}});
        document(QStringLiteral("invoice"), t.addDays(-2), 0, std::nullopt, {{p.id, 20000}});
    }
    // Documents that are no sales: none of them counts.
    for (const QString& kind : {QStringLiteral("delivery"), QStringLiteral("credit_note"), QStringLiteral("quote")})
        document(kind, t.addDays(-1), 0, std::nullopt, {{reorder.id, 99000}});
    document(QStringLiteral("receipt"), t.addSecs(-60), 0, std::nullopt, {{reorder.id, 99000}},
             QStringLiteral("cancelled"));
    const db::Document deleted = document(QStringLiteral("receipt"), t.addSecs(-30), 0, std::nullopt, {{reorder.id, 99000}});
    softDelete(QStringLiteral("documents"), deleted.id);
    // A sale just outside the window sets the last sale only.
    const QDateTime longAgo = t.addSecs(-30 * 24 * 3600 - 1);
    document(QStringLiteral("receipt"), longAgo, 0, std::nullopt, {{old.id, 50000}});

    const auto all = lines();
    ASSERT_EQ(all.size(), 4u);  // tracked, not deleted
    EXPECT_EQ(lineOf(all, untracked.id), nullptr);
    EXPECT_EQ(lineOf(all, gone.id), nullptr);

    const StockLine* r = lineOf(all, reorder.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->stock, 6000);
    EXPECT_DOUBLE_EQ(r->perDay, 1000.0);
    EXPECT_EQ(r->toOrder, 8000);
    ASSERT_TRUE(r->lastSale.has_value());
    EXPECT_EQ(*r->lastSale, t.addDays(-2));
    EXPECT_EQ(r->lastSale->timeSpec(), Qt::UTC);

    EXPECT_EQ(lineOf(all, enough.id)->toOrder, 0);
    EXPECT_EQ(lineOf(all, idle.id)->toOrder, 0);
    EXPECT_FALSE(lineOf(all, idle.id)->lastSale.has_value());
    const StockLine* o = lineOf(all, old.id);
    EXPECT_EQ(*o->lastSale, longAgo);
    EXPECT_EQ(o->perDay, 0.0);

    // The window moves with the clock: a month on, nothing was sold in it.
    setNow(t.addDays(30));
    const auto later = lines();
    EXPECT_EQ(lineOf(later, reorder.id)->perDay, 0.0);
    EXPECT_EQ(lineOf(later, reorder.id)->toOrder, 0);  // 6 above the minimum of 5, and no sales
}

TEST_F(Stock, LinesComeInCreationOrderTiesById) {
    // One clock second for all: the order falls to the ids, and repeats run after run.
    std::vector<QString> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(product(QStringLiteral("P%1").arg(i)).id);
    setNow(now().addSecs(-3600));
    const QString earlier = product(QStringLiteral("Earlier")).id;
    std::sort(ids.begin(), ids.end());
    ids.insert(ids.begin(), earlier);
    const auto all = lines();
    ASSERT_EQ(all.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(all[i].product.id, ids[i]);
    EXPECT_EQ(lines(), all);
}

TEST_F(Stock, WatchedLinesFollowMovements) {
    const db::Product p = product(QStringLiteral("P"), 1000, 2000);
    QObject owner;
    auto* live = stockService->watchLines(&owner);
    ASSERT_TRUE(waitUntil([&] { return live->hasValue(); }));
    EXPECT_EQ(live->value().at(0).stock, 2000);
    await(stockService->recordLoss(p.id, 500, std::nullopt, std::nullopt));
    EXPECT_TRUE(waitUntil([&] { return live->value().at(0).stock == 1500; }));
}

TEST_F(Stock, BulkPriceChange) {
    const QString cat = sync([](db::Session& s) {
        return s.categories().insertReturning(db::CategoriesCompanion::insert(QStringLiteral("Drinks"))).id;
    });
    const db::Product a = product(QStringLiteral("A"), 123400, 0, 0, true, cat);
    const db::Product half = product(QStringLiteral("Half"), 50, 0, 0, true, cat);
    const db::Product zero = product(QStringLiteral("Zero"), 0, 0, 0, true, cat);
    const db::Product other = product(QStringLiteral("Other"), 123400);

    // +10 % to the nearest 5 DA, one category.
    EXPECT_EQ(await(stockService->bulkPriceChange(cat, 5, QStringLiteral("u-1"), 10)), 1);  // 0,50 → 0 skipped
    EXPECT_EQ(priceOf(a.id), 135500);
    EXPECT_EQ(priceOf(half.id), 50);
    EXPECT_EQ(priceOf(zero.id), 0);
    EXPECT_EQ(priceOf(other.id), 123400);

    // Every product, no rounding: +15 % of 0,50 is 0,58; a price of 0 stays and is not counted.
    setNow(now().addSecs(60));
    EXPECT_EQ(await(stockService->bulkPriceChange(std::nullopt, 0, std::nullopt, 15)), 3);
    EXPECT_EQ(priceOf(half.id), 58);
    EXPECT_EQ(priceOf(other.id), 141910);
    EXPECT_EQ(priceOf(a.id), 155825);

    // Each change is a product save: its history row (cost unchanged), audit row and device id.
    const auto history = await(stockService->priceHistory(a.id));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].oldPrice, 123400);
    EXPECT_EQ(history[1].newPrice, 135500);
    EXPECT_EQ(history[1].userId, QStringLiteral("u-1"));
    EXPECT_EQ(history[1].deviceId, QStringLiteral("dev-s"));
    EXPECT_EQ(history[0].newPrice, 155825);
    EXPECT_EQ(history[0].oldCost, history[0].newCost);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'product' AND action = 'update' AND "
                                                                "entity_id = '") + a.id + QLatin1Char('\'')),
              2);
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("device_id = 'dev-s'")), 3);

    // A change that rounds back to the same price changes nothing and counts nothing.
    EXPECT_EQ(await(stockService->bulkPriceChange(cat, 0, std::nullopt, 0.0001)), 0);
    EXPECT_EQ(count(QStringLiteral("price_history")), 4);

    EXPECT_THROW(await(stockService->bulkPriceChange(std::nullopt, 0, std::nullopt, std::nan(""))), RefusedException);
    try {
        await(stockService->bulkPriceChange(std::nullopt, 0, std::nullopt, 1e12));
        ADD_FAILURE();
    } catch (const RefusedException& e) {
        EXPECT_EQ(e.code(), Refusal::PercentageOutOfRange);
        EXPECT_STREQ(e.what(), "percentage out of range");
    }
}

TEST_F(Stock, BulkPriceChangeIsAllOrNothing) {
    const db::Product first = product(QStringLiteral("First"), 1000);
    setNow(now().addSecs(1));
    // Priced at the stored bound by an older PC: no form or service of this one takes such a price.
    const db::Product huge = product(QStringLiteral("Huge"), 1000);
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE products SET price = ? WHERE id = ?"), {kMaxStoredMagnitude, huge.id});
    });
    // The second product's new price is beyond what a product takes: the first one's change is
    // not made either. (Before the product's own bound was kept here, the store's refused it.)
    try {
        await(stockService->bulkPriceChange(std::nullopt, 0, std::nullopt, 200));
        ADD_FAILURE() << "changed";
    } catch (const RefusedException& e) {
        EXPECT_EQ(e.code(), Refusal::PriceTooLarge);
        EXPECT_EQ(e.names(), QStringList{QStringLiteral("Huge")});
    }
    EXPECT_EQ(priceOf(first.id), 1000);
    EXPECT_EQ(priceOf(huge.id), kMaxStoredMagnitude);
    EXPECT_EQ(count(QStringLiteral("price_history")), 0);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'update'")), 0);
}

// Fault: 99999999 typed for a percentage priced Honey jar at 900 000 891 DA and Coffee at
// 480 000 475,20 DA, prices their own form then refused to save. A change that would price any
// product beyond what the product form takes is refused, naming the first such product and the
// price it would have had, before any price is written; up to that bound a change is made, and a
// change that would bring prices below 1 centime leaves them as they are.
TEST_F(Stock, BulkPriceChangeKeepsThePricesAProductTakes) {
    const db::Product honey = product(QStringLiteral("Honey jar"), 90000);
    setNow(now().addSecs(1));
    const db::Product coffee = product(QStringLiteral("Coffee"), 48000);
    const auto refusal = [&](double percent) -> std::optional<std::pair<QString, int64_t>> {
        try {
            await(stockService->bulkPriceChange(std::nullopt, 0, std::nullopt, percent));
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::PriceTooLarge);
            EXPECT_EQ(e.figure().has_value(), true);
            return std::pair{e.names().value(0), e.figure().value_or(0)};
        }
        return std::nullopt;
    };
    EXPECT_EQ(refusal(99999999), (std::optional<std::pair<QString, int64_t>>{{QStringLiteral("Honey jar"), 90000089100}}));
    EXPECT_EQ(priceOf(honey.id), 90000);
    EXPECT_EQ(priceOf(coffee.id), 48000);
    EXPECT_EQ(count(QStringLiteral("price_history")), 0);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'update'")), 0);

    // A big minus prices nothing below 1 centime: nothing changes, nothing is counted.
    EXPECT_EQ(await(stockService->bulkPriceChange(std::nullopt, 0, std::nullopt, -99999999)), 0);
    EXPECT_EQ(priceOf(honey.id), 90000);
    EXPECT_EQ(priceOf(coffee.id), 48000);

    // Up to the bound: +100 % on half of it is taken; a millionth of a percent more (1 DA) is refused.
    setNow(now().addSecs(1));
    const db::Product half = product(QStringLiteral("Half"), kMaxUnitPrice / 2);
    EXPECT_EQ(refusal(100), std::nullopt);
    EXPECT_EQ(priceOf(half.id), kMaxUnitPrice);
    EXPECT_EQ(priceOf(honey.id), 180000);
    EXPECT_EQ(refusal(0.000001), (std::optional<std::pair<QString, int64_t>>{{QStringLiteral("Half"), kMaxUnitPrice + 100}}));
    EXPECT_EQ(priceOf(half.id), kMaxUnitPrice);
    EXPECT_EQ(priceOf(honey.id), 180000);
}

TEST_F(Stock, PriceHistoryNewestFirst) {
    const db::Product p = product(QStringLiteral("P"), 1000);
    const db::Product q = product(QStringLiteral("Q"), 1000);
    for (const int64_t price : {1100, 1200, 1300}) {
        setNow(now().addSecs(60));
        db::ProductsCompanion c;
        c.id = p.id;
        c.price = price;
        await(shop->saveProduct(c));
    }
    db::ProductsCompanion c;
    c.id = q.id;
    c.price = 5;
    await(shop->saveProduct(c));
    auto history = await(stockService->priceHistory(p.id));
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].newPrice, 1300);
    EXPECT_EQ(history[2].newPrice, 1100);
    softDelete(QStringLiteral("price_history"), history[0].id);
    history = await(stockService->priceHistory(p.id));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].newPrice, 1200);
    EXPECT_TRUE(await(stockService->priceHistory(QStringLiteral("nothing"))).empty());
}

TEST_F(Stock, RecordLossWritesMovementAndAudit) {
    const db::Product p = product(QStringLiteral("P"), 1000, 10000);
    await(stockService->recordLoss(p.id, 2500, QStringLiteral("broken"), QStringLiteral("u-1")));
    EXPECT_EQ(stock(p.id), 7500);
    const auto moves = sync([&](db::Session& s) {
        return s.stockMovements().select(QStringLiteral("kind = 'loss'"));
    });
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].qty, -2500);
    EXPECT_EQ(moves[0].note, QStringLiteral("broken"));
    EXPECT_EQ(moves[0].deviceId, QStringLiteral("dev-s"));
    const auto audit = sync([&](db::Session& s) { return s.auditLog().select(QStringLiteral("entity = 'stock'")); });
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].entityId, p.id);
    EXPECT_EQ(audit[0].action, QStringLiteral("loss"));
    EXPECT_EQ(audit[0].details, QStringLiteral("broken"));
    EXPECT_EQ(audit[0].userId, QStringLiteral("u-1"));
    EXPECT_EQ(audit[0].deviceId, QStringLiteral("dev-s"));

    for (const int64_t bad : {int64_t{0}, int64_t{-1}}) {
        try {
            await(stockService->recordLoss(p.id, bad, std::nullopt, std::nullopt));
            ADD_FAILURE() << bad;
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::QuantityNotPositive);
            EXPECT_STREQ(e.what(), "quantity must be positive");
        }
    }
    EXPECT_THROW(await(stockService->recordLoss(QStringLiteral("missing"), 1000, std::nullopt, std::nullopt)),
                 StateException);
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'loss'")), 1);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'stock'")), 1);
}

TEST_F(Stock, ApplyCountAdjustsOnlyWhatDiffers) {
    const db::Product a = product(QStringLiteral("A"), 1000, 10000);
    const db::Product b = product(QStringLiteral("B"), 1000, 5000);
    const db::Product c = product(QStringLiteral("C"), 1000, 0);

    const auto applied = await(
        stockService->applyCount({{a.id, 8000}, {b.id, 5000}, {c.id, 1500}}, QStringLiteral("u-1")));
    EXPECT_EQ(applied, (QMap<QString, int64_t>{{a.id, -2000}, {c.id, 1500}}));
    EXPECT_EQ(stock(a.id), 8000);
    EXPECT_EQ(stock(c.id), 1500);
    EXPECT_EQ(count(QStringLiteral("stock_movements"),
                    QStringLiteral("kind = 'adjust' AND note = 'count' AND device_id = 'dev-s'")),
              2);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'stock' AND action = 'adjust -2' AND "
                                                                "user_id = 'u-1'")),
              1);

    // A count that matches every stock returns nothing and writes nothing.
    const int64_t before = count(QStringLiteral("stock_movements"));
    EXPECT_TRUE(await(stockService->applyCount({{a.id, 8000}, {b.id, 5000}}, std::nullopt)).isEmpty());
    EXPECT_EQ(count(QStringLiteral("stock_movements")), before);
}

TEST_F(Stock, ApplyCountIsAllOrNothing) {
    const db::Product a = product(QStringLiteral("A"), 1000, 10000);
    EXPECT_THROW(await(stockService->applyCount({{a.id, 1000}, {QStringLiteral("missing"), 5000}}, std::nullopt)),
                 StateException);
    EXPECT_EQ(stock(a.id), 10000);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'stock'")), 0);
}

}  // namespace
