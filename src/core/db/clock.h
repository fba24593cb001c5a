#pragma once
// The current time, injectable so that tests can pin it.

#include <QDateTime>

#include <functional>

namespace vantrel {

using Clock = std::function<QDateTime()>;

// The real clock: the current instant in UTC.
Clock systemClock();

}  // namespace vantrel
