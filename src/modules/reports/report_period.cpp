/*
 * Maps each period to its stored key, its label and its date range, and formats the percentages
 * shown with a report. The ranges are worked out from the moment passed in, so the caller decides
 * what "today" is. The formatting functions first write a number with a point and swap the mark
 * last, and the overloads without a language go through the English form.
 */
#include "modules/reports/report_period.h"

#include <cmath>
#include <cstdlib>

#include "l10n/reports_texts.h"

namespace vantrel {

QString periodKey(Period p) {
    switch (p) {
        case Period::today: return QStringLiteral("today");
        case Period::week: return QStringLiteral("week");
        case Period::month: return QStringLiteral("month");
        case Period::lastMonth: return QStringLiteral("lastMonth");
        case Period::year: return QStringLiteral("year");
    }
    return QStringLiteral("week");
}

// Searches allPeriods by comparing keys, so a new period must be added to that array and to
// periodKey, or its stored name would read back as week.
Period periodFromKey(const QString& key) {
    for (Period p : allPeriods) {
        if (periodKey(p) == key) return p;
    }
    return Period::week;
}

QString periodLabel(const L& l, Period p) {
    switch (p) {
        case Period::today: return l(texts::repToday);
        case Period::week: return l(texts::repWeek);
        case Period::month: return l(texts::repMonth);
        case Period::lastMonth: return l(texts::repLastMonth);
        case Period::year: return l(texts::repYear);
    }
    return {};
}

std::pair<QDateTime, QDateTime> periodRange(Period p, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    const QDateTime start(today, QTime(0, 0));
    const QDateTime endOfToday = start.addSecs(24 * 3600);
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (p) {
        case Period::today: return {start, endOfToday};
        case Period::week: return {start.addSecs(-6 * 24 * 3600), endOfToday};
        case Period::month: return {QDateTime(firstOfMonth, QTime(0, 0)), endOfToday};
        case Period::lastMonth:
            // Counting back from the first of the month avoids short months and crosses the year:
            // on 15 January the range runs from 1 December up to, but not including, 1 January.
            return {QDateTime(firstOfMonth.addMonths(-1), QTime(0, 0)), QDateTime(firstOfMonth, QTime(0, 0))};
        case Period::year: return {QDateTime(QDate(today.year(), 1, 1), QTime(0, 0)), endOfToday};
    }
    return {start, endOfToday};
}

namespace {

// `text` (digits with a point) with the decimal mark of `l`'s language.
QString withDecimalMark(const L& l, QString text) {
    if (l.lang() != Lang::En) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

}  // namespace

QString changePercentText(const L& l, int64_t current, int64_t previous) {
    if (previous == 0) return QStringLiteral("—");
    // Dividing by the absolute value keeps the sign true to the direction of change when the
    // earlier figure is negative: from -200 to 100 gives 300 × 100 ÷ 200, "+150.0 %".
    const double pct = double(current - previous) * 100.0 / std::fabs(double(previous));
    // Only the plus is added by hand, as a negative number brings its own sign. Equal figures read
    // "+0.0 %".
    return (current >= previous ? QStringLiteral("+") : QString()) + withDecimalMark(l, QString::number(pct, 'f', 1)) +
           QStringLiteral(" %");
}

QString changePercentText(int64_t current, int64_t previous) { return changePercentText(L(Lang::En), current, previous); }

QString reportRateText(const L& l, int64_t basisPoints) {
    QString text = QString::number(double(basisPoints) / 100.0, 'f', 2);
    // Drops one zero at most: "19.00" becomes "19.0", while "12.75" stays whole.
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return withDecimalMark(l, text) + QStringLiteral(" %");
}

QString reportRateText(int64_t basisPoints) { return reportRateText(L(Lang::En), basisPoints); }

QString fractionPercentText(const L& l, double fraction) {
    return withDecimalMark(l, QString::number(fraction * 100.0, 'f', 1)) + QStringLiteral(" %");
}

QString fractionPercentText(double fraction) { return fractionPercentText(L(Lang::En), fraction); }

}  // namespace vantrel
