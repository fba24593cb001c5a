#pragma once
// The Stock value tab: the stock on hand at cost (for those who may see costs) and at selling
// price.

#include <QWidget>

#include <vector>

#include "core/services/stock_service.h"
#include "modules/stock/stock_views.h"

namespace vantrel {

class FigureCard;

class StockValueTab : public QWidget {
    Q_OBJECT
public:
    explicit StockValueTab(QWidget* parent = nullptr);

    void setLines(const std::vector<StockLine>& lines);
    void setShowsCosts(bool shows);

    const StockValue& value() const { return value_; }
    FigureCard* costCard() const { return cost_; }
    FigureCard* priceCard() const { return price_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    StockValue value_;
    FigureCard* cost_;
    FigureCard* price_;
};

}  // namespace vantrel
