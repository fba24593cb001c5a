#pragma once
// What the till says when the cart refuses a line (CartNotifier::refusedLine): a product priced past
// what a price takes, "“Crane X” is priced at 104 000 000 DA: the till sells at most 100 000 000 DA a
// unit. Lower its price first."; a line no payment settles, "“Cheese” would come to
// 10 000 000 000 000 DA: a line comes to at most 1 000 000 000 DA."; a quantity the store could not
// keep, "Quantity too large". And at Pay, such a line or a sale whose lines add up past what one
// payment settles.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/services/shop_types.h"
#include "l10n/l10n.h"

namespace vantrel {

QString refusedLineWords(const L& l, const std::optional<CartLine>& refused);

// The words that keep a sale of `lines` and `total` from being paid (its first line the checkout
// would refuse, else its total past what one payment settles), none when it can be paid.
std::optional<QString> saleBeyondPaymentWords(const L& l, const std::vector<CartLine>& lines, int64_t total);

}  // namespace vantrel
