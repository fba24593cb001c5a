// The restaurant's tables, orders, items, the kitchen and the waiter report.
#include "restaurant_workshop_fixture.h"

#include "core/db/db_errors.h"
#include "core/db/live_query.h"
#include "core/services/happy_hour.h"
#include "core/services/service_errors.h"

#include <functional>
#include <limits>
#include <random>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The helpers wait for each service call to finish, so a test reads as plain steps and a refusal
// surfaces as an exception at the call that caused it.
class RestaurantOrders : public RestaurantWorkshopFixture {
protected:
    // The live query is created without a parent, so this helper owns it and deletes it once the
    // first value has arrived.
    std::vector<db::DiningTable> tables() {
        auto* live = restaurant->watchTables(nullptr);
        auto out = await(live->first());
        delete live;
        return out;
    }
    // Every call starts a new live query and takes its first value, so the result does not depend
    // on an older query having caught up. The query has no parent and is deleted here.
    std::vector<OpenOrder> openOrders() {
        auto* live = restaurant->watchOpenOrders(nullptr);
        auto out = await(live->first());
        delete live;
        return out;
    }
    QString table(const QString& name) { return await(restaurant->saveTable(name)); }
    // Adds one piece of the dish. Quantities are in thousandths, so one tap is 1000 and two merged
    // taps are 2000.
    void tap(const QString& orderId, const db::Product& p, std::optional<QString> note = std::nullopt) {
        await(restaurant->addItem(orderId, p, std::move(note)));
    }
};

// Writes each table as name@position, in list order, so one comparison checks names, positions and
// sorting together.
QStringList names(const std::vector<db::DiningTable>& tables) {
    QStringList out;
    for (const auto& t : tables) out << t.name + QLatin1Char('@') + QString::number(t.position);
    return out;
}

// A new position is the number of tables left, not the highest position plus one. Positions can
// therefore repeat after a deletion, and the list needs the name as a second sort key.
TEST_F(RestaurantOrders, NewTablesGoLastAndDeletingOneLeavesAGap) {
    table(QStringLiteral("T1"));
    const QString t2 = table(QStringLiteral("T2"));
    table(QStringLiteral("T3"));
    EXPECT_EQ(names(tables()), (QStringList{"T1@0", "T2@1", "T3@2"}));

    await(restaurant->deleteTable(t2));
    // Two tables are left, so the new one takes position 2 beside T3 and sorts by name.
    table(QStringLiteral("A"));
    EXPECT_EQ(names(tables()), (QStringList{"T1@0", "A@2", "T3@2"}));
    EXPECT_EQ(order(await(restaurant->openOrder(t2, std::nullopt))).tableId, t2);  // orders on it still work
}

// Passing an id makes saveTable an update that returns the same id and leaves the position alone.
// T1 was saved without a seat count and shows the default of 4.
TEST_F(RestaurantOrders, EditingATableKeepsItsPlace) {
    table(QStringLiteral("T1"));
    const QString t2 = table(QStringLiteral("T2"));
    EXPECT_EQ(await(restaurant->saveTable(QStringLiteral("Terrace"), t2, 6)), t2);
    const auto all = tables();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].name, QStringLiteral("Terrace"));
    EXPECT_EQ(all[1].seats, 6);
    EXPECT_EQ(all[1].position, 1);
    EXPECT_EQ(all[0].seats, 4);
    EXPECT_EQ(all[0].deviceId, QStringLiteral("dev-1"));
}

// Two kinds of refusal: a name that is empty or 41 characters long fails as invalid data, while an
// unknown id fails as a wrong state. The final count shows that saving under an unknown id does
// not create a table with that id.
TEST_F(RestaurantOrders, BadTableWritesAreRefused) {
    EXPECT_THROW(table(QString()), db::InvalidDataException);
    EXPECT_THROW(table(QString(41, QLatin1Char('x'))), db::InvalidDataException);
    EXPECT_THROW(await(restaurant->saveTable(QStringLiteral("X"), QStringLiteral("nope"))), StateException);
    EXPECT_THROW(await(restaurant->deleteTable(QStringLiteral("nope"))), StateException);
    EXPECT_EQ(count(QStringLiteral("dining_tables")), 0);
}

// Fault: a table's seats and a booking's guests of 99999999999999999999999 were stored as
// 9 223 372 036 854 775 807. Whoever calls the service, a count outside 1 … 1 000 is refused and
// nothing is written; the bound itself is taken.
TEST_F(RestaurantOrders, SeatsAndGuestsOutsideWhatADiningRoomHoldsAreRefused) {
    const QString t = table(QStringLiteral("T1"));
    const QDateTime at = QDateTime::currentDateTimeUtc().addDays(1);
    // The values sit just outside both ends of the range (0 and 1001) and far outside it (-4 and
    // the largest int64_t).
    for (const int64_t n : {int64_t{0}, int64_t{-4}, kMaxDiningCount + 1, std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(n);
        // The calls are wrapped in functions so that each one starts inside the try below. They
        // cover the three ways a count gets in: a new table, an edited table and a booking.
        for (const auto& write : std::vector<std::function<QFuture<QString>()>>{
                 [&] { return restaurant->saveTable(QStringLiteral("T2"), std::nullopt, n); },
                 [&] { return restaurant->saveTable(QStringLiteral("T1"), t, n); },
                 [&] { return restaurant->saveReservation(std::nullopt, QStringLiteral("Benali"), at, n, std::nullopt,
                                                          std::nullopt, t); }}) {
            try {
                await(write());
                ADD_FAILURE() << "saved";
            } catch (const RefusedException& e) {
                EXPECT_EQ(e.code(), Refusal::CountOutOfRange);
            }
        }
    }
    // Also proves that the refused edits of T1 left nothing behind: it is still the only table,
    // with its default 4 seats.
    EXPECT_EQ(names(tables()), QStringList{"T1@0"});
    EXPECT_EQ(tables()[0].seats, 4);
    EXPECT_EQ(count(QStringLiteral("reservations")), 0);
    EXPECT_EQ(await(restaurant->saveTable(QStringLiteral("Hall"), t, kMaxDiningCount)), t);
    EXPECT_EQ(tables()[0].seats, kMaxDiningCount);
    await(restaurant->saveReservation(std::nullopt, QStringLiteral("Wedding"), at, kMaxDiningCount, std::nullopt,
                                      std::nullopt, t));
    // The literal 1000 in the condition pins the value of kMaxDiningCount, which the rest of the
    // test uses only by name.
    EXPECT_EQ(count(QStringLiteral("reservations"), QStringLiteral("guests = 1000")), 1);
}

// For a table, openOrder finds or creates: the second call returns the first order, which keeps
// u-1 as its user although u-2 asked. Without a table there is nothing to look up, so each call
// creates an order.
TEST_F(RestaurantOrders, ATableHasOneOpenOrderWhileTakeAwayAlwaysOpensANewOne) {
    const QString t = table(QStringLiteral("T1"));
    const QString first = await(restaurant->openOrder(t, QStringLiteral("u-1")));
    EXPECT_EQ(await(restaurant->openOrder(t, QStringLiteral("u-2"))), first);
    EXPECT_EQ(count(QStringLiteral("orders")), 1);
    const db::Order o = order(first);
    EXPECT_EQ(o.status, QStringLiteral("open"));
    EXPECT_EQ(o.kind, QStringLiteral("dine"));
    EXPECT_EQ(o.userId, QStringLiteral("u-1"));
    EXPECT_EQ(o.deviceId, QStringLiteral("dev-1"));

    // Paid, cancelled or deleted orders do not hold the table.
    await(restaurant->markPaid(first, std::nullopt));
    const QString second = await(restaurant->openOrder(t, std::nullopt));
    EXPECT_NE(second, first);
    await(restaurant->cancelOrder(second));
    const QString third = await(restaurant->openOrder(t, std::nullopt));
    EXPECT_NE(third, second);
    // The order is marked deleted while its status is still open, so the lookup has to check the
    // deletion mark as well as the status.
    sync([&](db::Session& s) { s.orders().setDeleted(QStringLiteral("\"id\" = ?"), {third}, true); });
    EXPECT_NE(await(restaurant->openOrder(t, std::nullopt)), third);

    const QString away1 = await(restaurant->openOrder(std::nullopt, std::nullopt));
    const QString away2 = await(restaurant->openOrder(std::nullopt, std::nullopt));
    EXPECT_NE(away1, away2);
    EXPECT_EQ(order(away1).tableId, std::nullopt);
}

// openOrder itself never puts a second open order on a table, but moveOrder can. The choice then
// has to be stable, or two waiters at one table could write to different orders.
TEST_F(RestaurantOrders, TheOldestOfTwoOpenOrdersOnATableAnswers) {
    const QString t = table(QStringLiteral("T1"));
    const QString older = await(restaurant->openOrder(t, std::nullopt));
    // Without this step both orders would carry the same time and neither would be the oldest.
    advance(1);
    const QString away = await(restaurant->openOrder(std::nullopt, std::nullopt));
    await(restaurant->moveOrder(away, t));  // the target is not checked: two open orders now
    // Asking several times shows that the answer does not vary between calls.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(await(restaurant->openOrder(t, std::nullopt)), older);

    await(restaurant->moveOrder(away, std::nullopt));
    EXPECT_EQ(order(away).tableId, std::nullopt);
    EXPECT_THROW(await(restaurant->moveOrder(QStringLiteral("nope"), t)), StateException);
    EXPECT_THROW(await(restaurant->cancelOrder(QStringLiteral("nope"))), StateException);
}

// A tap raises an existing quantity only if that item is the same dish, still has status new and
// carries no note. Anything else starts a separate item, because the kitchen has to see it on its
// own.
TEST_F(RestaurantOrders, TappingADishMergesOnlyIntoItsWaitingItemWithoutNote) {
    const db::Product soup = product(QStringLiteral("Soup"), 1000, 0, 0, false);
    const QString o = await(restaurant->openOrder(std::nullopt, std::nullopt));
    tap(o, soup);
    tap(o, soup);
    auto now = items(o);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].qty, 2000);
    EXPECT_EQ(now[0].label, QStringLiteral("Soup"));
    EXPECT_EQ(now[0].unitPrice, 1000);

    // The clock moves on before each new item so that the items have a definite age order, which
    // the indexes below rely on.
    advance(1);
    // The blanks around the note are trimmed before it is stored.
    tap(o, soup, QStringLiteral("  no salt "));
    now = items(o);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[1].note, QStringLiteral("no salt"));
    EXPECT_EQ(now[1].qty, 1000);

    // A note of blanks is no note: it merges and stores none.
    tap(o, soup, QStringLiteral("   "));
    now = items(o);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].qty, 3000);
    EXPECT_EQ(now[0].note, std::nullopt);

    await(restaurant->sendToKitchen(o));
    advance(1);
    // The soup with 3000 has gone to the kitchen and must not grow any more, so this tap opens a
    // third item with 1000.
    tap(o, soup);
    now = items(o);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[2].status, QStringLiteral("new"));
    EXPECT_EQ(now[2].qty, 1000);
}

// The price is fixed at the moment of the tap and is part of what must match for merging. At 18:30
// tea costs 250 - 50 = 200, and 19:00 is already outside the window, so the third tea cannot join
// the first two.
TEST_F(RestaurantOrders, TheSameDishInAndAfterTheHappyHourIsTwoItemsAtTwoPrices) {
    sync([&](db::Session& s) {
        s.setSetting(happyHourSettingKey, HappyHour{17 * 60, 19 * 60, 20, {5}}.encode());
    });
    const db::Product tea = product(QStringLiteral("Tea"), 250, 0, 0, false);
    const QString o = await(restaurant->openOrder(std::nullopt, std::nullopt));
    setNow(local(2025, 3, 7, 18, 30));
    tap(o, tea);
    tap(o, tea);
    setNow(local(2025, 3, 7, 19, 0));
    tap(o, tea);
    const auto now = items(o);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].unitPrice, 200);
    EXPECT_EQ(now[0].qty, 2000);
    EXPECT_EQ(now[1].unitPrice, 250);
    EXPECT_EQ(now[1].qty, 1000);

    // A damaged setting is no happy hour.
    sync([&](db::Session& s) { s.setSetting(happyHourSettingKey, QStringLiteral("{oops")); });
    // 18:00 on a Friday lay inside the old window. With no happy hour the tea costs 250 and joins
    // the second item, so there are still two.
    setNow(local(2025, 3, 7, 18, 0));
    tap(o, tea);
    EXPECT_EQ(items(o).size(), 2u);
}

// A quantity of 0 does not store a zero: it marks the item as deleted and keeps its last quantity.
// The order stays open even when its last item goes.
TEST_F(RestaurantOrders, SetQtyChangesOrRemovesTheItem) {
    const db::Product soup = product(QStringLiteral("Soup"), 1000, 0, 0, false);
    const QString o = await(restaurant->openOrder(std::nullopt, std::nullopt));
    tap(o, soup);
    const QString item = items(o)[0].id;
    await(restaurant->setQty(item, 3000));
    EXPECT_EQ(items(o)[0].qty, 3000);

    // Moves the clock so that the deletion time checked below differs from the time the item was
    // added.
    advance(60);
    await(restaurant->setQty(item, 0));
    EXPECT_TRUE(items(o).empty());
    // Read by id straight from the store, because the items helper no longer lists a removed item.
    const db::OrderItem gone = *sync([&](db::Session& s) { return s.orderItems().byId(item); });
    EXPECT_EQ(gone.qty, 3000);  // kept as it was
    EXPECT_EQ(gone.deletedAt, now());
    EXPECT_EQ(gone.updatedAt, now());
    EXPECT_EQ(order(o).status, QStringLiteral("open"));

    EXPECT_THROW(await(restaurant->setQty(QStringLiteral("nope"), 1000)), StateException);
    EXPECT_THROW(await(restaurant->setItemStatus(QStringLiteral("nope"), QStringLiteral("ready"))), StateException);
}

// The result is a snapshot from before the change: status new and no sending time. The stored rows
// are already sent, so a caller can use the returned list as the ticket for exactly the items this
// call sent.
TEST_F(RestaurantOrders, SendToKitchenGivesTheWaitingItemsAsTheyWere) {
    const db::Product soup = product(QStringLiteral("Soup"), 1000, 0, 0, false);
    const db::Product salad = product(QStringLiteral("Salad"), 800, 0, 0, false);
    const QString o = await(restaurant->openOrder(std::nullopt, std::nullopt));
    tap(o, soup);
    advance(1);
    tap(o, salad);
    // Puts a gap between adding and sending, so that sentAt cannot match by accident.
    advance(60);
    const auto sent = await(restaurant->sendToKitchen(o));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].label, QStringLiteral("Soup"));
    EXPECT_EQ(sent[0].status, QStringLiteral("new"));
    EXPECT_EQ(sent[0].sentAt, std::nullopt);
    for (const auto& i : items(o)) {
        EXPECT_EQ(i.status, QStringLiteral("sent"));
        EXPECT_EQ(i.sentAt, now());
    }
    EXPECT_EQ(order(o).updatedAt, now());

    // The kitchen marks one ready; nothing is waiting any more.
    await(restaurant->setItemStatus(sent[0].id, QStringLiteral("ready")));
    EXPECT_EQ(items(o)[0].status, QStringLiteral("ready"));
    // Taken after the status change, so that only the second sending could still move it. With
    // nothing waiting, that call returns an empty list and does not touch the order.
    const QDateTime touched = order(o).updatedAt;
    advance(60);
    EXPECT_TRUE(await(restaurant->sendToKitchen(o)).empty());
    EXPECT_EQ(order(o).updatedAt, touched);
    EXPECT_THROW(await(restaurant->sendToKitchen(QStringLiteral("nope"))), StateException);
}

// The list holds all open orders, including one without items and a delivery, and leaves out the
// paid one. The clock steps between openings give them a definite order.
TEST_F(RestaurantOrders, OpenOrdersComeWithTheirItemsOldestFirst) {
    const db::Product soup = product(QStringLiteral("Soup"), 1001, 0, 0, false);
    const db::Product salad = product(QStringLiteral("Salad"), 800, 0, 0, false);
    const QString first = await(restaurant->openOrder(std::nullopt, std::nullopt));
    advance(1);
    const QString empty = await(restaurant->openOrder(std::nullopt, std::nullopt));
    advance(1);
    const QString delivery = await(restaurant->openDelivery(QStringLiteral("Amine"), {}, {}, 0, {}));
    advance(1);
    const QString paid = await(restaurant->openOrder(std::nullopt, std::nullopt));
    await(restaurant->markPaid(paid, std::nullopt));
    tap(first, soup);
    advance(1);
    tap(first, salad);
    // 1500 is one and a half portions. Together with the odd price of 1001 this makes a total that
    // ends in a half and has to be rounded.
    await(restaurant->setQty(items(first)[0].id, 1500));
    advance(1);
    tap(first, salad, QStringLiteral("big"));
    // The salad with a note is a separate third item. Removed again, it must show up neither in
    // the order's items nor in its total.
    await(restaurant->setQty(items(first)[2].id, 0));

    const auto open = openOrders();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].order.id, first);
    EXPECT_EQ(open[1].order.id, empty);
    EXPECT_EQ(open[2].order.id, delivery);
    ASSERT_EQ(open[0].items.size(), 2u);
    EXPECT_EQ(open[0].items[0].label, QStringLiteral("Soup"));
    EXPECT_EQ(open[0].items[1].label, QStringLiteral("Salad"));
    EXPECT_TRUE(open[1].items.empty());
    // 1500 × 1001 / 1000 = 1501.5 → 1502, plus 800.
    EXPECT_EQ(open[0].total(), 2302);
    EXPECT_EQ(open[1].total(), 0);
    EXPECT_TRUE(open[0].hasUnsent());
    // An order without items has nothing waiting, so it does not count as unsent.
    EXPECT_FALSE(open[1].hasUnsent());
    await(restaurant->sendToKitchen(first));
    EXPECT_FALSE(openOrders()[0].hasUnsent());
}

// The list is refreshed some time after a write has finished, so the test waits for a condition
// instead of reading at once. It may pass through a state where the order is there without its
// item.
TEST_F(RestaurantOrders, TheOpenOrdersListFollowsWrites) {
    const db::Product soup = product(QStringLiteral("Soup"), 1000, 0, 0, false);
    auto* live = restaurant->watchOpenOrders(nullptr);
    // Waiting for the empty first value makes sure that the later values come from the writes and
    // not from a late first read.
    ASSERT_TRUE(await(live->first()).empty());
    const QString o = await(restaurant->openOrder(std::nullopt, std::nullopt));
    tap(o, soup);
    EXPECT_TRUE(waitUntil([&] { return live->hasValue() && live->value().size() == 1 && live->value()[0].items.size() == 1; }));
    await(restaurant->cancelOrder(o));
    EXPECT_TRUE(waitUntil([&] { return live->value().empty(); }));
    delete live;
}

// The live list takes in only the orders that changed after each write: after a seeded mix of
// taps, quantities, sendings, moves, payments, cancellations and rows written by raw SQL (as a
// replicated row is), it is always what a full read gives, in the same order.
TEST_F(RestaurantOrders, TheOpenOrdersListKeptByChangesIsTheFullReadAfterARandomMix) {
    // The fixed seed repeats the same run with the same standard library. How
    // uniform_int_distribution maps the numbers is left to the library, so another one may give a
    // different mix.
    std::mt19937 rng(50);
    // Gives an index from 0 to n - 1. n must not be 0, since n - 1 would wrap round to the largest
    // size_t, so callers check for empty lists first.
    const auto pick = [&rng](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    const std::vector<db::Product> dishes = {product(QStringLiteral("Soup"), 1000, 0, 0, false),
                                             product(QStringLiteral("Salad"), 850, 0, 0, false),
                                             product(QStringLiteral("Tea"), 300, 0, 0, false)};
    const std::vector<QString> tableIds = {table(QStringLiteral("T1")), table(QStringLiteral("T2")),
                                           table(QStringLiteral("T3"))};
    // Opened before the first order exists, so everything it shows later was taken in through
    // changes.
    auto* live = restaurant->watchOpenOrders(nullptr);
    ASSERT_TRUE(await(live->first()).empty());
    std::vector<QString> orders;
    for (int step = 0; step < 160; ++step) {
        // Steps of 0 to 2, so some writes share the same time and the order of equal times is
        // tested too.
        advance(static_cast<int64_t>(pick(3)));
        // Orders are never taken out of this vector, so later steps also hit paid and cancelled
        // ones. An id can be in it twice, because opening a table that has an open order returns
        // that order.
        const QString any = orders.empty() ? QString() : orders[pick(orders.size())];
        const size_t what = orders.empty() ? 0 : pick(10);
        if (what == 0) {
            const auto at = pick(4) == 0 ? std::nullopt : std::optional(tableIds[pick(tableIds.size())]);
            orders.push_back(await(restaurant->openOrder(at, std::nullopt)));
        } else if (what <= 3) {
            tap(any, dishes[pick(dishes.size())], pick(4) == 0 ? std::optional(QStringLiteral("hot")) : std::nullopt);
        } else if (what == 4) {
            const auto list = items(any);
            // Picks 0, 1000 or 2000, and 0 removes the item.
            if (!list.empty()) await(restaurant->setQty(list[pick(list.size())].id, static_cast<int64_t>(pick(3) * 1000)));
        } else if (what == 5) {
            await(restaurant->sendToKitchen(any));
        } else if (what == 6) {
            // The target table may already have an open order, so several can end up on one table.
            await(restaurant->moveOrder(any, tableIds[pick(tableIds.size())]));
        } else if (what == 7) {
            if (pick(2) == 0) await(restaurant->markPaid(any, std::nullopt));
            else await(restaurant->cancelOrder(any));
        } else if (what == 8) {
            // Raw writes: an order opened again, an earlier start that moves it up the list.
            sync([&](db::Session& s) {
                // Reopening brings back an order that the list had dropped, and taking 0 to 4 off
                // created_at can move it ahead of others. A list that only appended or removed
                // rows would get the order wrong.
                s.execute(QStringLiteral("UPDATE orders SET status = 'open', created_at = created_at - ? WHERE id = ?"),
                          {static_cast<int64_t>(pick(5)), any});
                // Names the table that the raw statement wrote, so that the queries watching it
                // are told.
                s.announce({QStringLiteral("orders")});
            });
        } else {
            // A line taken away or moved to another order behind the service's back.
            sync([&](db::Session& s) {
                const auto list = s.orderItems().select(QStringLiteral("\"order_id\" = ?"), {any});
                if (list.empty()) return;
                const QString item = list[pick(list.size())].id;
                // A deleted row leaves no mark to find it by, and a moved one changes two orders,
                // the one it left and the one it joined. The live list must refresh both.
                if (pick(2) == 0) s.execute(QStringLiteral("DELETE FROM order_items WHERE id = ?"), {item});
                else s.execute(QStringLiteral("UPDATE order_items SET order_id = ? WHERE id = ?"), {orders[pick(orders.size())], item});
                s.announce({QStringLiteral("order_items")});
            });
        }
        // The full read is the reference. Comparing after every step makes a failure name the
        // first step at which the two part.
        const std::vector<OpenOrder> full = sync([&](db::Session& s) { return restaurant->openOrdersIn(s); });
        ASSERT_TRUE(waitUntil([&] { return live->hasValue() && live->value() == full; }))
            << "step " << step << ": " << live->value().size() << " orders listed, " << full.size() << " open";
    }
    delete live;
}

// The count and the money come from different places: the count from paid orders in the period,
// the money from the receipts linked to them.
TEST_F(RestaurantOrders, ByWaiterCountsPaidOrdersAndAddsOnlyFinalReceipts) {
    const db::Product soup = product(QStringLiteral("Soup"), 1000, 0, 0, false);
    // Opens an order for the waiter, sells one soup at the given amount and links the receipt
    // through markPaid. The order has no items of its own, so its money can only come from the
    // receipt.
    auto payOrder = [&](const std::optional<QString>& waiter, int64_t amount) {
        const QString o = await(restaurant->openOrder(std::nullopt, waiter));
        Sale sale;
        sale.cart = {CartLine{soup, 1000, amount, 0}};
        const db::Document doc = await(shop->checkout(sale));
        await(restaurant->markPaid(o, doc.id));
        return doc.id;
    };
    const QDateTime day = local(2025, 3, 7, 0, 0);
    setNow(local(2025, 3, 6, 23, 0));
    payOrder(QStringLiteral("amel"), 99999);  // the day before
    setNow(local(2025, 3, 7, 12, 0));
    payOrder(QStringLiteral("amel"), 1000);
    payOrder(QStringLiteral("amel"), 2000);
    const QString cancelled = payOrder(QStringLiteral("karim"), 5000);
    payOrder(QStringLiteral("karim"), 4000);
    payOrder(std::nullopt, 500);
    const QString open = await(restaurant->openOrder(std::nullopt, QStringLiteral("karim")));  // not paid
    Q_UNUSED(open);
    sync([&](db::Session& s) {
        // Only the receipt is cancelled and the order stays paid. Karim therefore still counts two
        // orders, but 4000 instead of 9000.
        s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"), {cancelled});
    });

    const CountsAndTotals report = await(restaurant->byWaiter(day, day.addSecs(86400)));
    // Rows run from the highest total to the lowest, and orders without a waiter come under an
    // empty name. Amel has 1000 + 2000 = 3000; the 99999 of the day before is outside the period.
    EXPECT_EQ(report, (CountsAndTotals{{QStringLiteral("karim"), 2, 4000},
                                       {QStringLiteral("amel"), 2, 3000},
                                       {QString(), 1, 500}}));
}

}  // namespace
