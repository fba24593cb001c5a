#pragma once
// One row of a per-person sales count: a waiter's orders or a technician's repairs.

#include "core/db/sql_value.h"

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

// The rows of a report query whose columns are named `who`, `n` and `total`, in their order.
CountsAndTotals countsAndTotalsOf(const std::vector<db::ResultRow>& rows);

}  // namespace vantrel
