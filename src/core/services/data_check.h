#pragma once
// What the data check finds in a store: the kinds of inconsistency it looks for.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "core/services/return_cases.h"

namespace vantrel {

// A stored value no backup can carry: beyond the bound, or not a whole number, in a column of an
// amount or a quantity. `row` counts from 1 in the order a backup reads the table.
struct StoredValueFault {
    QString table;
    int64_t row = 0;
    QString column;
    bool beyondBound = true;  // a number beyond the bound; false: not a whole number (a text, a fraction)
    bool operator==(const StoredValueFault&) const = default;
};

struct HealthReport {
    int64_t orphanLines = 0;       // document lines whose document row does not exist
    QStringList negativeStock;     // names of live stock-tracked products below zero
    QStringList totalMismatches;   // numbers of receipts whose total disagrees with their lines by more than 1.00
    QStringList missingParty;      // numbers of live invoices and purchases without an existing party
    std::vector<StoredValueFault> storedValues;  // the first few values no backup can carry, by table
    // Returns beyond the rule, as two PCs make them before they sync (or a store that did not yet
    // check them): a return from a cancelled sale, more of a line returned than was sold, more paid
    // back than the sale can; and the credit notes of an earlier version that name no sale and that
    // several sales could have brought back. Shared, not copied, wherever the report goes: tens of
    // thousands of cases reach the screen at no cost to it.
    ReturnCases returnCases;

    bool ok() const {
        return orphanLines == 0 && negativeStock.isEmpty() && totalMismatches.isEmpty() && missingParty.isEmpty() &&
               storedValues.empty() && returnCases.empty();
    }
    bool operator==(const HealthReport&) const = default;
};

}  // namespace vantrel
