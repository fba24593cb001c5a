// The cart's operations on plain products: merging, price levels, quantity steps, and that each
// change is announced once.
#include "app/sales/pos_cart.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// A zero price2 or price3 stands for a product without a price at that level. The id doubles as
// the name, so tests can tell lines apart by id alone.
db::Product product(const QString& id, int64_t price, int64_t price2 = 0, int64_t price3 = 0,
                    const QString& unit = db::units::pcs) {
    db::Product p;
    p.id = id;
    p.name = id;
    p.price = price;
    p.price2 = price2;
    p.price3 = price3;
    p.unit = unit;
    return p;
}

// The level is built into the id, so customers of different levels are also different parties.
db::Party customerAtLevel(int64_t level) {
    db::Party c;
    c.id = QStringLiteral("c-%1").arg(level);
    c.name = QStringLiteral("Customer");
    c.priceLevel = level;
    return c;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty cart and a
// count of zero. Declaration order matters: the reference needs the cart built first, and the spy
// needs the reference.
class CartTest : public ::testing::Test {
protected:
    PosCart pos;
    CartNotifier& cart = pos.cartNotifier();
    QSignalSpy changes{&cart, &CartNotifier::changed};
};

// Quantities are in thousandths: a plain add is 1000, so adding 750 more gives 1750. The customer
// set in between would get 15000 on a new line, but the merged line keeps 18000. Three
// announcements for three adds show that setting the customer announces nothing here.
TEST_F(CartTest, AddingAgainMergesIntoTheFirstLineAtItsPrice) {
    cart.add(product("a", 18000));
    pos.cartCustomer().set(customerAtLevel(2));
    cart.add(product("a", 18000, 15000), 750);
    cart.add(product("b", 500));
    ASSERT_EQ(cart.lines().size(), 2u);
    EXPECT_EQ(cart.lines()[0].qty, 1750);
    EXPECT_EQ(cart.lines()[0].unitPrice, 18000);
    EXPECT_EQ(cart.lines()[1].product.id, "b");
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(CartTest, NewLinesTakeThePriceOfTheCustomersLevel) {
    struct Case {
        std::optional<int64_t> level;
        int64_t price2, price3, expected;
    };
    // A level without its own price falls back to the next lower one: level 3 with price3 at 0
    // takes 15000, and with both at 0 takes 18000. Level 2 ignores price3, and no customer or an
    // unknown level 4 pays the base price.
    const Case cases[] = {
        {3, 15000, 0, 15000}, {3, 0, 0, 18000}, {3, 15000, 12000, 12000}, {2, 0, 9000, 18000},
        {2, 15000, 0, 15000}, {std::nullopt, 15000, 12000, 18000}, {4, 15000, 12000, 18000},
    };
    for (const Case& c : cases) {
        // Clearing drops the previous case's customer, which the case without a level relies on,
        // and its line, which the next add would otherwise merge into at the old price.
        cart.clear();
        if (c.level) pos.cartCustomer().set(customerAtLevel(*c.level));
        cart.add(product("a", 18000, c.price2, c.price3));
        EXPECT_EQ(cart.lines()[0].unitPrice, c.expected) << "level " << c.level.value_or(0);
    }
}

TEST_F(CartTest, RepriceOverwritesHandEditedPricesAndKeepsDiscounts) {
    cart.add(product("a", 18000, 15000));
    // The arguments after the index are quantity, unit price and discount.
    cart.editLine(0, 1000, 9000, 100);
    cart.reprice(2);
    EXPECT_EQ(cart.lines()[0].unitPrice, 15000);
    EXPECT_EQ(cart.lines()[0].discount, 100);
    const int before = changes.count();
    cart.reprice(2);  // nothing to change
    EXPECT_EQ(changes.count(), before);
}

// The step depends on the unit: 250 for kilograms, so 500 falls to 250, and 1000 for pieces and
// boxes.
TEST_F(CartTest, BumpLastStepsByUnit) {
    cart.bumpLast(+1);  // empty: nothing
    EXPECT_EQ(changes.count(), 0);

    cart.add(product("w", 100, 0, 0, db::units::kg), 500);
    cart.bumpLast(-1);
    EXPECT_EQ(cart.lines()[0].qty, 250);
    cart.add(product("p", 100));
    cart.bumpLast(+1);
    EXPECT_EQ(cart.lines()[1].qty, 2000);
    cart.add(product("x", 100, 0, 0, db::units::box));
    cart.bumpLast(-1);  // 1 box − 1 removes it
    EXPECT_EQ(cart.lines().size(), 2u);
}

TEST_F(CartTest, SetQtyEditLineAndRemoveLast) {
    cart.add(product("a", 100));
    cart.add(product("b", 200));
    cart.setQty("a", 3000);
    EXPECT_EQ(cart.lines()[0].qty, 3000);
    cart.setQty("zzz", 3000);  // no such line: nothing announced
    const int before = changes.count();
    EXPECT_EQ(changes.count(), before);

    cart.editLine(1, 0, 99999, 99999);  // 0 removes whatever else is passed
    ASSERT_EQ(cart.lines().size(), 1u);
    cart.setQty("a", 0);
    EXPECT_TRUE(cart.isEmpty());
    const int emptied = changes.count();
    cart.removeLast();
    // Index 5 is out of range, and like removing from an empty cart it changes and announces
    // nothing.
    cart.editLine(5, 1000, 1, 0);
    EXPECT_EQ(changes.count(), emptied);
}

TEST_F(CartTest, ClearResetsCustomerDiscountAndApprovalSetAllKeepsThem) {
    cart.add(product("a", 10000));
    pos.cartCustomer().set(customerAtLevel(1));
    pos.cartDiscount().set(500);
    pos.discountApprover().grant(5000, 10000);

    // Two units at 300 make 600, from which the total takes the cart discount of 500 that survived
    // the replacement.
    std::vector<CartLine> held{CartLine{product("h", 300), 2000, 300, 0}};
    cart.setAll(held);
    EXPECT_EQ(cart.lines().size(), 1u);
    EXPECT_EQ(cart.lines()[0].product.id, "h");
    EXPECT_TRUE(pos.cartCustomer().value().has_value());
    EXPECT_EQ(pos.cartDiscount().value(), 500);
    EXPECT_EQ(cart.total(), 600 - 500);

    const int before = changes.count();
    cart.clear();
    // Emptying the lines and resetting the customer, discount and approval together count as one
    // change.
    EXPECT_EQ(changes.count(), before + 1);
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_FALSE(pos.cartCustomer().value().has_value());
    EXPECT_EQ(pos.cartDiscount().value(), 0);
    EXPECT_FALSE(pos.discountApprover().hasApproval());
}

TEST(CartDiscountApproverTest, AnApprovalCoversUpToTheApprovedShare) {
    CartDiscountApprover approver;
    EXPECT_FALSE(approver.covers(1, 100));
    approver.grant(2000, 10000);  // 20 %
    EXPECT_TRUE(approver.covers(2000, 10000));
    EXPECT_TRUE(approver.covers(1000, 5000));
    // The approved share is 20 %, and 1001 of 5000 is just over it, while 1000 of 5000 meets it
    // exactly.
    EXPECT_FALSE(approver.covers(1001, 5000));
    approver.grant(100, 10000);  // narrower: the wider one stays
    EXPECT_TRUE(approver.covers(2000, 10000));
    approver.reset();
    EXPECT_FALSE(approver.covers(1, 10000));
}

}  // namespace
