/*
 * Compares quantities, prices, amounts and totals with the limits of the money code and throws a
 * RefusedException at the first one exceeded. Each check only throws or returns, so it belongs
 * before the write it guards. What is refused is named in the message and among the exception's
 * arguments, except for a payment, which has no name to give.
 */
#include "core/services/line_bounds_check.h"

#include "core/money/line_bounds.h"
#include "core/services/service_errors.h"

namespace vantrel {

namespace {

// The magnitude, taken in unsigned arithmetic: negating the smallest int64_t as a signed value
// would overflow, while here it gives 2^63 and is compared like any other.
uint64_t sizeAgainstLineBound(int64_t v) { return v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }

}  // namespace

void refuseLineBeyondBounds(const QString& label, int64_t qty, int64_t unitPrice) {
    // Quantity, then price, then their product: a line that breaks several limits is refused for
    // the first. A value equal to its limit passes, and so does a negative one of the same size.
    if (sizeAgainstLineBound(qty) > static_cast<uint64_t>(kMaxLineQuantity))
        throw RefusedException(Refusal::LineQuantityTooLarge,
                               refusalText(Refusal::LineQuantityTooLarge) + QStringLiteral(": ") + label, {label});
    if (sizeAgainstLineBound(unitPrice) > static_cast<uint64_t>(kMaxUnitPrice))
        throw RefusedException(Refusal::UnitPriceTooLarge,
                               refusalText(Refusal::UnitPriceTooLarge) + QStringLiteral(": ") + label, {label});
    // Within both bounds the amount fits in 64 bits; one that did not would be refused, never read as 0.
    const std::optional<int64_t> amount = lineAmountOf(qty, unitPrice);
    if (!amount)
        throw RefusedException(Refusal::LineAmountTooLarge,
                               refusalText(Refusal::LineAmountTooLarge) + QStringLiteral(": ") + label, {label});
    // This refusal carries the amount; the one above has none to carry.
    if (beyondBusinessAmount(*amount))
        throw RefusedException(Refusal::LineAmountTooLarge,
                               refusalText(Refusal::LineAmountTooLarge) + QStringLiteral(": ") + label, {label}, *amount);
}

void refuseTotalBeyondBound(const QString& kind, int64_t total) {
    if (beyondBusinessAmount(total))
        throw RefusedException(Refusal::TotalTooLarge, refusalText(Refusal::TotalTooLarge) + QStringLiteral(": ") + kind,
                               {kind}, total);
}

void refusePaymentBeyondBound(int64_t amount) {
    if (beyondBusinessAmount(amount))
        throw RefusedException(Refusal::PaymentTooLarge, refusalText(Refusal::PaymentTooLarge), {}, amount);
}

void refusePriceBeyondBound(const QString& product, int64_t price) {
    if (sizeAgainstLineBound(price) > static_cast<uint64_t>(kMaxUnitPrice))
        throw RefusedException(Refusal::PriceTooLarge,
                               refusalText(Refusal::PriceTooLarge) + QStringLiteral(": ") + product, {product}, price);
}

void refuseCostBeyondBound(const QString& product, int64_t cost) {
    if (sizeAgainstLineBound(cost) > static_cast<uint64_t>(kMaxUnitPrice))
        throw RefusedException(Refusal::CostTooLarge, refusalText(Refusal::CostTooLarge) + QStringLiteral(": ") + product,
                               {product}, cost);
}

}  // namespace vantrel
