#include "app/widgets/line_amount_check.h"

#include "app/theme/ui_language.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "l10n/stored_value_texts.h"

namespace vantrel {

LineAmountCheck::LineAmountCheck(MoneyField* qty, MoneyField* price, std::function<std::optional<int64_t>()> amount,
                                 MoneyField::Validator qtyCheck, MoneyField::Validator priceCheck)
    : QObject(qty), qty_(qty), price_(price), amount_(std::move(amount)), under_(price) {
    const auto check = [this](MoneyField* field, MoneyField::Validator own) {
        field->setValidator([this, field, own = std::move(own)](std::optional<int64_t> value) -> std::optional<QString> {
            if (own)
                if (std::optional<QString> error = own(value)) return error;
            return said(field);
        });
        connect(field, &MoneyField::textChanged, this, [this, field] { typed(field); });
    };
    check(qty_, std::move(qtyCheck));
    check(price_, std::move(priceCheck));
    // A line that comes in past the bound (one computed for the user) says so at once.
    typed(price_);
}

std::optional<QString> LineAmountCheck::said(const MoneyField* field) const {
    if (field != under_) return std::nullopt;
    const std::optional<int64_t> amount = amount_();
    if (!amount || !beyondBusinessAmount(*amount)) return std::nullopt;
    return texts::lineAmountTooLarge(currentL(), moneyInText(*amount), moneyInText(kMaxBusinessAmount));
}

void LineAmountCheck::typed(MoneyField* field) {
    const std::optional<int64_t> amount = amount_();
    if (amount && beyondBusinessAmount(*amount)) {
        // Said under the field just typed, and no longer under the other one. Both read here, so
        // their check says nothing else first.
        MoneyField* before = under_;
        under_ = field;
        if (shown_ && before != field) before->validate();
        field->validate();
        shown_ = true;
        return;
    }
    // Back within: the words go once the field reads again (a text on its way to a number, "1,",
    // keeps them until its next key).
    if (shown_ && (under_->amount() || under_->text().trimmed().isEmpty())) {
        shown_ = false;
        under_->validate();
    }
}

}  // namespace vantrel
