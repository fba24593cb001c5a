#include "app/dates/date_calendar.h"

#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/theme/ui_language.h"
#include "core/display/date_locale.h"

namespace vantrel {

namespace {

// The width of a day name as the calendar's cells lay it out: to the fraction of a pixel, which
// the cells elide by, not rounded as the calendar's own size hint measures it.
qreal laidOutWidth(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return 0;
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

}  // namespace

DateCalendar::DateCalendar(QWidget* parent) : QCalendarWidget(parent) {
    // One calendar everywhere: days, without the week numbers nobody here counts by.
    setVerticalHeaderFormat(NoVerticalHeader);
    followLanguage();
}

void DateCalendar::followLanguage() {
    // Set on the calendar itself: a date field that writes its own text in the C locale would
    // otherwise hand that locale down to its popup (English names in an Arabic window).
    setLocale(QLocale(dateLocale(currentL().code())));
    updateGeometry();
}

QSize DateCalendar::sizeHint() const { return QCalendarWidget::sizeHint().expandedTo(minimumSizeHint()); }

QSize DateCalendar::minimumSizeHint() const {
    QSize base = QCalendarWidget::minimumSizeHint();
    const auto* view = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (view == nullptr) return base;
    // Every row at least as tall as its cells want, the last one too: the rows share the view's
    // height and cannot go below that, so a shorter view cuts the bottom row.
    const int rows = 6 + (horizontalHeaderFormat() == NoHorizontalHeader ? 0 : 1);
    const auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    const int barHeight = bar != nullptr && bar->isVisibleTo(this) ? bar->sizeHint().height() : 0;
    int row = view->verticalHeader()->minimumSectionSize();
    if (view->model() != nullptr)
        for (int r = 0; r < view->model()->rowCount(); ++r) row = std::max(row, static_cast<const QAbstractItemView*>(view)->sizeHintForRow(r));
    // The header gives its stretched rows a pixel more than they ask (23 for 22): so many more.
    const int height =
        barHeight + rows * (row + 1) + 2 * view->frameWidth() + contentsMargins().top() + contentsMargins().bottom();
    base = base.expandedTo(QSize(0, height));
    if (horizontalHeaderFormat() == NoHorizontalHeader) return base;
    const QLocale::FormatType format = horizontalHeaderFormat() == LongDayNames ? QLocale::LongFormat
                                       : horizontalHeaderFormat() == ShortDayNames ? QLocale::ShortFormat
                                                                                   : QLocale::NarrowFormat;
    QFont font = view->font();
    font.setBold(headerTextFormat().font().bold());
    qreal widest = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest = std::max(widest, laidOutWidth(locale().dayName(day, format), font, layoutDirection()));
    // The cells keep this much clear on each side of their text, and a little air keeps two
    // names from reading as one.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int column = static_cast<int>(std::ceil(widest)) + 2 * margin + 6;
    const int columns = 7 + (verticalHeaderFormat() == NoVerticalHeader ? 0 : 1);
    const int frame = 2 * view->frameWidth() + contentsMargins().left() + contentsMargins().right();
    return base.expandedTo(QSize(columns * column + frame, 0));
}

void DateCalendar::changeEvent(QEvent* event) {
    QCalendarWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) followLanguage();
    // The rows' height follows the font and the style sheet: the layout asks again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

void DateCalendar::showEvent(QShowEvent* event) {
    QCalendarWidget::showEvent(event);
    // Polished now, its cells may want more than the layout was told before.
    updateGeometry();
}

}  // namespace vantrel
