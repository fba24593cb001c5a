#pragma once
// The largest quantity and unit price one line of a sale, an order or a purchase takes, and the
// largest price a product takes: far above any real entry of a small shop and far below the stored
// bound (stored_bound.h). The fields refuse a value beyond them as it is typed
// (app/widgets/field_bounds.h takes them from here), and the services that write such a line or
// price refuse one too, whichever door asks. Replication and restores keep what other PCs wrote.

#include <cstdint>

namespace vantrel {

// One unit's price: 100 000 000 DA (hundredths), above the dearest piece a jeweller or a dealer in
// machines sells.
inline constexpr int64_t kMaxUnitPrice = 100'000'000'00;
// One line's quantity: 100 000 units, pieces or kg (thousandths).
inline constexpr int64_t kMaxLineQuantity = 100'000'000;

}  // namespace vantrel
