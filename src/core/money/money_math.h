#pragma once
// Integer arithmetic on money (hundredths), quantities (thousandths) and rates
// (basis points). Every division of money in the program goes through roundDiv
// or mulDiv so that it rounds the same way everywhere: half away from zero,
// without floating point. Results that do not fit in 64 bits throw
// std::overflow_error rather than wrapping.

#include <cstdint>

namespace vantrel {

// num / den rounded half away from zero (2.5 -> 3, -2.5 -> -3).
// Throws std::domain_error when den is 0, std::overflow_error when the
// quotient does not fit (INT64_MIN / -1).
int64_t roundDiv(int64_t num, int64_t den);

// a * b / den rounded half away from zero; the product is taken in 128 bits,
// so it never overflows on the way. Throws like roundDiv when the result
// does not fit in 64 bits or den is 0.
int64_t mulDiv(int64_t a, int64_t b, int64_t den);

// Checked sums and products; std::overflow_error instead of wrapping.
int64_t checkedAdd(int64_t a, int64_t b);
int64_t checkedSub(int64_t a, int64_t b);
int64_t checkedMul(int64_t a, int64_t b);
// -a; INT64_MIN has no opposite and throws std::overflow_error.
int64_t checkedNeg(int64_t a);

// The amount of `qty` thousandths at `unitPrice` hundredths per unit:
// qty * unitPrice / 1000, rounded half away from zero.
int64_t amountForQty(int64_t qty, int64_t unitPrice);

}  // namespace vantrel
