/*
 * Works out reorder quantities and changed prices in integers, with 128-bit intermediates where
 * the reorder comparison could overflow 64 bits.
 */
#include "core/services/stock_rules.h"

#include "core/money/money_math.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

constexpr int64_t kMillionthsPerWhole = 100'000'000;  // 100 % in millionths of a percent
constexpr double kMaxPercent = 1e9;

}  // namespace

int64_t reorderQuantity(int64_t stock, int64_t minStock, int64_t soldIn30Days) {
    using Wide = __int128;
    // Less than a week left: stock < 7 × sold / 30, compared without dividing.
    const bool weekLeft = soldIn30Days > 0 && Wide{stock} * 30 < Wide{soldIn30Days} * 7;
    // With stock 2000, minimum 1000 and 9000 sold, 60000 < 63000 means under a week is left; the
    // target is max(2000, 4200), so 2200 is ordered.
    if (stock > minStock && !weekLeft) return 0;
    const Wide twoWeeks = mulDiv(soldIn30Days, 14, 30);  // round(14 × sold / 30)
    const Wide target = std::max(Wide{minStock} * 2, twoWeeks);
    const Wide want = target - Wide{stock};
    return static_cast<int64_t>(std::clamp<Wide>(want, 0, kMaxReorderQty));
}

std::optional<int64_t> percentInMillionths(double percent) {
    // The bound keeps the scaled value within 10^15, which fits int64_t, before llround converts
    // it.
    if (!std::isfinite(percent) || std::fabs(percent) > kMaxPercent) return std::nullopt;
    return static_cast<int64_t>(std::llround(percent * 1e6));
}

int64_t changedPrice(int64_t price, int64_t percentMillionths, int64_t stepUnits) {
    const int64_t q = mulDiv(price, checkedAdd(kMillionthsPerWhole, percentMillionths), kMillionthsPerWhole);
    if (stepUnits < 1) return q;
    const int64_t step = checkedMul(stepUnits, 100);
    // A price of 1050 raised by 10 % is 1155; with a step of 1 unit that is 12 steps of 100, so
    // 1200.
    return checkedMul(roundDiv(q, step), step);
}

}  // namespace vantrel
