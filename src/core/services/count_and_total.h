#pragma once
// One row of a per-person sales count: a waiter's orders or a technician's repairs.

#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel {

struct CountAndTotal {
    QString key;        // the user id or technician; the empty text for none
    int64_t count = 0;  // orders or jobs
    int64_t total = 0;  // hundredths
    bool operator==(const CountAndTotal&) const = default;
};

// Largest total first, each key once.
using CountsAndTotals = std::vector<CountAndTotal>;

}  // namespace vantrel
