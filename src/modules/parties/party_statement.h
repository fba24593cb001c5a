#pragma once
// Printing a party's statement of account: the party's row read again (so an edit made since the
// list was read shows), its entries, the A4 PDF built off the UI thread (a long-standing customer
// has thousands of entries), then the A4 printer or the print dialog.

#include <QFuture>
#include <QString>

#include <vector>

#include "core/db/tables/parties.h"
#include "core/print/statement_pdf.h"
#include "core/services/statement_service.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;

// The printed wording of each entry: "Previous debt" for the opening, a document's number as it
// is, and "Payment · <method>" for a payment.
std::vector<StatementPrintEntry> statementRows(const L& l, const std::vector<StatementEntry>& entries);

// Prints the statement of `partyId`. Stops without printing once `view` is gone. The future fails
// when the party is unknown or building or handing over the PDF failed.
QFuture<void> printStatement(QWidget* view, AppScope* scope, const QString& partyId);

}  // namespace vantrel
