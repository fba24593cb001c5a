#pragma once
// The largest quantity and unit price one line of a sale, an order or a purchase takes, and the
// largest price a product takes: far above any real entry of a small shop and far below the stored
// bound (stored_bound.h). The fields refuse a value beyond them as it is typed
// (app/widgets/field_bounds.h takes them from here), and the services that write such a line or
// price refuse one too, whichever door asks. Replication and restores keep what other PCs wrote.
//
// What one line comes to, and what a whole sale or document comes to, stays within what one payment
// settles and one balance holds, so every document can be paid in full: two fields each within its
// bound (100 000 units at 100 000 000 DA) would otherwise make a sale of 10 000 000 000 000 DA.

#include <cstdint>
#include <optional>

namespace vantrel {

// One unit's price: 100 000 000 DA (hundredths), above the dearest piece a jeweller or a dealer in
// machines sells.
inline constexpr int64_t kMaxUnitPrice = 100'000'000'00;
// One line's quantity: 100 000 units, pieces or kg (thousandths).
inline constexpr int64_t kMaxLineQuantity = 100'000'000;
// A payment, an expense, a transfer, a pay, a party's balance, and so what one line or one whole
// document comes to: 1 000 000 000 DA (hundredths), above a small business's dealings of a year.
inline constexpr int64_t kMaxBusinessAmount = 1'000'000'000'00;

// Whether an amount (a line's, a document's) is beyond kMaxBusinessAmount, either sign.
constexpr bool beyondBusinessAmount(int64_t amount) {
    return amount > kMaxBusinessAmount || amount < -kMaxBusinessAmount;
}

// What `qty` thousandths at `unitPrice` hundredths a unit come to (qty × unitPrice ÷ 1000, rounded
// half away from zero), before any discount on the line; none when that does not fit in 64 bits.
std::optional<int64_t> lineAmountOf(int64_t qty, int64_t unitPrice);

// Whether a line of `qty` at `unitPrice` comes to more than kMaxBusinessAmount (either sign).
bool lineAmountBeyondBound(int64_t qty, int64_t unitPrice);

}  // namespace vantrel
