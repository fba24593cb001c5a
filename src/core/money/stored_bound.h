#pragma once
// The one bound of every amount (hundredths) and quantity (thousandths) the program keeps, and of
// the figures it adds up from them.
//
// A stored value beyond the bound comes only from outside (a file or a peer of another make, an
// edit of the store file): the typed fields read nothing beyond it, and a restore, an export,
// replication and an import refuse it with its place. A store that holds one anyway still opens:
// its sums count it at the bound (see core/db/sum_sql.h).

#include <cstdint>
#include <optional>

namespace vantrel {

// 99 999 999 999 999,99 as an amount, 9 999 999 999 999,999 as a quantity: far beyond any shop,
// and far enough below the 64-bit limit that a hundred of them add up exactly.
inline constexpr int64_t kMaxStoredMagnitude = 9'999'999'999'999'999;
constexpr bool withinStoredBound(int64_t v) { return v >= -kMaxStoredMagnitude && v <= kMaxStoredMagnitude; }

// The largest magnitude of a derived figure (a balance, a report's total, a stock level): a sum
// beyond it shows as it. Nine such figures still add up within 64 bits.
inline constexpr int64_t kMaxFigureMagnitude = 1'000'000'000'000'000'000;

// `v` held within ±kMaxFigureMagnitude.
constexpr int64_t heldFigure(int64_t v) {
    return v > kMaxFigureMagnitude ? kMaxFigureMagnitude : v < -kMaxFigureMagnitude ? -kMaxFigureMagnitude : v;
}

// a + b held within ±kMaxFigureMagnitude, for any two 64-bit values.
constexpr int64_t addFigures(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMaxFigureMagnitude : -kMaxFigureMagnitude;
    return heldFigure(sum);
}

// The amount of `qty` thousandths at `unitPrice` hundredths a unit (qty × unitPrice ÷ 1000, rounded
// half away from zero), or none when the quantity, the price or that amount lies beyond the bound:
// a line the store could not keep, refused before it is added.
std::optional<int64_t> storedLineAmount(int64_t qty, int64_t unitPrice);

}  // namespace vantrel
