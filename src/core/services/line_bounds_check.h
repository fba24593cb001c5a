#pragma once
// The services' side of core/money/line_bounds.h: a line or a price beyond what its field takes
// is refused by whatever door brings it, with the words the fields use.

#include <QString>

#include <cstdint>

namespace vantrel {

// A line's quantity past kMaxLineQuantity (Refusal::LineQuantityTooLarge) or its unit price past
// kMaxUnitPrice (Refusal::UnitPriceTooLarge), either sign, named by the line's description.
void refuseLineBeyondBounds(const QString& label, int64_t qty, int64_t unitPrice);

// A product's price or cost past kMaxUnitPrice (Refusal::PriceTooLarge), named by the product and
// carrying the figure refused.
void refusePriceBeyondBound(const QString& product, int64_t price);

}  // namespace vantrel
