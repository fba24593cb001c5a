/*
 * Computes in 128 bits or with overflow-checking builtins, and throws when a result leaves 64
 * bits. Both divisions pass through roundDiv128, then narrow, so they round alike.
 */
#include "core/money/money_math.h"

#include <limits>
#include <stdexcept>

namespace vantrel {

namespace {

using i128 = __int128;

int64_t narrow(i128 v) {
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        throw std::overflow_error("money amount out of 64-bit range");
    return static_cast<int64_t>(v);
}

// Both operands are far inside 128 bits (|num| < 2^127 / 2), so doubling the
// remainder below cannot overflow either.
i128 roundDiv128(i128 num, i128 den) {
    if (den == 0) throw std::domain_error("division of money by zero");
    i128 q = num / den;
    const i128 r = num % den;  // same sign as num
    const i128 absR = r < 0 ? -r : r;
    const i128 absDen = den < 0 ? -den : den;
    // Integer division truncates toward zero, so a remainder of at least half the divisor moves q
    // one further out: -5 / 2 gives q = -2, r = -1, then -3. The operands supply the sign because
    // q may be 0, as in -1 / 2.
    if (2 * absR >= absDen) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return q;
}

}  // namespace

int64_t roundDiv(int64_t num, int64_t den) { return narrow(roundDiv128(num, den)); }

int64_t mulDiv(int64_t a, int64_t b, int64_t den) {
    // Widening must precede the multiplication, or the product could overflow in 64 bits.
    return narrow(roundDiv128(static_cast<i128>(a) * static_cast<i128>(b), den));
}

int64_t checkedAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("money sum out of 64-bit range");
    return r;
}

int64_t checkedSub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw std::overflow_error("money difference out of 64-bit range");
    return r;
}

int64_t checkedMul(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("money product out of 64-bit range");
    return r;
}

int64_t checkedNeg(int64_t a) { return checkedSub(0, a); }

// 1500 at 333 is 499500 / 1000 = 499.5, giving 500.
int64_t amountForQty(int64_t qty, int64_t unitPrice) { return mulDiv(qty, unitPrice, 1000); }

}  // namespace vantrel
