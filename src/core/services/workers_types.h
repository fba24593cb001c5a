#pragma once
// The value records of staff time: time worked in a window and one employee's month.

#include "core/db/tables/employees.h"

#include <QDateTime>

#include <cstdint>
#include <optional>

namespace vantrel {

// Time worked in a window.
struct Worked {
    int64_t minutes = 0;  // whole minutes, each shift truncated on its own
    int64_t days = 0;     // distinct local dates on which a counted shift (or its part in the window) starts
    bool operator==(const Worked&) const = default;
};

// One active employee's month on the staff screen.
struct WorkerMonth {
    db::Employee employee;
    int64_t minutes = 0;
    int64_t days = 0;
    int64_t due = 0;   // pay due for the month by the employee's pay type
    int64_t paid = 0;  // what the employee was paid in the month
    std::optional<QDateTime> openSince;  // clock-in of the running shift, if any
    bool operator==(const WorkerMonth&) const = default;
};

}  // namespace vantrel
