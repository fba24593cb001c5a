#pragma once
// The To order and Not selling tabs of the stock screen: cards over the lines the tab keeps, or
// "No data for this period." when it keeps none.

#include <QAbstractListModel>
#include <QDateTime>
#include <QStackedWidget>

#include <vector>

#include "core/services/stock_service.h"

class QListView;

namespace vantrel {

class EmptyState;
struct ListCard;

enum class StockListKind { toOrder, notSelling };

class StockListModel : public QAbstractListModel {
    Q_OBJECT
public:
    StockListModel(StockListKind kind, QObject* parent = nullptr);

    // `now` counts the days since the last sale.
    void setLines(const std::vector<StockLine>& lines, const QDateTime& now);
    void setShowsCosts(bool shows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const StockLine& lineAt(int row) const { return lines_[static_cast<size_t>(row)]; }
    ListCard cardAt(int row) const;

private:
    StockListKind kind_;
    std::vector<StockLine> lines_;
    QDateTime now_;
    bool showsCosts_ = false;
};

class StockListTab : public QStackedWidget {
    Q_OBJECT
public:
    StockListTab(StockListKind kind, QWidget* parent = nullptr);

    void setLines(const std::vector<StockLine>& lines, const QDateTime& now);
    void setShowsCosts(bool shows);

    StockListModel* model() const { return model_; }
    QListView* view() const { return view_; }
    bool showsEmptyState() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showRows();

    StockListModel* model_;
    QListView* view_;
    EmptyState* empty_;
};

}  // namespace vantrel
