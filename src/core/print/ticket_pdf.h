#pragma once
// The 80 mm ticket of one saved document: the till's sales receipt, or any document printed in the
// ticket form. A pure function: callers wrap it in their own asynchronous steps.

#include "core/print/pdf_fonts.h"
#include "core/print/print_data.h"

#include <QByteArray>

namespace vantrel {

// The PDF bytes: one page 80 mm wide, as tall as its content; title = the document number. `thanks`
// closes the ticket when the setting `receipt_footer` is empty. Receipts and invoices carry a QR code
// of their number.
QByteArray buildTicket(const PrintData& data, const PdfFonts& fonts, const QString& thanks);

}  // namespace vantrel
