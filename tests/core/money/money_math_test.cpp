/*
 * Checks integer arithmetic at the edges of int64_t. Division rounds to the nearest whole number,
 * products may pass 64 bits as long as the final quotient fits, and a result that does not fit
 * throws instead of wrapping. amountForQty() applies the same rounding to a quantity in
 * thousandths times a unit price.
 */
#include "core/money/money_math.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace vantrel;

namespace {
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
constexpr int64_t kSmallest = std::numeric_limits<int64_t>::min();
}  // namespace

TEST(MoneyMath, RoundDivRoundsHalfAwayFromZero) {
    struct Case { int64_t num, den, want; };
    // The sign of the divisor counts as well as that of the number. kLargest / 2 ends in exactly
    // one half and rounds up; adding half the divisor first in 64 bits would overflow there.
    const Case cases[] = {
        {5, 2, 3},   {-5, 2, -3}, {5, -2, -3}, {-5, -2, 3},  // exact halves move away from zero
        {4, 3, 1},   {-4, 3, -1}, {5, 3, 2},   {-5, 3, -2},  // below / above half
        {1, 3, 0},   {-1, 3, 0},  {0, 7, 0},   {6, 3, 2},
        {kLargest, 2, 4611686018427387904},  {kSmallest, 2, -4611686018427387904},
        {kSmallest, 1, kSmallest},
    };
    for (const Case& c : cases) EXPECT_EQ(roundDiv(c.num, c.den), c.want) << c.num << " / " << c.den;
}

TEST(MoneyMath, MulDivKeepsTheFullProduct) {
    // The product overflows 64 bits, the quotient does not.
    EXPECT_EQ(mulDiv(kLargest, 1000, 1000), kLargest);
    EXPECT_EQ(mulDiv(kSmallest, 3, 3), kSmallest);
    EXPECT_EQ(mulDiv(kLargest, 1900, 11900), 1472639232775132272);  // ...271.7058...
    // 9000000 / 10900 is 825.69, so 826, and the negative amount mirrors it.
    EXPECT_EQ(mulDiv(10000, 900, 10900), 826);
    EXPECT_EQ(mulDiv(-10000, 900, 10900), -826);
}

TEST(MoneyMath, OverflowAndZeroDivisorAreErrors) {
    // The quotient would be 2^63, one more than the largest value.
    EXPECT_THROW(roundDiv(kSmallest, -1), std::overflow_error);
    EXPECT_THROW(mulDiv(kLargest, 2, 1), std::overflow_error);
    EXPECT_THROW(mulDiv(kSmallest, kSmallest, 1), std::overflow_error);
    // A zero divisor has its own exception type, apart from overflow.
    EXPECT_THROW(roundDiv(1, 0), std::domain_error);
    EXPECT_THROW(mulDiv(1, 1, 0), std::domain_error);
    EXPECT_THROW(checkedAdd(kLargest, 1), std::overflow_error);
    EXPECT_THROW(checkedSub(kSmallest, 1), std::overflow_error);
    // kLargest / 2 + 1 is 2^62, and twice that is the first value out of range.
    EXPECT_THROW(checkedMul(kLargest / 2 + 1, 2), std::overflow_error);
    EXPECT_THROW(checkedNeg(kSmallest), std::overflow_error);
    // The largest results that still fit must not throw.
    EXPECT_EQ(checkedAdd(kLargest - 1, 1), kLargest);
    EXPECT_EQ(checkedNeg(kLargest), -kLargest);
}

TEST(MoneyMath, AmountForQtyRoundsTheLine) {
    struct Case { int64_t qty, price, want; };
    // 1500 is one and a half units: 1500 * 333 / 1000 = 499.5, which rounds to 500.
    const Case cases[] = {
        {1000, 12345, 12345},  // one unit
        {1500, 333, 500},      // 499.5
        {-1500, 333, -500},    // a returned line rounds the same way
        {250, 1002, 251},      // 250.5
        {1499, 1, 1},          // 1.499
        {333, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(amountForQty(c.qty, c.price), c.want) << c.qty << " x " << c.price;
    // Even after the division by 1000 the result is far beyond 64 bits.
    EXPECT_THROW(amountForQty(kLargest, kLargest), std::overflow_error);
}
