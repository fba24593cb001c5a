/*
 * Edits a discount amount, typed or filled in by a percentage chip. Both the chips and the field's
 * check call `base` when they run, so they follow an amount that changes while the dialog is open.
 * A chip just replaces the field's text, and the validator judges that text like typed input.
 */
#include "modules/pos/till/discount_field.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "l10n/failure_texts.h"
#include "l10n/till_texts.h"

namespace vantrel {

DiscountField::DiscountField(std::function<int64_t()> base, bool autofocus, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    field_ = new MoneyField(currentL()(texts::discount), this);
    field_->setObjectName(QStringLiteral("discountField"));
    // A discount comes off what it applies to, never more: said under the field, the dialog open.
    field_->setValidator([base](std::optional<int64_t> amount) -> std::optional<QString> {
        // An empty amount passes, and so does one equal to the base: with a base of 800, 800 is
        // accepted and 801 refused. A missing or negative base counts as 0.
        if (amount && *amount > std::max<int64_t>(base ? base() : 0, 0)) return currentL()(texts::refusedDiscountTooLarge);
        return std::nullopt;
    });
    field_->setSelectAllOnFocus(false);
    field_->setAutoFocus(autofocus);
    layout->addWidget(field_);
    auto* row = new QHBoxLayout;
    for (int percent : {5, 10, 15, 20}) {
        QPushButton* chip = makeButton(QString::number(percent) + QStringLiteral(" %"), ButtonVariant::Outlined, this);
        chip->setObjectName(QStringLiteral("discountChip%1").arg(percent));
        // Inside a dialog a push button would otherwise be a candidate for Enter, which could then
        // overwrite the typed amount.
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this, [this, percent, base] {
            int64_t amount = 0;
            try {
                // For 15 % of 1200 this gives 15 × 1200 / 100 = 180.
                amount = mulDiv(percent, base ? base() : 0, 100);
            } catch (const std::exception&) {
                return;  // a base beyond any real sale: the field keeps its text
            }
            field_->setText(formatMoney(amount, false));
        });
        row->addWidget(chip);
        chips_ << chip;
    }
    row->addStretch(1);
    layout->addLayout(row);
}

QString DiscountField::text() const { return field_->text(); }
void DiscountField::setText(const QString& text) { field_->setText(text); }

// Finds the chip by the object name set in the constructor; a percentage without a chip, such as
// 25, gives nullptr.
QPushButton* DiscountField::chip(int percent) const {
    for (QPushButton* c : chips_) {
        if (c->objectName() == QStringLiteral("discountChip%1").arg(percent)) return c;
    }
    return nullptr;
}

}  // namespace vantrel
