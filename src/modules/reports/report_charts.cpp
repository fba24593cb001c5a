/*
 * Paints two bar charts by hand, money totals per day and per hour of the day, and shows a text
 * hint for the column being pointed at or held. New totals replace the stored ones, and painting
 * derives the bar heights from them, scaled to the largest total. The day chart also slides from
 * the heights last drawn to the new ones, driven by an animation. Painting and hint lookup divide
 * the width into the same equal columns, so a change to one must be made in the other. Hovering
 * arrives through the widget's tooltip event and holding through an event filter, and both take
 * their words from the chart's hint method.
 */
#include "modules/reports/report_charts.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>
#include <functional>

#include "app/widgets/figure_text.h"
#include "core/money/money_text.h"
#include "l10n/reports_texts.h"
#include "app/theme/ui_language.h"

namespace vantrel {

namespace {

const QColor kBar(0xFF5B8BFF);
const QColor kBarEnd(0xFF22D3C5);
constexpr int kDayBand = 190;
constexpr int kHourBand = 120;
constexpr int kLabelHeight = 13;

// A font whose lines are taller than the band kept for the labels under the bars (Cairo's are
// nearly twice its size) makes the chart that much taller, so the labels are never cut.
QFont labelFont(QFont f, qreal points) {
    f.setPointSizeF(points);
    return f;
}
// With a band of 13 and a font 19 pixels high the result is 6, which the size hints add to the
// chart's height. A font that fits gives 0, so the chart never shrinks below its band.
int labelOverflow(const QFont& font, qreal points, int band) {
    return std::max(0, QFontMetrics(labelFont(font, points)).height() - band);
}

QString dayText(const QDateTime& day) { return day.date().toString(QStringLiteral("d/M")); }

// Fills with whatever pen, brush and opacity the caller has set. The bottom corners stay square,
// and the radius is cut to half the width and to the height so low or narrow bars keep a valid
// outline: a bar 2 high asked for 6 gets 2.
void roundedTopBar(QPainter& p, const QRectF& r, double radius) {
    QPainterPath path;
    const double rad = std::min({radius, r.width() / 2, r.height()});
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + rad);
    path.quadTo(r.topLeft(), QPointF(r.left() + rad, r.top()));
    path.lineTo(r.right() - rad, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + rad));
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    p.drawPath(path);
}

}  // namespace

// A press held still on a column shows its hint, as hovering does: a mouse button, or a finger on
// a touch screen (taken as touch events here, so the hint does not depend on how the platform
// turns touches into mouse events). The hint stays while the press lasts and goes when it ends.
class ChartHoldHint : public QObject {
public:
    static constexpr int kHoldMs = 500;
    static constexpr int kSlack = 12;  // how far a held press may drift

    // Parented to the chart, which therefore deletes it; this is why the charts create one without
    // keeping a pointer. An empty string from hintAt means there is nothing to show at that point.
    ChartHoldHint(QWidget* chart, std::function<QString(QPoint)> hintAt)
        : QObject(chart), chart_(chart), hintAt_(std::move(hintAt)) {
        timer_.setSingleShot(true);
        timer_.setInterval(kHoldMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Asked when the hold completes, not at the press, so the words come from the totals
            // the chart has by then.
            const QString text = hintAt_(pressedAt_);
            if (text.isEmpty()) return;
            QToolTip::showText(chart_->mapToGlobal(pressedAt_), text, chart_);
            showing_ = true;
        });
        chart->setAttribute(Qt::WA_AcceptTouchEvents);
        chart->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Mouse events return false below so the chart still handles them, while touch events are
        // consumed.
        if (watched != chart_) return false;
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* m = static_cast<QMouseEvent*>(e);
                if (m->button() == Qt::LeftButton) press(m->position().toPoint());
                break;
            }
            case QEvent::MouseMove:
                drift(static_cast<QMouseEvent*>(e)->position().toPoint());
                break;
            case QEvent::MouseButtonRelease:
            // A chart hidden during a press may not see its end, so hiding ends the hold too.
            case QEvent::Hide:
                release();
                break;
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate: {
                auto* t = static_cast<QTouchEvent*>(e);
                if (t->points().size() != 1) {
                    release();  // two fingers: a gesture, not a hold
                } else if (e->type() == QEvent::TouchBegin) {
                    press(t->points().first().position().toPoint());
                } else {
                    drift(t->points().first().position().toPoint());
                }
                // An unaccepted TouchBegin would bring no later updates or end for this touch, so
                // the hold could not be followed.
                e->accept();
                return true;
            }
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                release();
                e->accept();
                return true;
            default:
                break;
        }
        return false;
    }

private:
    void press(QPoint at) {
        pressedAt_ = at;
        timer_.start();
    }
    void drift(QPoint at) {
        // Measured from the first press point, not from the last move, so slow drifting adds up: 8
        // across and 5 down is 13 and cancels the hold. With mouse tracking on, moves also come
        // without a button pressed; the timer is then idle and they do nothing.
        if (timer_.isActive() && (at - pressedAt_).manhattanLength() > kSlack) timer_.stop();
    }
    void release() {
        timer_.stop();
        // Hides just the hint this object showed, leaving a hover tooltip alone.
        if (showing_) QToolTip::hideText();
        showing_ = false;
    }

    QWidget* chart_;
    std::function<QString(QPoint)> hintAt_;
    QTimer timer_;
    QPoint pressedAt_;
    bool showing_ = false;
};

DayChart::DayChart(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    animation_->setDuration(400);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    setMouseTracking(true);
    // Set explicitly so that a right-to-left interface is not inherited; painting and columnAt
    // both count columns from the left edge.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new ChartHoldHint(this, [this](QPoint at) { return empty() ? QString() : hint(columnAt(at.x())); });
}

void DayChart::setDays(std::vector<DayTotal> days) {
    // What is drawn now is where the bars grow or shrink from.
    std::vector<double> drawn = barHeights();
    // Must run before days_ is replaced, since barHeights still gives the old target here. Halfway
    // from 44 to 144 the bar stands at 94, and the new slide starts there instead of jumping.
    for (size_t i = 0; i < drawn.size() && i < from_.size(); ++i) drawn[i] = from_[i] + (drawn[i] - from_[i]) * progress_;
    days_ = std::move(days);
    // Columns that did not exist before start at 2, the height of a day without sales; surplus
    // ones are dropped.
    drawn.resize(days_.size(), 2.0);
    from_ = std::move(drawn);
    progress_ = 0.0;
    animation_->stop();
    animation_->start();
    // The size hint differs between an empty and a filled chart, so the layout has to ask again.
    updateGeometry();
    update();
}

void DayChart::finishAnimation() {
    animation_->stop();
    progress_ = 1.0;
    update();
}

int64_t DayChart::max() const {
    int64_t m = 0;
    for (const DayTotal& d : days_) m = std::max(m, d.total);
    return m;
}

bool DayChart::empty() const { return max() < 1; }

// The first day wins when several share the largest total, so one bar at most gets the gradient
// and the amount. Gives -1 when no day has a positive total.
int DayChart::bestIndex() const {
    const int64_t m = max();
    if (m < 1) return -1;
    for (size_t i = 0; i < days_.size(); ++i) {
        if (days_[i].total == m) return int(i);
    }
    return -1;
}

std::vector<double> DayChart::barHeights() const {
    const int64_t m = max();
    std::vector<double> out;
    out.reserve(days_.size());
    // The largest total gets 144 and half of it 74; the added 4 keeps small sales visibly above
    // the 2 of a day with none. With the base line at 173, the tallest bar leaves 29 pixels above
    // it for the amount.
    for (const DayTotal& d : days_) out.push_back(d.total > 0 && m > 0 ? double(d.total) * 140.0 / double(m) + 4 : 2);
    return out;
}

QStringList DayChart::dayLabels() const {
    QStringList out;
    const bool all = days_.size() <= 14;
    // Beyond 14 days, just the 1st, 6th, 11th, 16th, 21st, 26th and 31st keep a label. The others
    // stay as empty strings so that labels and days share the same index.
    for (const DayTotal& d : days_) out << (all || d.day.date().day() % 5 == 1 ? dayText(d.day) : QString());
    return out;
}

QString DayChart::hint(int index) const {
    if (index < 0 || index >= int(days_.size())) return {};
    return dayText(days_[size_t(index)].day) + QStringLiteral(" · ") + moneyInText(days_[size_t(index)].total);
}

QSize DayChart::sizeHint() const {
    return {320, empty() ? 24 + 20 + 24 : kDayBand + labelOverflow(font(), 10, kLabelHeight)};
}

int DayChart::columnAt(int x) const {
    // Also guards the division by the width below. With 30 days over 300 pixels, x = 95 gives
    // column 9, and x = 300 falls outside and gives -1.
    if (days_.empty() || width() <= 0) return -1;
    const int i = int(double(x) * double(days_.size()) / double(width()));
    return i >= 0 && i < int(days_.size()) ? i : -1;
}

void DayChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    if (empty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect(), Qt::AlignCenter, currentL()(texts::repNoData));
        return;
    }
    auto heights = barHeights();
    // The same blend as in setDays; the two must match, or new totals arriving during a slide
    // would make the bars jump.
    for (size_t i = 0; i < heights.size() && i < from_.size(); ++i) heights[i] = from_[i] + (heights[i] - from_[i]) * progress_;
    const QStringList labels = dayLabels();
    const int best = bestIndex();
    const double colW = double(width()) / double(days_.size());
    const double base = kDayBand - kLabelHeight - 4;
    const QFont small = labelFont(font(), 10);
    const qreal labelHeight = std::max(kLabelHeight, QFontMetrics(small).height());
    for (size_t i = 0; i < days_.size(); ++i) {
        const double x = colW * double(i) + 2;
        const double w = std::max(1.0, colW - 4);
        const QRectF bar(x, base - heights[i], w, heights[i]);
        p.setPen(Qt::NoPen);
        if (int(i) == best) {
            QLinearGradient g(bar.topLeft(), bar.topRight());
            g.setColorAt(0, kBar);
            g.setColorAt(1, kBarEnd);
            p.setBrush(g);
            p.setOpacity(1);
        } else {
            p.setBrush(kBar);
            p.setOpacity(0.45);
        }
        roundedTopBar(p, bar, 6);
        p.setOpacity(1);
        // Set again for each column because the best day's amount leaves its bold font on the
        // painter.
        p.setFont(small);
        p.setPen(palette().color(QPalette::WindowText));
        if (!labels[int(i)].isEmpty()) {
            p.drawText(QRectF(x - 8, base + 4, w + 16, labelHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                       labels[int(i)]);
        }
        if (int(i) == best) {
            QFont bold = small;
            bold.setBold(true);
            const QString amount = formatMoney(days_[i].total, false);
            // From the column's left edge, free to run past it but not past the chart's end (the
            // last days of a month stand there): the amount is shown whole.
            bold = FigureText::fittedFont(bold, amount, width());
            p.setFont(bold);
            const qreal amountWidth = QFontMetricsF(bold).horizontalAdvance(amount);
            // In a chart 300 wide, an amount 60 wide for a column at 282 is moved back to 240. The
            // inner max keeps the upper limit from going below 0, which std::clamp does not allow.
            p.drawText(QPointF(std::clamp<qreal>(x, 0, std::max<qreal>(0, width() - amountWidth)), bar.top() - 4), amount);
        }
    }
}

bool DayChart::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int i = empty() ? -1 : columnAt(help->pos().x());
        if (i >= 0) QToolTip::showText(help->globalPos(), hint(i), this);
        else QToolTip::hideText();
        // Handled even without a column, so the event does not travel on to the parent widget.
        return true;
    }
    return QWidget::event(e);
}

void DayChart::changeEvent(QEvent* e) {
    // The "no data" words are looked up while painting, so a repaint is enough to change their
    // language.
    if (e->type() == QEvent::LanguageChange) update();
    if (e->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(e);
}

HourChart::HourChart(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new ChartHoldHint(this, [this](QPoint at) { return hint(hourAt(at.x())); });
}

int HourChart::hourAt(int x) const {
    const int h = width() > 0 ? int(double(x) * 24.0 / double(width())) : -1;
    return h >= 0 && h < 24 ? h : -1;
}

void HourChart::setHours(const HourTotals& hours) {
    hours_ = hours;
    update();
}

int64_t HourChart::max() const {
    int64_t m = 0;
    for (int64_t t : hours_) m = std::max(m, t);
    return m;
}

bool HourChart::empty() const { return max() == 0; }

std::array<double, 24> HourChart::barHeights() const {
    std::array<double, 24> out{};
    const int64_t m = max();
    // The busiest hour gets 84 and an hour without sales a 1 pixel line, so the 24 columns stay
    // visible even when there are no totals.
    for (int h = 0; h < 24; ++h) out[size_t(h)] = hours_[size_t(h)] > 0 && m > 0 ? double(hours_[size_t(h)]) * 80.0 / double(m) + 4 : 1;
    return out;
}

// Unlike the day chart's single best bar, hours that tie for the largest total are all drawn at
// full strength. The first test keeps a chart of zeros from being highlighted throughout.
bool HourChart::opaque(int hour) const { return max() > 0 && hours_[size_t(hour)] == max(); }

QString HourChart::hint(int hour) const {
    if (hour < 0 || hour >= 24) return {};
    return QString::number(hour) + QStringLiteral("h · ") + formatMoney(hours_[size_t(hour)]);
}

// The band of 14 matches the label rectangle in paintEvent: base 104, plus a gap of 2, plus 14
// makes the full 120. Change them together.
QSize HourChart::sizeHint() const { return {320, kHourBand + labelOverflow(font(), 9, 14)}; }

void HourChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    const auto heights = barHeights();
    const double colW = double(width()) / 24.0;
    const double base = kHourBand - 16;
    const QFont small = labelFont(font(), 9);
    p.setFont(small);
    for (int h = 0; h < 24; ++h) {
        const double x = colW * h + 1;
        p.setPen(Qt::NoPen);
        p.setBrush(kBar);
        p.setOpacity(opaque(h) ? 1.0 : 0.5);
        p.drawRect(QRectF(x, base - heights[size_t(h)], std::max(1.0, colW - 2), heights[size_t(h)]));
        p.setOpacity(1);
        if (h % 3 == 0) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRectF(x - 4, base + 2, colW + 8, 14), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                       QString::number(h));
        }
    }
}

void HourChart::changeEvent(QEvent* e) {
    // The height reserved for the labels depends on the font, so a new font needs a new layout.
    if (e->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(e);
}

bool HourChart::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int h = hourAt(help->pos().x());
        if (h >= 0) QToolTip::showText(help->globalPos(), hint(h), this);
        return true;
    }
    return QWidget::event(e);
}

}  // namespace vantrel
