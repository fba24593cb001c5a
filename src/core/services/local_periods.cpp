/*
 * Lists the start of each local day of a period as seconds, closed by the end of the last, so that
 * placing an instant is a search in a sorted list.
 */
#include "core/services/local_periods.h"

#include <algorithm>

namespace vantrel {

namespace {
constexpr int64_t kDay = 24 * 3600;
}  // namespace

LocalDays::LocalDays(const QDateTime& from, const QDateTime& to) {
    // An invalid end would never be reached: no days at all.
    if (!from.isValid() || !to.isValid()) return;
    QDate date = from.toLocalTime().date();
    QDateTime start = localDayStart(date);
    while (start < to) {
        starts_.push_back(epochSeconds(start));
        plain_.push_back(start.time() == QTime(0, 0));
        date = date.addDays(1);
        start = localDayStart(date);
    }
    starts_.push_back(epochSeconds(start));
    // The length is checked too: a day may start at 00:00 and still last 23 or 25 hours, and
    // dividing by 3600 would then give wrong hours.
    for (size_t i = 0; i < plain_.size(); ++i) plain_[i] = plain_[i] && starts_[i + 1] - starts_[i] == kDay;
}

int LocalDays::dayOf(int64_t seconds) const {
    if (starts_.size() < 2 || seconds < starts_.front() || seconds >= starts_.back()) return -1;
    // The first start after the instant is one past its day: with starts 100, 200, 300, second 200
    // finds index 2, so day 1.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), seconds);
    return static_cast<int>(after - starts_.begin()) - 1;
}

int LocalDays::hourOf(int64_t seconds) const {
    const int day = dayOf(seconds);
    if (day >= 0 && plain_[static_cast<size_t>(day)])
        return static_cast<int>((seconds - starts_[static_cast<size_t>(day)]) / 3600);
    // A day on which the clocks change: ask the time zone.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).time().hour();
}

}  // namespace vantrel
