#include "core/money/money_math.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace vantrel;

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
}  // namespace

TEST(MoneyMath, RoundDivRoundsHalfAwayFromZero) {
    struct Case { int64_t num, den, want; };
    const Case cases[] = {
        {5, 2, 3},   {-5, 2, -3}, {5, -2, -3}, {-5, -2, 3},  // exact halves move away from zero
        {4, 3, 1},   {-4, 3, -1}, {5, 3, 2},   {-5, 3, -2},  // below / above half
        {1, 3, 0},   {-1, 3, 0},  {0, 7, 0},   {6, 3, 2},
        {kMax, 2, 4611686018427387904},  {kMin, 2, -4611686018427387904},
        {kMin, 1, kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(roundDiv(c.num, c.den), c.want) << c.num << " / " << c.den;
}

TEST(MoneyMath, MulDivKeepsTheFullProduct) {
    // The product overflows 64 bits, the quotient does not.
    EXPECT_EQ(mulDiv(kMax, 1000, 1000), kMax);
    EXPECT_EQ(mulDiv(kMin, 3, 3), kMin);
    EXPECT_EQ(mulDiv(kMax, 1900, 11900), 1472639232775132272);  // ...271.7058...
    EXPECT_EQ(mulDiv(10000, 900, 10900), 826);
    EXPECT_EQ(mulDiv(-10000, 900, 10900), -826);
}

TEST(MoneyMath, OverflowAndZeroDivisorAreErrors) {
    EXPECT_THROW(roundDiv(kMin, -1), std::overflow_error);
    EXPECT_THROW(mulDiv(kMax, 2, 1), std::overflow_error);
    EXPECT_THROW(mulDiv(kMin, kMin, 1), std::overflow_error);
    EXPECT_THROW(roundDiv(1, 0), std::domain_error);
    EXPECT_THROW(mulDiv(1, 1, 0), std::domain_error);
    EXPECT_THROW(checkedAdd(kMax, 1), std::overflow_error);
    EXPECT_THROW(checkedSub(kMin, 1), std::overflow_error);
    EXPECT_THROW(checkedMul(kMax / 2 + 1, 2), std::overflow_error);
    EXPECT_THROW(checkedNeg(kMin), std::overflow_error);
    EXPECT_EQ(checkedAdd(kMax - 1, 1), kMax);
    EXPECT_EQ(checkedNeg(kMax), -kMax);
}

TEST(MoneyMath, AmountForQtyRoundsTheLine) {
    struct Case { int64_t qty, price, want; };
    const Case cases[] = {
        {1000, 12345, 12345},  // one unit
        {1500, 333, 500},      // 499.5
        {-1500, 333, -500},    // a returned line rounds the same way
        {250, 1002, 251},      // 250.5
        {1499, 1, 1},          // 1.499
        {333, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(amountForQty(c.qty, c.price), c.want) << c.qty << " x " << c.price;
    EXPECT_THROW(amountForQty(kMax, kMax), std::overflow_error);
}
