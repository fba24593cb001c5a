#pragma once
// The two painted charts of the reports: sales per day (one column per day, the earliest best
// day with its amount and a gradient) and busy hours (24 columns). Both run left to right in
// every language; hovering a column, or pressing and holding it (a mouse button or a finger),
// shows its hint.

#include <QWidget>

class QVariantAnimation;

#include <array>
#include <vector>

#include "core/services/report_types.h"

namespace vantrel {

class DayChart : public QWidget {
    Q_OBJECT
public:
    explicit DayChart(QWidget* parent = nullptr);
    void setDays(std::vector<DayTotal> days);
    // Shows the bars at their final heights at once.
    void finishAnimation();

    int dayCount() const { return int(days_.size()); }
    // Whether no day is positive (the chart then reads "No data for this period.").
    bool empty() const;
    // The index of the earliest day with the largest total, -1 when empty.
    int bestIndex() const;
    // The bar height of each day: total × 140 ÷ max + 4, or 2 for a day at or below 0.
    std::vector<double> barHeights() const;
    // The label under each day ("d/M"), empty for the unlabelled days of a long chart.
    QStringList dayLabels() const;
    // The hint of a day: "d/M · amount".
    QString hint(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int64_t max() const;
    int columnAt(int x) const;
    std::vector<DayTotal> days_;
    // A change of heights animates over 400 ms from what was drawn.
    std::vector<double> from_;
    double progress_ = 1.0;
    QVariantAnimation* animation_;
};

class HourChart : public QWidget {
    Q_OBJECT
public:
    explicit HourChart(QWidget* parent = nullptr);
    void setHours(const HourTotals& hours);

    bool empty() const;
    // total × 80 ÷ max + 4, or 1 for an hour without sales.
    std::array<double, 24> barHeights() const;
    // Whether the hour's bar is fully opaque (its total equals the largest).
    bool opaque(int hour) const;
    // "9h · amount".
    QString hint(int hour) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int64_t max() const;
    int hourAt(int x) const;  // -1 outside the columns
    HourTotals hours_{};
};

}  // namespace vantrel
