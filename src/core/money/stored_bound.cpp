/*
 * Prices one line and gives no amount when an input or the result is beyond the stored bound, or
 * when the arithmetic reports an overflow.
 */
#include "core/money/stored_bound.h"

#include "core/money/money_math.h"

#include <stdexcept>

namespace vantrel {

std::optional<int64_t> storedLineAmount(int64_t qty, int64_t unitPrice) {
    if (!withinStoredBound(qty) || !withinStoredBound(unitPrice)) return std::nullopt;
    try {
        const int64_t amount = amountForQty(qty, unitPrice);
        return withinStoredBound(amount) ? std::optional<int64_t>(amount) : std::nullopt;
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

}  // namespace vantrel
