#pragma once
// What the till says when the cart refuses a line (CartNotifier::refusedLine): a line no payment
// settles, "“Cheese” would come to 10 000 000 000 000 DA: a line comes to at most
// 1 000 000 000 DA."; a quantity the store could not keep, "Quantity too large". And at Pay, a
// sale whose lines add up past what one payment settles.

#include <QString>

#include <cstdint>
#include <optional>

#include "core/services/shop_types.h"
#include "l10n/l10n.h"

namespace vantrel {

QString refusedLineWords(const L& l, const std::optional<CartLine>& refused);

// The words that keep a sale of `total` from being paid, none when one payment settles it.
std::optional<QString> saleBeyondPaymentWords(const L& l, int64_t total);

}  // namespace vantrel
