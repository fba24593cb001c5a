#pragma once
// The Stock value tab: the stock on hand at cost (for those who may see costs) and at selling
// price.

#include <QWidget>

#include <vector>

#include "core/services/stock_service.h"
#include "modules/stock/stock_views.h"

class QLabel;

namespace vantrel {

class MoneyText;

class StockValueTab : public QWidget {
    Q_OBJECT
public:
    explicit StockValueTab(QWidget* parent = nullptr);

    void setLines(const std::vector<StockLine>& lines);
    void setShowsCosts(bool shows);

    const StockValue& value() const { return value_; }
    QWidget* costCard() const { return costCard_; }
    MoneyText* costAmount() const { return cost_; }
    MoneyText* priceAmount() const { return price_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* kpi(QLabel** label, MoneyText** amount, const QColor& color);
    void retranslate();

    StockValue value_;
    QWidget* costCard_;
    QLabel* costLabel_;
    MoneyText* cost_;
    QLabel* priceLabel_;
    MoneyText* price_;
};

}  // namespace vantrel
