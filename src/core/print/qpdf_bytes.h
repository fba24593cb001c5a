#pragma once
// The bytes of a PDF that libqpdf holds in memory: where the program's own edits to a written PDF
// (its author, its text layer) end.

#include <QByteArray>

class QPDF;

namespace vantrel::pdf {

// Writes `pdf` to memory; libqpdf's exceptions pass through.
QByteArray qpdfBytes(QPDF& pdf);

}  // namespace vantrel::pdf
