#pragma once
// PDF metadata that Qt 6.4's writer cannot set (the Author entry), written into finished bytes.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace vantrel::pdf {

// The bytes of the same PDF with its document information's Author set (an empty text too).
// Throws std::runtime_error when the bytes are not a PDF.
QByteArray withPdfAuthor(const QByteArray& pdf, const QString& author);

}  // namespace vantrel::pdf
