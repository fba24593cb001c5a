#include "modules/pos/till/line_refusal.h"

#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "l10n/stored_value_texts.h"
#include "l10n/till_texts.h"

namespace vantrel {

QString refusedLineWords(const L& l, const std::optional<CartLine>& refused) {
    if (refused && refused->qty > 0 && refused->unitPrice > kMaxUnitPrice)
        return texts::tillUnitPriceTooLarge(l, refused->product.name, moneyInText(refused->unitPrice),
                                            moneyInText(kMaxUnitPrice));
    if (refused) {
        const std::optional<int64_t> amount = storedLineAmount(refused->qty, refused->unitPrice);
        if (amount && beyondBusinessAmount(*amount))
            return texts::tillLineTooLarge(l, refused->product.name, moneyInText(*amount), moneyInText(kMaxBusinessAmount));
    }
    return l(texts::quantityTooLarge);
}

std::optional<QString> saleBeyondPaymentWords(const L& l, const std::vector<CartLine>& lines, int64_t total) {
    // A line that came in another way than a tap (a held sale taken back, a customer's price level)
    // is refused here as a tap would refuse it, before any money is asked.
    for (const CartLine& line : lines) {
        const bool keptByTheStore = storedLineAmount(line.qty, line.unitPrice).has_value();
        if (line.qty > kMaxLineQuantity || line.unitPrice > kMaxUnitPrice || !keptByTheStore ||
            lineAmountBeyondBound(line.qty, line.unitPrice))
            return refusedLineWords(l, line);
    }
    if (!beyondBusinessAmount(total)) return std::nullopt;
    return texts::tillSaleTooLarge(l, moneyInText(total), moneyInText(kMaxBusinessAmount));
}

}  // namespace vantrel
