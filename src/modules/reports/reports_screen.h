#pragma once
// The reports: one of five fixed periods (remembered in `report_period`), its key figures, sales
// per day, best sellers, takings per payment method, the comparison with the period before,
// busy hours, sales per user, category and customer, VAT for the G50, and the export of all of it
// as a workbook.
//
// The report is computed only while the screen is shown: again after changes of documents,
// their lines, payments or expenses (notices arriving during a computation make one more
// computation, never one each), at local midnight, and when the period changes.

#include <QHash>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/services/period_report.h"
#include "modules/reports/report_period.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class DayChart;
class FigureCard;
class FigureGrid;
class HourChart;
class LiveWhileShown;
class MidnightTimer;

class ReportsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReportsScreen(AppScope* scope, QWidget* parent = nullptr);

    Period period() const { return period_; }
    // Picks a period as the period choice does.
    void pick(Period p);
    QAbstractButton* periodButton(Period p) const;
    QPushButton* exportButton() const { return export_; }
    QLabel* titleLabel() const { return title_; }
    bool loaded() const { return report_.has_value(); }
    const std::optional<PeriodReport>& report() const { return report_; }
    // Computations started since the screen was made.
    int computations() const { return computations_; }
    bool computing() const { return computing_; }
    MidnightTimer* midnightTimer() const { return midnight_; }

    // What the user sees.
    int tilesPerRow() const;
    QStringList tileLabels() const;
    QStringList tileLines() const;
    DayChart* dayChart() const { return dayChart_; }
    HourChart* hourChart() const { return hourChart_; }
    QStringList bestSellerLines() const;
    QStringList paymentLines() const;
    QLabel* comparisonLabel() const { return comparison_; }
    QLabel* discountsLabel() const { return discounts_; }
    // The lines of the ranked panels (0 users, 1 categories, 2 customers): "name|total".
    QStringList rankedLines(int panel) const;
    // "rate|base|vat" per VAT line, then the stamp duty line when shown.
    QStringList vatLines() const;
    bool sideBySide() const;

    // Runs the export of the shown report.
    void exportNow();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startLive(QObject* holder);
    void requestCompute();
    void compute();
    void showReport();
    void retranslate();
    QWidget* buildTiles();
    QWidget* buildSalesPanels();
    QWidget* buildExtra();
    void placeRows();

    AppScope* scope_;
    Period period_ = Period::week;
    bool periodRead_ = false;
    QLabel* title_;
    QPushButton* export_;
    QButtonGroup* periods_;
    QStackedWidget* body_;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    LiveWhileShown* live_;
    MidnightTimer* midnight_;
    std::optional<PeriodReport> report_;
    int computations_ = 0;
    int generation_ = 0;
    bool computing_ = false;
    bool pending_ = false;

    // The shown pieces, rebuilt with each report.
    FigureGrid* tileGrid_ = nullptr;
    std::vector<FigureCard*> tileWidgets_;
    DayChart* dayChart_ = nullptr;
    std::vector<DayTotal> dayChartDays_;
    HourChart* hourChart_ = nullptr;
    QLabel* comparison_ = nullptr;
    QLabel* discounts_ = nullptr;
    QStringList bestLines_;
    QStringList paymentLines_;
    std::vector<QStringList> ranked_;
    QStringList vat_;
    std::vector<QBoxLayout*> splitRows_;
    QHash<QString, QString> userNames_;
    QBoxLayout* cmpBox_ = nullptr;
};

}  // namespace vantrel
