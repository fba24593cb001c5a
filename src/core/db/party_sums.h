#pragma once
// The party sums: per party, the totals its live balance is made of (final, live documents that
// it owes and that it is owed, its live payments by direction), so that every party's balance is
// one row read instead of three sums over its documents and payments.
//
// party_sums (party_id): debit (invoices, receipts, purchases), credit (credit notes, purchase
//                        returns), paid_in, paid_out, paid_other (payments by direction)
//
// Derived data, kept like the report sums and together with them (report_sums.h): by triggers
// of the store file in the transaction of every write, never exported nor replicated, made again
// whole when missing or stale.

#include <QString>
#include <QStringList>

namespace vantrel::db {

class Session;

// Makes the table, fills it from the documents and payments and adds its triggers.
void createPartySums(Session& s);
// Drops the triggers and the table.
void dropPartySums(Session& s);
const QStringList& partySumsTables();
QStringList partySumsTriggers();

// Every live party's balance (columns id and balance) read from the sums: the same figures as
// balancesSql(), which adds them up from the documents and payments. Ends with its WHERE clause,
// so " AND p.id = ?" narrows it to one party.
const QString& balancesFromSumsSql();

}  // namespace vantrel::db
