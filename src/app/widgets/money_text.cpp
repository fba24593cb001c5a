/*
 * Formats an amount through formatMoney into the figure's text, at construction, on each setAmount
 * and whenever refresh is called.
 */
#include "app/widgets/money_text.h"

#include "core/money/money_text.h"

namespace vantrel {

MoneyText::MoneyText(int64_t amount, QWidget* parent) : FigureText(QString(), parent), amount_(amount) { refresh(); }

void MoneyText::setAmount(int64_t amount) {
    amount_ = amount;
    refresh();
}

void MoneyText::refresh() {
    setText(formatMoney(amount_));
    updateGeometry();
    update();
}

}  // namespace vantrel
