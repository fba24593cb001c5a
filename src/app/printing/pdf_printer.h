#pragma once
// The render path shared by direct printing and the print dialog: each page of a PDF rendered by
// QtPdf at the printer's resolution and drawn onto a QPrinter set to the document's page size.

#include "core/print/printing_service.h"

#include <QByteArray>
#include <QPrinter>

namespace vantrel {

// Pages are rendered at the printer's resolution, at most this many dots per inch (beyond it the
// page images only grow, not the print).
inline constexpr int kMaxPrintDpi = 600;

// Prints every page of `pdf` on `printer` (already chosen and set up, not yet printing), the paper
// set to the size of the first page (all our PDFs have one page size), without margins; in
// grayscale when asked (receipt printers). False when the printer cannot start or fails the job;
// throws std::runtime_error when the bytes are not a PDF that can be read.
bool printPdfPages(QPrinter& printer, const QByteArray& pdf, PrintColor color);

}  // namespace vantrel
