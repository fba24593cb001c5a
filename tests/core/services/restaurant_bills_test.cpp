// The restaurant's bills and their split, deliveries and reservations.
#include "restaurant_workshop_fixture.h"

#include "core/db/db_errors.h"
#include "core/db/live_query.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Every test starts from the same two products, pizza at 100 and juice at 50, on top of the
// workshop fixture. Quantities are in thousandths: one added portion is 1000, so a line reading
// 2000 means two portions.
class RestaurantBills : public RestaurantWorkshopFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because the product() calls below already use what it
        // prepares.
        RestaurantWorkshopFixture::SetUp();
        pizza = product(QStringLiteral("Pizza"), 100, 0, 0, false);
        juice = product(QStringLiteral("Juice"), 50, 0, 0, false);
    }

    // Adds one portion of `p` at `price` (a price that changed, or a happy hour), a second later.
    void add(const QString& orderId, db::Product p, int64_t price) {
        // The clock moves before each insert, so no two items added here share a moment. The tests
        // compare lines and items by position and need an unambiguous order.
        advance(1);
        // The product is taken by value, so the changed price goes into this one call and the
        // fixture's own pizza or juice keeps its price.
        p.price = price;
        await(restaurant->addItem(orderId, p, std::nullopt));
    }

    // The order has no table, so a test can open several side by side without them meeting on one
    // table.
    QString dine() { return await(restaurant->openOrder(std::nullopt, std::nullopt)); }

    // Turns a cart into text such as "Pizza 2000@100", meaning name, quantity and unit price, so a
    // whole bill is compared in one expectation. A discount is appended only when it isn't zero,
    // so an unexpected one makes the comparison fail.
    static QStringList lines(const std::vector<CartLine>& cart) {
        QStringList out;
        for (const auto& l : cart)
            out << QStringLiteral("%1 %2@%3").arg(l.product.name).arg(l.qty).arg(l.unitPrice) +
                       (l.discount ? QStringLiteral(" -%1").arg(l.discount) : QString());
        return out;
    }

    std::vector<db::Reservation> reservations() {
        auto* live = restaurant->watchReservations(nullptr);
        auto out = await(live->first());
        delete live;
        return out;
    }

    db::Product pizza;
    db::Product juice;
};

TEST_F(RestaurantBills, ItemsMergeAtTheFirstPriceAndEachOtherPriceIsALine) {
    const QString a = dine();
    add(a, pizza, 100);
    add(a, juice, 50);
    add(a, pizza, 100);
    add(a, pizza, 80);
    // The two pizzas at 100 become one line that keeps the first pizza's place ahead of the juice,
    // while the one at 80 stays apart although the product is the same.
    EXPECT_EQ(lines(await(restaurant->cartFor(a))), (QStringList{"Pizza 2000@100", "Juice 1000@50", "Pizza 1000@80"}));

    // 100, 80, 80: the second item at 80 carries a note, so it stayed an item of its own.
    const QString b = dine();
    add(b, pizza, 100);
    add(b, pizza, 80);
    // The item with a note bypasses add(), so the clock step is repeated by hand.
    advance(1);
    db::Product at80 = pizza;
    at80.price = 80;
    await(restaurant->addItem(b, at80, QStringLiteral("well done")));
    EXPECT_EQ(lines(await(restaurant->cartFor(b))), (QStringList{"Pizza 1000@100", "Pizza 1000@80", "Pizza 1000@80"}));

    // An order without items gives an empty cart, while an unknown order id throws. Callers can
    // tell the two cases apart.
    EXPECT_TRUE(await(restaurant->cartFor(dine())).empty());
    EXPECT_THROW(await(restaurant->cartFor(QStringLiteral("nope"))), StateException);
}

TEST_F(RestaurantBills, ABillIsPaidThroughCheckout) {
    const QString o = dine();
    add(o, pizza, 100);
    add(o, pizza, 100);
    add(o, juice, 50);
    // Checkout comes first because markPaid needs the id of the receipt it creates. The total is 2
    // x 100 + 1 x 50 = 250.
    const db::Document receipt = await(shop->checkout(Sale{.cart = await(restaurant->cartFor(o))}));
    EXPECT_EQ(receipt.total, 250);
    await(restaurant->markPaid(o, receipt.id));
    const db::Order paid = order(o);
    EXPECT_EQ(paid.status, QStringLiteral("paid"));
    EXPECT_EQ(paid.documentId, receipt.id);
    // The document is optional here, so it's the unknown order id that causes the refusal.
    EXPECT_THROW(await(restaurant->markPaid(QStringLiteral("nope"), std::nullopt)), StateException);
}

TEST_F(RestaurantBills, TheDeliveryFeeIsALastLineOnlyWithFoodAndAFee) {
    const QString feeOnly = await(restaurant->openDelivery(QStringLiteral("Amine"), {}, {}, 20000, {}));
    EXPECT_TRUE(await(restaurant->cartFor(feeOnly)).empty());
    // Reading the cart of a delivery without food must not create the hidden product either. It
    // appears only once a fee line is really needed.
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("sku = '_delivery'")), 0);

    const QString free = await(restaurant->openDelivery(QStringLiteral("Amine"), {}, {}, 0, {}));
    add(free, pizza, 100);
    EXPECT_EQ(lines(await(restaurant->cartFor(free))), (QStringList{"Pizza 1000@100"}));

    // The label has to be set before the first bill that carries a fee, because that bill creates
    // the product and fixes its name.
    restaurant->setDeliveryLabel(QStringLiteral("Delivery"));
    add(feeOnly, pizza, 100);
    EXPECT_EQ(lines(await(restaurant->cartFor(feeOnly))), (QStringList{"Pizza 1000@100", "Delivery 1000@20000"}));

    // A later bill in another language reuses the product under its first name.
    restaurant->setDeliveryLabel(QStringLiteral("Livraison"));
    EXPECT_EQ(lines(await(restaurant->cartFor(feeOnly))), (QStringList{"Pizza 1000@100", "Delivery 1000@20000"}));
    // A third label still finds the existing row, so the lookup can't depend on the name. The sku
    // is what identifies the product.
    const db::Product hidden = await(restaurant->deliveryProduct(QStringLiteral("توصيل")));
    EXPECT_EQ(hidden.name, QStringLiteral("Delivery"));
    EXPECT_EQ(hidden.sku, QStringLiteral("_delivery"));
    EXPECT_FALSE(hidden.active);
    EXPECT_FALSE(hidden.trackStock);
    // The product itself costs nothing. The 20000 on the bill comes from the order's own fee, so
    // deliveries with different fees can share one product.
    EXPECT_EQ(hidden.price, 0);
    EXPECT_EQ(hidden.deviceId, QStringLiteral("dev-1"));
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("sku = '_delivery'")), 1);
}

TEST_F(RestaurantBills, TheOldestDeliveryProductAnswersWhenReplicationBroughtTwo) {
    const db::Product mine = await(restaurant->deliveryProduct(QStringLiteral("Livraison")));
    // The second row is inserted directly through the session, since deliveryProduct would return
    // the first one instead of creating another.
    sync([&](db::Session& s) {
        // Another PC's, created a minute later.
        db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Delivery"));
        p.sku = std::optional<QString>(QStringLiteral("_delivery"));
        p.active = false;
        p.trackStock = false;
        p.createdAt = now().addSecs(60);
        s.products().insert(p);
    });
    // Repeated calls with an unrelated label must keep giving the same id, so that bills don't
    // alternate between the two rows.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(await(restaurant->deliveryProduct(QStringLiteral("x"))).id, mine.id);
}

TEST_F(RestaurantBills, ASplitBillTakesAtMostEachItemsQuantity) {
    const QString o = dine();
    add(o, pizza, 100);
    add(o, juice, 50);
    add(o, pizza, 100);  // merged: pizza 2000
    // This local hides the fixture's now() for the rest of the test. Pizza is at index 0 and juice
    // at 1, as the later pizza was merged into the first.
    const auto now = items(o);
    ASSERT_EQ(now.size(), 2u);
    const QString p = now[0].id;
    const QString j = now[1].id;

    EXPECT_EQ(lines(await(restaurant->cartForItems(o, {{p, 500}}))), (QStringList{"Pizza 500@100"}));
    // Asking for 3000 of a pizza item holding 2000 gives 2000, so a split can't bill more than was
    // ordered.
    EXPECT_EQ(lines(await(restaurant->cartForItems(o, {{p, 3000}, {j, 1000}}))),
              (QStringList{"Pizza 2000@100", "Juice 1000@50"}));
    // A zero quantity and an id that isn't on this order are both left out without an error.
    EXPECT_TRUE(await(restaurant->cartForItems(o, {{p, 0}, {QStringLiteral("other"), 1000}})).empty());
    EXPECT_TRUE(await(restaurant->cartForItems(o, {})).empty());
}

TEST_F(RestaurantBills, PayingPartLowersTheItemsAndPayingAllClosesTheOrder) {
    const QString o = dine();
    add(o, pizza, 100);
    add(o, pizza, 100);
    add(o, juice, 50);
    const auto before = items(o);
    const db::Document first = await(shop->checkout(Sale{.cart = {CartLine{pizza, 1000, 100, 0}}}));
    // The pizza item goes from 2000 to 1000 and stays on the order, which remains open because
    // something is still unpaid.
    await(restaurant->removePaidPart(o, {{before[0].id, 1000}}, first.id));
    auto left = items(o);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].qty, 1000);
    EXPECT_EQ(order(o).status, QStringLiteral("open"));

    // The cart is read again after the first payment, so this receipt covers only what is left:
    // one pizza and one juice, 150 in all.
    const db::Document last = await(shop->checkout(Sale{.cart = await(restaurant->cartFor(o))}));
    // The juice holds 1000 and 5000 is given. The excess is ignored and the item disappears
    // instead of going negative.
    await(restaurant->removePaidPart(o, {{left[0].id, 1000}, {left[1].id, 5000}}, last.id));
    EXPECT_TRUE(items(o).empty());
    EXPECT_EQ(order(o).status, QStringLiteral("paid"));
    // The order refers to the receipt that closed it, not to the earlier partial one.
    EXPECT_EQ(order(o).documentId, last.id);
}

TEST_F(RestaurantBills, AFailedSplitPaymentChangesNothing) {
    const QString o = dine();
    add(o, pizza, 100);
    // The only item is then paid in full, so the call has to close the order and store the receipt
    // id, which is where it fails.
    const QString item = items(o)[0].id;
    // An unknown receipt is refused by the order's reference, after the item was lowered.
    EXPECT_THROW(await(restaurant->removePaidPart(o, {{item, 1000}}, QStringLiteral("no-such-document"))),
                 db::SqliteException);
    // The item is back at its full quantity, which shows that lowering items and closing the order
    // succeed or fail together.
    ASSERT_EQ(items(o).size(), 1u);
    EXPECT_EQ(items(o)[0].qty, 1000);
    EXPECT_EQ(order(o).status, QStringLiteral("open"));
}

TEST_F(RestaurantBills, DeliveriesStoreTrimmedDetailsAndChangeOnlyWhatIsGiven) {
    const QString o = await(restaurant->openDelivery(QStringLiteral("  Amine "), QStringLiteral("  "),
                                                     QStringLiteral(" 5 rue Didouche "), 20000, QStringLiteral("u-1")));
    db::Order d = order(o);
    EXPECT_EQ(d.kind, QStringLiteral("delivery"));
    EXPECT_EQ(d.status, QStringLiteral("open"));
    EXPECT_EQ(d.customerName, QStringLiteral("Amine"));
    // A phone of nothing but spaces is stored as null, not as an empty string.
    EXPECT_EQ(d.phone, std::nullopt);
    EXPECT_EQ(d.address, QStringLiteral("5 rue Didouche"));
    EXPECT_EQ(d.deliveryFee, 20000);
    EXPECT_EQ(d.deliveryStatus, QStringLiteral("new"));
    EXPECT_EQ(d.tableId, std::nullopt);
    EXPECT_EQ(d.userId, QStringLiteral("u-1"));

    advance(60);
    // Only the status is set. Fields left out of the update are unset and keep their stored
    // values, as the name and fee below show.
    await(restaurant->updateDelivery(o, DeliveryUpdate{.status = QStringLiteral("on_the_way")}));
    d = order(o);
    EXPECT_EQ(d.deliveryStatus, QStringLiteral("on_the_way"));
    EXPECT_EQ(d.customerName, QStringLiteral("Amine"));
    EXPECT_EQ(d.deliveryFee, 20000);
    EXPECT_EQ(d.updatedAt, now());

    // A blank address counts as given and clears the stored one, unlike an address that is left
    // out. The status is left out here and stays as it was.
    await(restaurant->updateDelivery(o, DeliveryUpdate{.name = QStringLiteral(" Sara "),
                                                       .phone = QStringLiteral(" 0555 12 34 56 "),
                                                       .address = QStringLiteral(" "),
                                                       .fee = 15000}));
    d = order(o);
    EXPECT_EQ(d.customerName, QStringLiteral("Sara"));
    EXPECT_EQ(d.phone, QStringLiteral("0555 12 34 56"));
    EXPECT_EQ(d.address, std::nullopt);
    EXPECT_EQ(d.deliveryFee, 15000);
    EXPECT_EQ(d.deliveryStatus, QStringLiteral("on_the_way"));
    // Even an update that changes nothing requires the order to exist.
    EXPECT_THROW(await(restaurant->updateDelivery(QStringLiteral("nope"), {})), StateException);
}

TEST_F(RestaurantBills, ReservationsAreTrimmedAndAnUpdateKeepsTheStatus) {
    const QString t = await(restaurant->saveTable(QStringLiteral("T1")));
    const QDateTime at = local(2025, 3, 7, 20, 30);
    const QString id = await(restaurant->saveReservation(std::nullopt, QStringLiteral(" Family Benali "), at, 5,
                                                         QStringLiteral("   "), QStringLiteral(" birthday "), t));
    auto r = *sync([&](db::Session& s) { return s.reservations().byId(id); });
    EXPECT_EQ(r.name, QStringLiteral("Family Benali"));
    EXPECT_EQ(r.phone, std::nullopt);
    EXPECT_EQ(r.note, QStringLiteral("birthday"));
    EXPECT_EQ(r.at, at);
    EXPECT_EQ(r.guests, 5);
    EXPECT_EQ(r.tableId, t);
    EXPECT_EQ(r.status, QStringLiteral("booked"));
    EXPECT_EQ(r.deviceId, QStringLiteral("dev-1"));

    // The status is moved away from its initial "booked" so that the next save would reveal a
    // reset.
    await(restaurant->setReservationStatus(id, QStringLiteral("no_show")));
    // Passing an id edits that row and returns the same id. Unlike a delivery update, this call
    // replaces the details as a whole: a null note or table clears what was stored.
    EXPECT_EQ(await(restaurant->saveReservation(id, QStringLiteral("Benali"), at.addSecs(3600), 4,
                                                QStringLiteral("0555"), std::nullopt, std::nullopt)),
              id);
    r = *sync([&](db::Session& s) { return s.reservations().byId(id); });
    EXPECT_EQ(r.status, QStringLiteral("no_show"));
    EXPECT_EQ(r.name, QStringLiteral("Benali"));
    EXPECT_EQ(r.phone, QStringLiteral("0555"));
    EXPECT_EQ(r.note, std::nullopt);
    EXPECT_EQ(r.tableId, std::nullopt);
    EXPECT_EQ(r.guests, 4);
    EXPECT_EQ(count(QStringLiteral("reservations")), 1);
    EXPECT_THROW(await(restaurant->setReservationStatus(QStringLiteral("nope"), QStringLiteral("cancelled"))),
                 StateException);
}

TEST_F(RestaurantBills, SeatingOpensTheTablesOrderWithTheReservationsGuests) {
    const QString t = await(restaurant->saveTable(QStringLiteral("T1")));
    // The table already has an open order, so seating must return this one and not start a second.
    const QString existing = await(restaurant->openOrder(t, std::nullopt));
    const QString id = await(restaurant->saveReservation(std::nullopt, QStringLiteral("Benali"), now(), 6,
                                                         std::nullopt, std::nullopt, t));
    const db::Reservation r = *sync([&](db::Session& s) { return s.reservations().byId(id); });
    EXPECT_EQ(await(restaurant->seat(r, QStringLiteral("u-1"))), existing);
    EXPECT_EQ(order(existing).guests, 6);  // overwritten on the order that was there
    EXPECT_EQ(sync([&](db::Session& s) { return s.reservations().byId(id); })->status, QStringLiteral("seated"));

    // Without a table: seated, no order.
    const QString walkIn = await(restaurant->saveReservation(std::nullopt, QStringLiteral("Sara"), now(), 2,
                                                             std::nullopt, std::nullopt, std::nullopt));
    const int64_t orders = count(QStringLiteral("orders"));
    // With no table there is nothing to open an order on, so the result is null, yet the
    // reservation still becomes seated.
    EXPECT_EQ(await(restaurant->seat(*sync([&](db::Session& s) { return s.reservations().byId(walkIn); }),
                                     std::nullopt)),
              std::nullopt);
    EXPECT_EQ(count(QStringLiteral("orders")), orders);
    EXPECT_EQ(count(QStringLiteral("reservations"), QStringLiteral("status = 'seated'")), 2);
}

TEST_F(RestaurantBills, ASeatingThatCannotOpenTheOrderLeavesTheReservationBooked) {
    const QString id = await(restaurant->saveReservation(std::nullopt, QStringLiteral("Benali"), now(), 6,
                                                         std::nullopt, std::nullopt, std::nullopt));
    db::Reservation r = *sync([&](db::Session& s) { return s.reservations().byId(id); });
    // Only the copy in memory is changed. The stored reservation has no table, and seat() works
    // with the table of the object it is given, so the database refuses the order's reference.
    r.tableId = QStringLiteral("no-such-table");
    EXPECT_THROW(await(restaurant->seat(r, std::nullopt)), db::SqliteException);
    // The status change and the new order belong together: when the order can't be created,
    // neither is kept.
    EXPECT_EQ(sync([&](db::Session& s) { return s.reservations().byId(id); })->status, QStringLiteral("booked"));
    EXPECT_EQ(count(QStringLiteral("orders")), 0);
}

TEST_F(RestaurantBills, TheReservationsListStartsThreeHoursBeforeItWasStarted) {
    // Times are relative to the clock at the moment of the call, which matters after the clock is
    // advanced below. A new reservation starts as booked, so another status needs a second call.
    auto book = [&](const QString& name, int64_t secsFromNow, const QString& status = QStringLiteral("booked")) {
        const QString id = await(restaurant->saveReservation(std::nullopt, name, now().addSecs(secsFromNow), 2,
                                                             std::nullopt, std::nullopt, std::nullopt));
        if (status != QStringLiteral("booked")) await(restaurant->setReservationStatus(id, status));
    };
    book(QStringLiteral("later"), 3600);
    // This one and the next lie a minute either side of the limit: 10740 seconds ago is inside
    // three hours (10800), 10860 is outside.
    book(QStringLiteral("2h59 ago"), -(2 * 3600 + 59 * 60));
    book(QStringLiteral("3h01 ago"), -(3 * 3600 + 60));
    book(QStringLiteral("cancelled"), 600, QStringLiteral("cancelled"));
    auto* live = restaurant->watchReservations(nullptr);
    QStringList seen;
    for (const auto& r : await(live->first())) seen << r.name;
    // The order is by reservation time, not by entry: "later" was saved first but comes last. The
    // cancelled one is missing although its time would fit.
    EXPECT_EQ(seen, (QStringList{"2h59 ago", "later"}));

    // The cut-off stays where it was while the list runs.
    advance(3600);
    // An hour has passed, so 12600 seconds back is 2h30 before the list started but 3h30 before
    // now. A cut-off that moved with the clock would leave it out.
    book(QStringLiteral("2h30 before start"), -(3600 + 2 * 3600 + 30 * 60));
    // The running list updates by itself after the write, so the test waits for the third entry
    // instead of reading the value at once.
    EXPECT_TRUE(waitUntil([&] { return live->value().size() == 3; }));
    // A failed EXPECT doesn't stop the test, so the check for an empty list keeps front() from
    // being called on nothing.
    if (!live->value().empty()) EXPECT_EQ(live->value().front().name, QStringLiteral("2h59 ago"));
    // The caller owns the list returned by watchReservations and has to delete it.
    delete live;
}

}  // namespace
