#pragma once
// Time windows of the back-office services. Every window is half-open, [from, to), and goes to
// SQL as whole seconds since the epoch of the UTC instant, as every time column holds them.
// Reports and staff time count local calendar days and months, which are not always 24 hours
// or 30 days long where the clocks change: they are stepped with QDate, never with seconds.

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <vector>

namespace vantrel {

// Whole seconds since the epoch, the fraction dropped towards zero.
inline int64_t epochSeconds(const QDateTime& t) { return t.toMSecsSinceEpoch() / 1000; }

// The start of a local calendar date: 00:00, or the first local time of the day where the
// clocks skip midnight.
inline QDateTime localDayStart(QDate date) { return date.startOfDay(Qt::LocalTime); }

// The start of the local calendar day that holds `t`.
inline QDateTime localDayStart(const QDateTime& t) { return localDayStart(t.toLocalTime().date()); }

// The first day of the local month that holds `t`, shifted by `months` whole months.
inline QDate localMonthFirstDay(const QDateTime& t, int months = 0) {
    const QDate d = t.toLocalTime().date();
    return QDate(d.year(), d.month(), 1).addMonths(months);
}

// A local calendar month as a window: its first day at 00:00 up to the next month's.
struct LocalMonth {
    QDateTime from;
    QDateTime to;
};
inline LocalMonth localMonth(const QDateTime& within, int shift = 0) {
    const QDate first = localMonthFirstDay(within, shift);
    return {localDayStart(first), localDayStart(first.addMonths(1))};
}

// The local calendar days of a period: from the day that holds `from` to the last day that starts
// before `to`. Placing an instant among them is a binary search, not a time-zone conversion.
class LocalDays {
public:
    LocalDays(const QDateTime& from, const QDateTime& to);

    int size() const { return starts_.empty() ? 0 : static_cast<int>(starts_.size()) - 1; }
    QDateTime start(int day) const { return QDateTime::fromSecsSinceEpoch(startSeconds(day)); }
    // The start of `day` in seconds; `day` may be size(), the end of the last day.
    int64_t startSeconds(int day) const { return starts_[static_cast<size_t>(day)]; }
    // The day that holds `seconds`, or -1 outside the days.
    int dayOf(int64_t seconds) const;
    // The local hour (0–23) of `seconds`, which must lie within the days.
    int hourOf(int64_t seconds) const;

private:
    std::vector<int64_t> starts_;  // each day's start, then the start of the day after the last
    std::vector<bool> plain_;      // the day runs 00:00 to 24:00 without a change of the clocks
};

}  // namespace vantrel
