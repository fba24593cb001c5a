#pragma once
// What the data check finds in a store: the four kinds of inconsistency it looks for.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantrel {

struct HealthReport {
    int64_t orphanLines = 0;       // document lines whose document row does not exist
    QStringList negativeStock;     // names of live stock-tracked products below zero
    QStringList totalMismatches;   // numbers of receipts whose total disagrees with their lines by more than 1.00
    QStringList missingParty;      // numbers of live invoices and purchases without an existing party

    bool ok() const {
        return orphanLines == 0 && negativeStock.isEmpty() && totalMismatches.isEmpty() && missingParty.isEmpty();
    }
    bool operator==(const HealthReport&) const = default;
};

}  // namespace vantrel
