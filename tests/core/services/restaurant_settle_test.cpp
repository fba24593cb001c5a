// Paying a restaurant bill: the receipt and the order's settlement commit or roll back together,
// and a payment bills only what is still open on the order when it commits.
#include "restaurant_workshop_fixture.h"

#include "core/db/db_errors.h"
#include "core/services/restaurant_settle.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class RestaurantSettle : public RestaurantWorkshopFixture {
public:  // the cases below reach the fixture through a reference
    using RestaurantWorkshopFixture::restaurant;
    void SetUp() override {
        RestaurantWorkshopFixture::SetUp();
        pizza = product(QStringLiteral("Pizza"), 100, 0, 0, false);
        juice = product(QStringLiteral("Juice"), 50, 0, 0, false);
        tea = product(QStringLiteral("Tea"), 30, 0, 0, false);
    }

    void add(const QString& orderId, const db::Product& p) {
        advance(1);
        await(restaurant->addItem(orderId, p, std::nullopt));
    }

    // Two pizzas on one item and a juice.
    QString newOrder() {
        const QString o = await(restaurant->openOrder(std::nullopt, std::nullopt));
        add(o, pizza);
        add(o, pizza);
        add(o, juice);
        return o;
    }
    QString itemOf(const QString& orderId, const db::Product& p) {
        for (const db::OrderItem& i : items(orderId))
            if (i.productId == p.id) return i.id;
        return {};
    }
    OrderBill whole(const QString& o) { return await(billOrder(*db, *restaurant, o)); }
    OrderBill share(const QString& o, int64_t pizzas) {
        return await(billItems(*db, *restaurant, o, {{itemOf(o, pizza), pizzas}}));
    }

    // What the till does with a bill: the receipt and the settlement in one transaction.
    QFuture<Settled> pay(const QString& orderId, const OrderBill& bill) {
        return db->transaction([shop = *shop, service = *restaurant, orderId, bill](db::Session& s) mutable {
            const db::Document receipt = shop.checkoutIn(s, Sale{.cart = bill.lines});
            return settleOrderIn(s, service, orderId, bill, receipt.id);
        });
    }

    // "status: item qty, …" of the order, and the receipts stored.
    QString state(const QString& o) {
        QString out = order(o).status + QLatin1Char(':');
        for (const db::OrderItem& i : items(o)) out += QLatin1Char(' ') + i.label + QLatin1Char(' ') + QString::number(i.qty);
        return out;
    }
    int64_t receipts() {
        return sync([](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT count(*) AS n FROM documents"))->integer(QStringLiteral("n"));
        });
    }

    db::Product pizza;
    db::Product juice;
    db::Product tea;
};

// Fault: the whole bill charged what its dialog showed, so a guest's share paid meanwhile was
// charged again and the order closed. Each case: a bill read, something happening meanwhile (on
// this PC or replicated in), then that bill paid.
TEST_F(RestaurantSettle, APaymentBillsOnlyWhatIsStillOpenWhenItCommits) {
    enum class Outcome { Paid, PartPaid, Changed, Closed };
    struct Case {
        const char* what;
        std::function<OrderBill(RestaurantSettle&, const QString&)> bill;
        std::function<void(RestaurantSettle&, const QString&)> meanwhile;
        Outcome outcome;
        const char* after;  // the order once the payment is over
        int64_t receipts;   // stored in all
    };
    const auto wholeBill = [](RestaurantSettle& t, const QString& o) { return t.whole(o); };
    const auto onePizza = [](RestaurantSettle& t, const QString& o) { return t.share(o, 1000); };
    const auto twoPizzas = [](RestaurantSettle& t, const QString& o) { return t.share(o, 2000); };
    const auto nothing = [](RestaurantSettle&, const QString&) {};
    const auto sharePaid = [](RestaurantSettle& t, const QString& o) { await(t.pay(o, t.share(o, 1000))); };
    const std::vector<Case> cases = {
        {"the whole bill, nothing meanwhile", wholeBill, nothing, Outcome::Paid, "paid:", 1},
        {"the whole bill after a share", wholeBill, sharePaid, Outcome::Changed, "open: Pizza 1000 Juice 1000", 1},
        {"the whole bill after a line was removed", wholeBill,
         [](RestaurantSettle& t, const QString& o) { await(t.restaurant->setQty(t.itemOf(o, t.juice), 0)); },
         Outcome::Changed, "open: Pizza 2000", 0},
        {"the whole bill after a piece less", wholeBill,
         [](RestaurantSettle& t, const QString& o) { await(t.restaurant->setQty(t.itemOf(o, t.pizza), 1000)); },
         Outcome::Changed, "open: Pizza 1000 Juice 1000", 0},
        {"the whole bill after a dish was added", wholeBill,
         [](RestaurantSettle& t, const QString& o) { t.add(o, t.tea); }, Outcome::PartPaid, "open: Tea 1000", 1},
        {"the whole bill after a cancel", wholeBill,
         [](RestaurantSettle& t, const QString& o) { await(t.restaurant->cancelOrder(o)); }, Outcome::Closed,
         "cancelled: Pizza 2000 Juice 1000", 0},
        {"a share after the whole bill", onePizza,
         [](RestaurantSettle& t, const QString& o) { await(t.pay(o, t.whole(o))); }, Outcome::Closed, "paid:", 1},
        {"a share after another share", onePizza, sharePaid, Outcome::PartPaid, "open: Juice 1000", 2},
        {"two pieces after a share of one", twoPizzas, sharePaid, Outcome::Changed, "open: Pizza 1000 Juice 1000", 1},
        {"a share, nothing meanwhile", twoPizzas, nothing, Outcome::PartPaid, "open: Juice 1000", 1},
    };
    for (const Case& c : cases) {
        const int64_t before = receipts();
        const QString o = newOrder();
        const OrderBill bill = c.bill(*this, o);
        c.meanwhile(*this, o);
        try {
            const Settled settled = await(pay(o, bill));
            EXPECT_EQ(settled == Settled::OrderPaid ? Outcome::Paid : Outcome::PartPaid, c.outcome) << c.what;
        } catch (const BillChangedException&) {
            EXPECT_EQ(c.outcome, Outcome::Changed) << c.what;
        } catch (const OrderNotOpenException&) {
            EXPECT_EQ(c.outcome, Outcome::Closed) << c.what;
        }
        EXPECT_EQ(state(o), QString::fromUtf8(c.after)) << c.what;
        EXPECT_EQ(receipts() - before, c.receipts) << c.what;
    }
}

// A delivery's fee belongs to the whole bill: a fee changed meanwhile refuses it, and a share never
// carries it.
TEST_F(RestaurantSettle, AWholeBillIsRefusedWhenTheDeliveryFeeChangedMeanwhile) {
    const QString o = await(restaurant->openDelivery(QStringLiteral("Samia"), std::nullopt, std::nullopt, 200,
                                                     std::nullopt));
    add(o, pizza);
    const OrderBill bill = whole(o);
    EXPECT_EQ(bill.deliveryFee, 200);
    EXPECT_EQ(share(o, 1000).deliveryFee, 0);
    await(restaurant->updateDelivery(o, DeliveryUpdate{.fee = 300}));
    EXPECT_THROW(await(pay(o, bill)), BillChangedException);
    EXPECT_EQ(state(o), QStringLiteral("open: Pizza 1000"));
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(await(pay(o, whole(o))), Settled::OrderPaid);
}

// Fault: the receipt was committed first and the order settled in a second transaction, so a crash
// between them left the paid lines open. A settlement that fails takes the receipt, its payment
// and its number back with it.
TEST_F(RestaurantSettle, AFailingSettlementKeepsNoReceiptAndGivesItsNumberBack) {
    const QString o = newOrder();
    const OrderBill bill = whole(o);
    sync([](db::Session& s) {
        s.execute(QStringLiteral("CREATE TRIGGER no_settle BEFORE UPDATE ON order_items"
                                 " BEGIN SELECT RAISE(ABORT, 'crash'); END"));
        return 0;
    });
    EXPECT_THROW(await(pay(o, bill)), db::SqliteException);
    EXPECT_EQ(receipts(), 0);
    EXPECT_EQ(sync([](db::Session& s) {
                  return s.queryOne(QStringLiteral("SELECT count(*) AS n FROM payments"))->integer(QStringLiteral("n"));
              }),
              0);
    EXPECT_EQ(state(o), QStringLiteral("open: Pizza 2000 Juice 1000"));
    sync([](db::Session& s) {
        s.execute(QStringLiteral("DROP TRIGGER no_settle"));
        return 0;
    });
    EXPECT_EQ(await(pay(o, bill)), Settled::OrderPaid);
    EXPECT_EQ(sync([](db::Session& s) {
                  return s.queryOne(QStringLiteral("SELECT number FROM documents"))->text(QStringLiteral("number"));
              }),
              QStringLiteral("TK-2025-0001"));
    EXPECT_EQ(state(o), QStringLiteral("paid:"));
}

}  // namespace
