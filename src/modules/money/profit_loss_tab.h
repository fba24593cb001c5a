#pragma once
// The profit and loss tab: the last twelve calendar months, newest first, as a table of net
// sales, gross margin, expenses, salaries and net profit (in the danger colour below 0). In a
// window too narrow for the table's columns each month is a block instead, its amounts one under
// the other beside their headings, so that no amount needs a sideways scroll. It moves on to the
// new month at local midnight.

#include <QAbstractTableModel>
#include <QWidget>

#include <vector>

#include "core/services/money_types.h"

class QScrollArea;
class QTableView;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class LiveWhileShown;
class MidnightTimer;

class ProfitLossModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ProfitLossModel(QObject* parent = nullptr);

    // The service's months, oldest first; shown newest first.
    void setMonths(const std::vector<MonthPL>& months);
    const std::vector<MonthPL>& months() const { return months_; }
    // Net sales − cost − expenses − salaries.
    static int64_t netProfit(const MonthPL& m);
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<MonthPL> months_;  // newest first
};

class ProfitLossTab : public QWidget {
    Q_OBJECT
public:
    explicit ProfitLossTab(AppScope* scope, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    ProfitLossModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    // The months as blocks, shown instead of the table in a narrow window.
    QScrollArea* blocks() const { return blocks_; }
    MidnightTimer* midnight() const { return midnight_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startLive(QObject* holder);
    // Sizes the columns to their headings and amounts, sharing what width is left.
    void fitColumns();
    // The least width the table shows every heading and month whole in.
    int tableLeastWidth() const;
    // The table where its columns fit, else the blocks.
    void chooseView();
    void rebuildBlocks();

    AppScope* scope_;
    ProfitLossModel* model_;
    QTableView* table_;
    QScrollArea* blocks_;
    QVBoxLayout* blockList_;
    LiveWhileShown* live_;
    MidnightTimer* midnight_;
    bool loaded_ = false;
};

}  // namespace vantrel
