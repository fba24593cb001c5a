#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "support/test_support.h"

#include <QTemporaryDir>

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::await;

namespace {

class LiveTotals : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppDatabase db{QStringLiteral("totals"), dir.path()};

    // Inserts a party and returns its id.
    static QString party(Session& s, const QString& kind, int64_t opening = 0, bool deleted = false) {
        PartiesCompanion rest;
        rest.openingBalance = opening;
        if (deleted) rest.deletedAt = std::optional(s.now());
        return s.parties().insertReturning(PartiesCompanion::insert(kind, QStringLiteral("P"), rest)).id;
    }
    static void document(Session& s, const QString& party, const QString& kind, int64_t total,
                         const QString& status = documentStatuses::final, bool deleted = false) {
        DocumentsCompanion rest;
        rest.partyId = std::optional(party);
        rest.status = status;
        rest.total = total;
        if (deleted) rest.deletedAt = std::optional(s.now());
        s.documents().insert(DocumentsCompanion::insert(kind, QStringLiteral("N-1"), rest));
    }
    static void payment(Session& s, const QString& party, int64_t amount, const QString& direction,
                        bool deleted = false) {
        PaymentsCompanion rest;
        rest.partyId = std::optional(party);
        rest.direction = direction;
        if (deleted) rest.deletedAt = std::optional(s.now());
        s.payments().insert(PaymentsCompanion::insert(amount, rest));
    }
    QHash<QString, qint64> balances() {
        return await(db.run([](Session& s) { return s.balances(); }));
    }

    // Lets the worker finish whatever live runs earlier writes queued, then delivers their results.
    void settle() {
        await(db.run([](Session&) {}));
        test::waitUntil([] { return false; }, 150);
    }
};

}  // namespace

TEST_F(LiveTotals, BalancesFollowTheDocumentsAndPaymentsThatCount) {
    struct Ids {
        QString opening, customer, supplier, ignored, credited, deletedParty;
    };
    const Ids ids = await(db.transaction([](Session& s) {
        Ids i;
        i.opening = party(s, partyKinds::customer, 5000);
        i.customer = party(s, partyKinds::customer);
        document(s, i.customer, documentKinds::invoice, 10000);
        payment(s, i.customer, 4000, paymentDirections::in);
        i.supplier = party(s, partyKinds::supplier);
        document(s, i.supplier, documentKinds::purchase, 20000);
        payment(s, i.supplier, 20000, paymentDirections::out);
        // Nothing here counts: cancelled, converted, soft-deleted, a quote, a deleted payment.
        i.ignored = party(s, partyKinds::customer, -300);
        document(s, i.ignored, documentKinds::invoice, 3000, documentStatuses::cancelled);
        document(s, i.ignored, documentKinds::delivery, 3000, documentStatuses::converted);
        document(s, i.ignored, documentKinds::invoice, 2000, documentStatuses::final, true);
        document(s, i.ignored, documentKinds::quote, 4000);
        payment(s, i.ignored, 1000, paymentDirections::in, true);
        // Credit notes and returns to a supplier take away, whatever the party's kind.
        i.credited = party(s, partyKinds::customer);
        document(s, i.credited, documentKinds::receipt, 10000);
        document(s, i.credited, documentKinds::creditNote, 2500);
        document(s, i.credited, documentKinds::purchaseReturn, 500);
        i.deletedParty = party(s, partyKinds::customer, 900, true);
        return i;
    }));
    QHash<QString, qint64> b = balances();
    EXPECT_EQ(b.size(), 5);
    EXPECT_EQ(b.value(ids.opening), 5000);
    EXPECT_EQ(b.value(ids.customer), 6000);
    EXPECT_EQ(b.value(ids.supplier), 0);
    EXPECT_EQ(b.value(ids.ignored), -300);
    EXPECT_EQ(b.value(ids.credited), 7000);
    EXPECT_FALSE(b.contains(ids.deletedParty));

    // Money going the other way re-opens a balance.
    await(db.transaction([&](Session& s) {
        payment(s, ids.customer, 1000, paymentDirections::out);
        payment(s, ids.supplier, 500, paymentDirections::in);
    }));
    b = balances();
    EXPECT_EQ(b.value(ids.customer), 7000);
    EXPECT_EQ(b.value(ids.supplier), 500);
}

TEST_F(LiveTotals, StockIsTheSumOfMovementsNotDeleted) {
    struct Ids {
        QString product, still, deletedProduct, firstMovement;
    };
    const Ids ids = await(db.transaction([](Session& s) {
        Ids i;
        i.product = s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Milk"))).id;
        i.still = s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Salt"))).id;
        ProductsCompanion old;
        old.deletedAt = std::optional(s.now());
        old.trackStock = false;
        i.deletedProduct = s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Old"), old)).id;
        i.firstMovement =
            s.stockMovements().insertReturning(StockMovementsCompanion::insert(i.product, 5000, movementKinds::purchase)).id;
        s.stockMovements().insert(StockMovementsCompanion::insert(i.product, -2000, movementKinds::sale));
        s.stockMovements().insert(StockMovementsCompanion::insert(i.deletedProduct, 1500, movementKinds::opening));
        return i;
    }));
    QHash<QString, qint64> levels = await(db.run([](Session& s) { return s.stockLevels(); }));
    EXPECT_EQ(levels.size(), 2);
    EXPECT_EQ(levels.value(ids.product), 3000);
    EXPECT_EQ(levels.value(ids.deletedProduct), 1500);  // movements count whatever their product's state
    EXPECT_FALSE(levels.contains(ids.still));

    StockMovementsCompanion del;
    del.deletedAt = std::optional(QDateTime::currentDateTimeUtc());
    await(db.stockMovements().update(del, QStringLiteral("\"id\" = ?"), {ids.firstMovement}));
    levels = await(db.run([](Session& s) { return s.stockLevels(); }));
    EXPECT_EQ(levels.value(ids.product), -2000);
}

TEST_F(LiveTotals, EachStreamRunsAgainOnlyForTheTablesItReads) {
    const QString customer = await(db.run([](Session& s) { return party(s, partyKinds::customer, 100); }));
    const QString product =
        await(db.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Tea")))).id;

    QObject owner;
    auto* bal = db.watchBalances(&owner);
    auto* stock = db.watchStockLevels(&owner);
    int balRuns = 0, stockRuns = 0;
    QObject::connect(bal, &LiveQueryBase::changed, &owner, [&] { ++balRuns; });
    QObject::connect(stock, &LiveQueryBase::changed, &owner, [&] { ++stockRuns; });
    ASSERT_TRUE(test::waitUntil([&] { return balRuns == 1 && stockRuns == 1; }));
    EXPECT_EQ(bal->value().value(customer), 100);
    EXPECT_TRUE(stock->value().isEmpty());

    // A product write is read by neither query.
    ProductsCompanion price;
    price.price = 500;
    await(db.products().update(price, QStringLiteral("\"id\" = ?"), {product}));
    settle();
    EXPECT_EQ(balRuns, 1);
    EXPECT_EQ(stockRuns, 1);

    // A payment re-runs the balances only.
    await(db.run([customer](Session& s) { payment(s, customer, 40, paymentDirections::in); }));
    ASSERT_TRUE(test::waitUntil([&] { return balRuns == 2; }));
    settle();
    EXPECT_EQ(bal->value().value(customer), 60);
    EXPECT_EQ(stockRuns, 1);

    // A movement re-runs the stock levels only.
    await(db.stockMovements().insert(StockMovementsCompanion::insert(product, 2500, movementKinds::adjust)));
    ASSERT_TRUE(test::waitUntil([&] { return stockRuns == 2; }));
    settle();
    EXPECT_EQ(stock->value().value(product), 2500);
    EXPECT_EQ(balRuns, 2);

    // Taking the first result reads the current value once.
    EXPECT_EQ(await(bal->first()).value(customer), 60);
}
