/*
 * Shows the total worth of the stock on two cards, at cost and at selling price. Each new list is
 * summed by stockValueOf, kept in value_ and written to both cards; the right to see costs changes
 * the cost card's visibility, not its figure.
 */
#include "modules/stock/stock_value_tab.h"

#include <QEvent>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/figure_card.h"
#include "l10n/stock_texts.h"

namespace vantrel {

StockValueTab::StockValueTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(12);
    cost_ = new FigureCard(FigureCard::Kind::Amount, this);
    cost_->setObjectName(QStringLiteral("atCostCard"));
    layout->addWidget(cost_);
    price_ = new FigureCard(FigureCard::Kind::Amount, this);
    price_->setObjectName(QStringLiteral("atPriceCard"));
    price_->setFigureColor(appColors().ok);
    layout->addWidget(price_);
    layout->addStretch(1);
    // The cost card stays hidden until setShowsCosts(true), so no cost appears before the rights
    // are known.
    cost_->hide();
    retranslate();
}

void StockValueTab::setLines(const std::vector<StockLine>& lines) {
    value_ = stockValueOf(lines);
    cost_->setValue(value_.atCost);
    price_->setValue(value_.atPrice);
}

void StockValueTab::setShowsCosts(bool shows) { cost_->setVisible(shows); }

void StockValueTab::retranslate() {
    const L l = currentL();
    cost_->setLabel(l(texts::stockAtCost));
    price_->setLabel(l(texts::stockAtPrice));
}

void StockValueTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
