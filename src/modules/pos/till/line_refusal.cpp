#include "modules/pos/till/line_refusal.h"

#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "l10n/stored_value_texts.h"
#include "l10n/till_texts.h"

namespace vantrel {

QString refusedLineWords(const L& l, const std::optional<CartLine>& refused) {
    if (refused) {
        const std::optional<int64_t> amount = storedLineAmount(refused->qty, refused->unitPrice);
        if (amount && beyondBusinessAmount(*amount))
            return texts::tillLineTooLarge(l, refused->product.name, moneyInText(*amount), moneyInText(kMaxBusinessAmount));
    }
    return l(texts::quantityTooLarge);
}

std::optional<QString> saleBeyondPaymentWords(const L& l, int64_t total) {
    if (!beyondBusinessAmount(total)) return std::nullopt;
    return texts::tillSaleTooLarge(l, moneyInText(total), moneyInText(kMaxBusinessAmount));
}

}  // namespace vantrel
