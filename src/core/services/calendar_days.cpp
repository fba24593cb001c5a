/*
 * Compares two instants by their dates on the local calendar.
 */
#include "core/services/calendar_days.h"

namespace vantrel {

int64_t daysUntil(const QDateTime& date, const QDateTime& now) {
    return now.toLocalTime().date().daysTo(date.toLocalTime().date());
}

}  // namespace vantrel
