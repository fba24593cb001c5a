#pragma once
// The day at a glance: today's sales, what customers owe, the products running short, the latest
// sales, and below them the tiles of the other modules the user may open. Every figure follows
// the shared live lists, so the page changes by itself after each sale, payment or movement.
//
// "Today" starts at the local midnight, and starts again at the next one when the page is left
// open overnight.

#include <QWidget>

#include <vector>

#include "core/db/tables/documents.h"
#include "core/services/shop_types.h"
#include "modules/dashboard/dashboard_figures.h"

class QBoxLayout;
class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;

namespace vantrel {

class AppScope;
class FigureCard;
class FigureGrid;
class LocalDayTimer;
class Section;
struct VantrelModule;

namespace db {
class LiveQueryBase;
}

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideAbove = 900;
    static constexpr int kListed = 8;

    explicit DashboardScreen(AppScope* scope, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QPushButton* checkoutButton() const { return checkout_; }
    FigureCard* salesTotalCard() const { return kpis_[0]; }
    FigureCard* salesCountCard() const { return kpis_[1]; }
    FigureCard* debtsCard() const { return kpis_[2]; }
    FigureCard* lowStockCard() const { return kpis_[3]; }
    Section* recentSection() const { return recent_; }
    Section* lowStockSection() const { return low_; }
    QListView* recentView() const { return recentView_; }
    QListView* lowStockView() const { return lowView_; }
    QLabel* noSalesLabel() const { return noSales_; }
    const std::vector<QWidget*>& tiles() const { return tiles_; }

    // The layout in use: sections side by side when wide, else stacked; the figures 4 to a row
    // when wide, else 2, and fewer where a figure would not stand whole.
    bool isWide() const { return wide_; }
    int kpiColumns() const;
    bool sectionsSideBySide() const;
    int tileColumns() const { return wide_ ? 2 : 1; }

    const SalesSummary& today() const { return today_; }
    const std::vector<LowStock>& lowStockRows() const { return lowRows_; }
    const std::vector<db::Document>& recentRows() const { return recentRows_; }
    // The subtitle and title of a recent sale.
    QString recentTitle(int row) const;
    QString recentLine(int row) const;

signals:
    void checkoutRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followToday();
    void showToday();
    void showDebts();
    void showLowStock();
    void showLowRows(std::vector<LowStock> rows);
    void showRecent();
    void showModules();
    void placeAll();
    void retranslate();

    AppScope* scope_;
    QScrollArea* scroll_;
    QLabel* title_;
    QPushButton* checkout_;
    FigureCard* kpis_[4];
    FigureGrid* kpiGrid_;
    QBoxLayout* sections_;
    Section* recent_;
    Section* low_;
    QListView* recentView_;
    QListView* lowView_;
    QLabel* noSales_;
    QLabel* allStocked_;
    QGridLayout* tileGrid_;
    QWidget* tileArea_;
    std::vector<QWidget*> tiles_;
    std::vector<const VantrelModule*> tileModules_;
    bool wide_ = false;
    bool placed_ = false;
    bool lowRunning_ = false;
    bool lowPending_ = false;

    LocalDayTimer* day_;
    db::LiveQueryBase* todayLive_ = nullptr;
    SalesSummary today_;
    std::vector<LowStock> lowRows_;
    std::vector<db::Document> recentRows_;
    QHash<QString, QString> customerNames_;
};

}  // namespace vantrel
