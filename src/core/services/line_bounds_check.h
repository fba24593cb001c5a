#pragma once
// The services' side of core/money/line_bounds.h: a line or a price beyond what its field takes,
// and a line or a whole sale or document beyond what one payment settles, is refused by whatever
// door brings it, with the words the fields use.

#include <QString>

#include <cstdint>

namespace vantrel {

// A line's quantity past kMaxLineQuantity (Refusal::LineQuantityTooLarge), its unit price past
// kMaxUnitPrice (Refusal::UnitPriceTooLarge), or what it comes to before its own discount past
// kMaxBusinessAmount (Refusal::LineAmountTooLarge, with that amount), either sign, named by the
// line's description.
void refuseLineBeyondBounds(const QString& label, int64_t qty, int64_t unitPrice);

// A sale's or a document's total past kMaxBusinessAmount, either sign (Refusal::TotalTooLarge),
// named by its kind (`receipt`, `invoice`, …) and carrying the total: no payment could settle it.
void refuseTotalBeyondBound(const QString& kind, int64_t total);

// An amount of money that changes hands at once past kMaxBusinessAmount (Refusal::PaymentTooLarge,
// carrying the amount): a payment on account or with a sale, a refund, a deposit, a voucher sold or
// issued, a cash movement, an expense or a pay, a transfer between accounts. One payment settles at
// most that, whichever door writes it.
void refusePaymentBeyondBound(int64_t amount);

// A product's price or cost past kMaxUnitPrice (Refusal::PriceTooLarge), named by the product and
// carrying the figure refused.
void refusePriceBeyondBound(const QString& product, int64_t price);

// The cost a purchase's landing costs would give a product past kMaxUnitPrice
// (Refusal::CostTooLarge), named by the product and carrying that cost.
void refuseCostBeyondBound(const QString& product, int64_t cost);

}  // namespace vantrel
