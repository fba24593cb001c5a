#pragma once
// The invoice dues: each final, live customer invoice with a due date and at least 1 left to pay
// ("in" payments linked to it count as paid, and so does what each final credit note for it took
// off the debt: its total less what it paid out), with its due date and what is left. The overdue
// tile reads these few rows instead of summing the payments of every invoice ever past due.
//
// invoice_dues (document_id): due_date (UTC seconds), left_to_pay (hundredths, at least 1)
//
// Derived data, kept like the report sums and together with them (report_sums.h): by triggers
// of the store file in the transaction of every write to a document or a payment, never exported
// nor replicated, made again whole when missing or stale.

#include <QStringList>

namespace vantrel::db {

class Session;

// Makes the table, fills it from the documents and payments and adds its triggers.
void createInvoiceDues(Session& s);
// Drops the triggers and the table.
void dropInvoiceDues(Session& s);
const QStringList& invoiceDuesTables();
QStringList invoiceDuesTriggers();

}  // namespace vantrel::db
