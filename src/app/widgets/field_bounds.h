#pragma once
// The largest value each kind of typed field takes: what its purpose makes plausible in a small
// shop, far above any real entry and far below the stored bound (core/money/stored_bound.h), which
// stays the outer limit. A value beyond one is a slip of the keyboard, a number typed into the
// wrong field or a code read by a scanner: the field refuses it with its words instead of recording
// it. Amounts in hundredths, quantities in thousandths.

#include <cstdint>

#include "core/money/line_bounds.h"

namespace vantrel::fieldBounds {

// Cash moved into or out of one drawer, the float it opens with and the cash counted in it:
// 10 000 000 DA, five thousand 2 000 DA notes, more than a shop's drawer ever holds.
inline constexpr int64_t drawerCash = 10'000'000'00;
// What a customer hands over beyond what is due at the till: 100 000 DA of change, fifty 2 000 DA
// notes too many, is never given back from a drawer.
inline constexpr int64_t changeBeyondDue = 100'000'00;
// One unit's price: 100 000 000 DA, the bound a bulk price change and the document service keep too.
inline constexpr int64_t unitPrice = kMaxUnitPrice;
// A payment, an expense, a transfer between accounts, a pay, a party's balance: 1 000 000 000 DA,
// above a small business's dealings of a whole year; the most one line or one document comes to.
inline constexpr int64_t businessAmount = kMaxBusinessAmount;
// A repair's estimate or its deposit: 10 000 000 DA, above any repair a workshop quotes.
inline constexpr int64_t repairAmount = 10'000'000'00;
// A gift voucher sold at the till: 1 000 000 DA, above any present bought in a shop.
inline constexpr int64_t giftVoucher = 1'000'000'00;
// A restaurant's delivery fee: 100 000 DA, above any delivery a restaurant makes.
inline constexpr int64_t deliveryFee = 100'000'00;
// One line of a sale, an order, a purchase or a restaurant bill: 100 000 units (pieces or kg), the
// bound the document service keeps too.
inline constexpr int64_t lineQuantity = kMaxLineQuantity;
// Stock moved, received, counted or put in a batch: 1 000 000 units, above a shop's whole stock
// of any one product.
inline constexpr int64_t stockQuantity = 1'000'000'000;

}  // namespace vantrel::fieldBounds
