/*
 * Supplies the default time source.
 */
#include "core/db/clock.h"

namespace vantrel {

Clock systemClock() {
    // Time is read at each call, not here.
    return [] { return QDateTime::currentDateTimeUtc(); };
}

}  // namespace vantrel
