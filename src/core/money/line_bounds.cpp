/*
 * Prices one line with amountForQty, turning its overflow exception into an empty optional for
 * callers.
 */
#include "core/money/line_bounds.h"

#include "core/money/money_math.h"

#include <stdexcept>

namespace vantrel {

std::optional<int64_t> lineAmountOf(int64_t qty, int64_t unitPrice) {
    try {
        return amountForQty(qty, unitPrice);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool lineAmountBeyondBound(int64_t qty, int64_t unitPrice) {
    const std::optional<int64_t> amount = lineAmountOf(qty, unitPrice);
    // An empty amount overflowed 64 bits, so it counts as beyond.
    return !amount || beyondBusinessAmount(*amount);
}

}  // namespace vantrel
