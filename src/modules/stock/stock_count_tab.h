#pragma once
// The Count tab of the stock screen: search, a counted field per product, and "Apply the count",
// which turns every counted quantity into a stock adjustment in one step.

#include <QWidget>

#include <vector>

#include "app/lists/card_delegate.h"
#include "core/services/stock_service.h"

class QLineEdit;
class QListView;
class QPushButton;

namespace vantrel {

class AppScope;
class StockCountModel;

class StockCountTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFieldWidth = 150;

    explicit StockCountTab(AppScope* scope, QWidget* parent = nullptr);

    void setLines(std::vector<StockLine> lines);
    // What a row shows: the name, location and expected stock, the difference, the counted text.
    ListCard cardAt(int row) const;

    StockCountModel* model() const { return model_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* applyButton() const { return apply_; }
    QListView* view() const { return view_; }

    // Sends every counted quantity; nothing when none reads as a quantity.
    void apply();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    AppScope* scope_;
    StockCountModel* model_;
    QLineEdit* search_;
    QPushButton* apply_;
    QListView* view_;
};

}  // namespace vantrel
