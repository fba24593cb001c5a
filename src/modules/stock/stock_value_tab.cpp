#include "modules/stock/stock_value_tab.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "l10n/stock_texts.h"

namespace vantrel {

StockValueTab::StockValueTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(12);
    costCard_ = kpi(&costLabel_, &cost_, QColor());
    costCard_->setObjectName(QStringLiteral("atCostCard"));
    layout->addWidget(costCard_);
    QWidget* priceCard = kpi(&priceLabel_, &price_, appColors().ok);
    priceCard->setObjectName(QStringLiteral("atPriceCard"));
    layout->addWidget(priceCard);
    layout->addStretch(1);
    costCard_->hide();
    retranslate();
}

QWidget* StockValueTab::kpi(QLabel** label, MoneyText** amount, const QColor& color) {
    auto* card = new QFrame(this);
    card->setProperty("card", true);
    auto* in = new QVBoxLayout(card);
    in->setContentsMargins(20, 16, 20, 16);
    in->setSpacing(6);
    *label = plainLabel(QString(), TextStyle::FieldLabel, card);
    in->addWidget(*label);
    *amount = new MoneyText(0, card);
    QFont big = scaledFont((*amount)->font(), 2.0);
    big.setWeight(QFont::ExtraBold);
    (*amount)->setFont(big);
    if (color.isValid()) (*amount)->setColor(color);
    in->addWidget(*amount, 0, Qt::AlignLeading);
    return card;
}

void StockValueTab::setLines(const std::vector<StockLine>& lines) {
    value_ = stockValueOf(lines);
    cost_->setAmount(value_.atCost);
    price_->setAmount(value_.atPrice);
}

void StockValueTab::setShowsCosts(bool shows) { costCard_->setVisible(shows); }

void StockValueTab::retranslate() {
    const L l = currentL();
    costLabel_->setText(l(texts::stockAtCost));
    priceLabel_->setText(l(texts::stockAtPrice));
}

void StockValueTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
