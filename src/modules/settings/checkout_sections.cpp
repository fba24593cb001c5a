/*
 * Builds the till's widgets over the settings store, each control bound to its setting by the key
 * and the default given at construction, so a constructor call is all the wiring there is. Only
 * the discount limit carries logic of its own: one rule, wholeRateError with a top of 100, decides
 * both the message under the row and what the conversion lets through to be stored. Texts are
 * passed as functions or entries of the language table rather than as finished strings.
 */
#include "modules/settings/checkout_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/tile_style.h"
#include "app/theme/ui_language.h"
#include "app/widgets/field_check.h"
#include "core/money/money_text.h"
#include "l10n/settings_texts.h"
#include "modules/settings/setting_controls.h"

namespace vantrel {

namespace {

// The constructor of QVBoxLayout installs the layout on the widget, and a widget holds only one,
// so call this once per widget and keep the pointer if more rows follow.
QVBoxLayout* columnOf(QWidget* w) {
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return column;
}

}  // namespace

AutoReceiptSwitch::AutoReceiptSwitch(AppScope* scope, QWidget* parent) : QWidget(parent) {
    columnOf(this)->addWidget(
        new SettingSwitch(scope, QStringLiteral("auto_print_receipt"), false, texts::autoPrintReceipt, this));
}

std::optional<int> discountLimitFromText(const QString& typed) {
    // Blank is refused on its own, so clearing the field can never become a limit of 0.
    if (typed.trimmed().isEmpty() || wholeRateError(typed, 100)) return std::nullopt;
    // The dereference relies on the check above. parseRate counts in hundredths of a percent: "25"
    // gives 2500, and 2500 / 100 is 25; whole rates lose nothing in the division.
    return static_cast<int>(*parseRate(typed) / 100);
}

DiscountLimitRow::DiscountLimitRow(AppScope* scope, QWidget* parent) : QWidget(parent) {
    // The fallback "10" is repeated for TypedSetting below; keep the two equal.
    field_ = new QLineEdit(scope->setting(QStringLiteral("cashier_max_discount"), QStringLiteral("10")), this);
    field_->setObjectName(QStringLiteral("cashier_max_discount"));
    field_->setAlignment(Qt::AlignCenter);
    field_->setFixedWidth(90);
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    field_->setLayoutDirection(Qt::LeftToRight);
    auto* control = new QWidget(this);
    auto* pair = new QHBoxLayout(control);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(4);
    // The field was created before its wrapper; moving it there lets the row treat field and "%"
    // as one control.
    field_->setParent(control);
    pair->addWidget(field_);
    pair->addWidget(new QLabel(QStringLiteral("%"), control));
    QVBoxLayout* column = columnOf(this);
    column->addWidget(settingRow(texts::cashierMaxDiscount, control, this));
    // A text that is no whole percentage from 0 to 100 is said under the row while it stays, in the
    // words of every rate field, so the field never shows a limit the store does not hold without a
    // word; it is stored only when the typing ends, and only whole.
    const QString key = QStringLiteral("cashier_max_discount");
    auto* check = new FieldCheck(field_, [](const QString& text) { return wholeRateError(text, 100); }, this);
    column->addWidget(check);
    connect(field_, &QLineEdit::textChanged, check, &FieldCheck::validate);
    new TypedSetting(
        scope, key, field_,
        [](const QString& typed) -> std::optional<QString> {
            // The number is written afresh, not the typed text, so "25 %" is stored as "25".
            const std::optional<int> limit = discountLimitFromText(typed);
            if (!limit) return std::nullopt;
            return QString::number(*limit);
        },
        QStringLiteral("10"), check);
}

CheckoutOptions::CheckoutOptions(AppScope* scope, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = columnOf(this);
    column->addWidget(new SettingSwitch(scope, QStringLiteral("touch_mode"), false, texts::touchMode, this));
    column->addWidget(new SettingSwitch(scope, QStringLiteral("pos_calculator"), true, texts::posCalculator, this));

    auto* tiles = new SettingChoice(scope, QStringLiteral("pos_tile_style"), QStringLiteral("cards"));
    tiles->setIconSize(QSize(18, 18));
    const std::vector<TileStyleEntry> styles = tileStyles(currentL());
    for (size_t i = 0; i < styles.size(); ++i) {
        // The label is looked up again by position for the language passed in, so tileStyles must
        // keep one order in all languages. The index is captured by value because the lambda
        // outlives the loop.
        tiles->addEntry(styles[i].key, [i](const L& l) { return tileStyles(l)[i].label; }, materialIcon(styles[i].icon));
    }
    column->addWidget(settingRow(texts::productBoxes, tiles, this));

    auto* rounding = new SettingChoice(scope, QStringLiteral("cash_rounding"), QStringLiteral("0"));
    rounding->addEntry(QStringLiteral("0"), texts::noRounding);
    rounding->addEntry(QStringLiteral("5"), texts::round5);  // "DA" whatever the currency: the steps are whole dinars
    rounding->addEntry(QStringLiteral("10"), texts::round10);
    column->addWidget(settingRow(texts::cashRounding, rounding, this));

    auto* scale = new SettingChoice(scope, QStringLiteral("scale_mode"), QStringLiteral("weight"));
    scale->addEntry(QStringLiteral("weight"), texts::scaleWeight);
    scale->addEntry(QStringLiteral("price"), texts::scalePrice);
    column->addWidget(settingRow(texts::scaleMode, scale, this));
}

}  // namespace vantrel
