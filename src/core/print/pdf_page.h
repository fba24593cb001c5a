#pragma once
// Turns a column of blocks into the bytes of a PDF: one page as tall as its content (the 80 mm roll)
// or as many fixed pages as the content needs (A4), with a footer that knows the page count.

#include "core/print/pdf_layout.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace vantrel::pdf {

inline constexpr qreal kPointsPerMm = 72.0 / 25.4;

struct PageFormat {
    qreal width = 0;                // points
    std::optional<qreal> height;    // none: one page, as tall as its content and the top and bottom margins
    QMarginsF margins;              // points
};

// The 80 mm roll of tickets and slips: 80 mm wide; margins 6 mm at the sides and bottom, 4 mm on top.
// Qt keeps page sizes in whole points: the page comes out 227 pt wide and its height is rounded up.
PageFormat rollPageFormat();
// A4 portrait with 36 pt on every side (Qt writes the page box as 595 × 842).
PageFormat a4PageFormat();

// The footer of page `page` (from 1) of `pageCount`; painted at the foot of every fixed page.
using PageFooter = std::function<BlockPtr(int page, int pageCount)>;

struct PdfSpec {
    PageFormat format;
    bool rightToLeft = false;  // the page direction
    QString title;             // the PDF's Title entry
    std::optional<QString> author;  // the PDF's Author entry; none: no entry
    std::vector<ColumnItem> content;
    PageFooter footer;         // none: no footer
};

// Lays the content out (paginating a fixed-height format first, so that the footer knows the page
// count) and paints it. Throws std::runtime_error when Qt cannot paint the PDF.
QByteArray renderPdf(const PdfSpec& spec);

// How the content falls onto pages of a fixed height: the items of each page, in order. Exposed for tests.
std::vector<std::vector<ColumnItem>> paginate(const Canvas& canvas, const PageFormat& format,
                                              const std::vector<ColumnItem>& content, qreal footerHeight);

}  // namespace vantrel::pdf
