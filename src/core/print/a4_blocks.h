#pragma once
// Pieces shared by the two A4 outputs (the document and the statement of account): table cells,
// the dark total box and the page-number footer.

#include "core/print/pdf_page.h"
#include "core/print/print_text.h"

namespace vantrel::pdf {

// The base and bold styles of one A4 builder, and its page language.
struct A4Styles {
    QString languageCode;
    TextStyle base;
    TextStyle bold;
};

// One table cell with its inner space (left and right `sideSpace`, above and below `verticalSpace`).
// A header cell is bold white, right-aligned when `number`, else aligned by language; a body cell
// is a number (`_num`, right-aligned) or a text (`_t`, aligned by language).
BlockPtr cell(const A4Styles& styles, const QString& text, bool head, bool number, qreal sideSpace,
              qreal verticalSpace);

// The dark box that closes a total: ink background, corners of radius 4 pt, 8 pt inside.
BlockPtr inkBox(BlockPtr child);

// "n / N" at 8 pt in the muted colour, centred, with `spaceAbove` points above it.
PageFooter pageNumberFooter(const TextStyle& base, qreal spaceAbove);

}  // namespace vantrel::pdf
