#pragma once
// Whole calendar days between two instants, as a user counts them on a wall calendar.

#include <QDateTime>

#include <cstdint>

namespace vantrel {

// Days from the local calendar date of `now` to that of `date`: 0 for any time today, 1 for
// any time tomorrow, negative once the date has passed. Counted on dates, not in 24-hour
// steps, so a day of 23 or 25 hours (a daylight-saving change) counts as one day.
int64_t daysUntil(const QDateTime& date, const QDateTime& now);

}  // namespace vantrel
