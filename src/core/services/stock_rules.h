#pragma once
// The arithmetic of the stock screen's two suggestions, in integers: how much of a product to
// reorder, and a selling price changed by a percentage.

#include <cstdint>
#include <optional>

namespace vantrel {

// A suggestion is never above 2^40 thousandths, however odd the figures it comes from.
inline constexpr int64_t kMaxReorderQty = int64_t{1} << 40;

// The quantity to order (thousandths) for a product with `stock` and `minStock`, which sold
// `soldIn30Days` over the last 30 days. It needs reordering when its stock is at most the
// minimum, or when it sells and has less than 7 days of sales left; it then gets
// max(2 × minimum, 14 days of sales) − stock, kept within 0 … 2^40. Otherwise 0.
int64_t reorderQuantity(int64_t stock, int64_t minStock, int64_t soldIn30Days);

// A percentage given as a real number, in millionths of a percent (10.5 → 10 500 000): exact
// for every percentage written with up to six decimals. None when it is not a finite number or
// lies beyond ± one billion percent.
std::optional<int64_t> percentInMillionths(double percent);

// price × (1 + percent / 100), half away from zero; then, with a step of at least one whole
// currency unit, the nearest multiple of the step, halves away from zero. Throws
// std::overflow_error when the result does not fit.
int64_t changedPrice(int64_t price, int64_t percentMillionths, int64_t stepUnits);

}  // namespace vantrel
