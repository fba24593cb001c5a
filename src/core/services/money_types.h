#pragma once
// The value records of the money screen: the day journal and the monthly profit and loss.

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace vantrel {

// One movement of money on a day.
struct JournalEntry {
    QDateTime at;     // local time
    QString label;    // what moved it; an expense's label starts with its category key
    int64_t amount = 0;  // + money in, − money out
    QString method;   // payment method key; "cash" for drawer movements, "owner" for owner withdrawals
    bool operator==(const JournalEntry&) const = default;
};

// The method key of an owner withdrawal in the journal.
extern const QString ownerMethod;  // "owner"
// The label of an owner withdrawal without a note.
extern const QString withdrawalLabel;  // "withdrawal"

// One local calendar month of the profit and loss.
struct MonthPL {
    QDateTime month;            // the first day of the month, 00:00 local time
    int64_t netSales = 0;       // sales minus credit notes, as stored (VAT and stamp duty included)
    int64_t cost = 0;           // cost of the goods sold, credit notes subtracted
    int64_t otherExpenses = 0;  // expenses of any category but "salaries"
    int64_t salaries = 0;       // expenses of category "salaries"
    bool operator==(const MonthPL&) const = default;
};

}  // namespace vantrel
