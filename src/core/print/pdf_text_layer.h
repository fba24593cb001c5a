#pragma once
// The text layer of a written PDF: what a search, a copy or a text extractor reads.
//
// Qt 6.4's PDF writer maps each embedded glyph back to text through the font's character map only,
// so the glyphs that shaping picks (Arabic joining forms, the digits an Arabic run takes, ligatures)
// read back as nothing. While text is painted, the layout notes what each glyph it draws stands
// for (pdf_text_trace.h); once the PDF is written, each font's ToUnicode map is rewritten from
// those notes and the text objects are reshown so that readers rebuild the words (see the .cpp).
// What is drawn, and where, stays as Qt wrote it.

#include "core/print/pdf_text_trace.h"

#include <QByteArray>

namespace vantrel::pdf {

// The text layer rebuilt from the trace of everything painted into `pdf`. The glyphs shown in the
// content are paired with the trace in order; when they do not pair up (a PDF drawn some other way),
// the bytes come back unchanged and a warning is logged. Throws std::runtime_error when the bytes
// are not a PDF.
QByteArray withTextLayer(const QByteArray& pdf, const TextTrace& trace);

}  // namespace vantrel::pdf
