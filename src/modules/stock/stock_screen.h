#pragma once
// The stock screen: four tabs over one live list of stock lines (a physical count, what to
// reorder, what does not sell, and what the stock is worth).
//
// The list is computed again on every change of stock movements, products or documents, which a
// busy till makes at each sale on the store's one worker. It is therefore followed only while the
// screen is shown (at most one run waiting), never kept alive behind the till.

#include <QWidget>

#include <vector>

#include "core/services/stock_service.h"

class QLabel;
class QStackedWidget;

namespace vantrel {

class TabStrip;

class AppScope;
class StockCountTab;
class StockListTab;
class StockValueTab;

namespace db {
class LiveQueryBase;
}

class StockScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockScreen(AppScope* scope, QWidget* parent = nullptr);

    TabStrip* tabBar() const { return tabs_; }
    StockCountTab* countTab() const { return count_; }
    StockListTab* toOrderTab() const { return toOrder_; }
    StockListTab* notSellingTab() const { return notSelling_; }
    StockValueTab* valueTab() const { return value_; }
    const std::vector<StockLine>& lines() const { return lines_; }
    // Whether the live list is followed now (only while shown).
    bool isFollowing() const { return live_ != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void showLines();
    void showRights();
    void retranslate();

    AppScope* scope_;
    QLabel* title_;
    TabStrip* tabs_;
    QStackedWidget* stack_;
    StockCountTab* count_;
    StockListTab* toOrder_;
    StockListTab* notSelling_;
    StockValueTab* value_;
    std::vector<StockLine> lines_;
    db::LiveQueryBase* live_ = nullptr;
};

}  // namespace vantrel
