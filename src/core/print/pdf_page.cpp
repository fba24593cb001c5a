/*
 * Lays a column of blocks onto pages and paints them into PDF bytes held in memory. renderPdf
 * measures against the same QPdfWriter it later paints on, so heights agree in both passes.
 * Fixed-height content goes through paginate, a queue from which blocks are taken and to which the
 * unplaced rest of a split block returns; other content stays on one page sized to fit. Painting
 * fills both the buffer and the text trace, which are then merged.
 */
#include "core/print/pdf_page.h"

#include "core/print/pdf_metadata.h"
#include "core/print/pdf_text_layer.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <deque>
#include <stdexcept>

namespace vantrel::pdf {

namespace {

// Fine enough that rounding to device units never shows; fonts are sized for it by Qt.
constexpr int kResolution = 1200;

}  // namespace

PageFormat rollPageFormat() {
    // The side margins leave 68 mm, about 192.8 pt, for content.
    return {80 * kPointsPerMm, std::nullopt, QMarginsF(6 * kPointsPerMm, 4 * kPointsPerMm, 6 * kPointsPerMm, 6 * kPointsPerMm)};
}

PageFormat a4PageFormat() { return {210 * kPointsPerMm, 297 * kPointsPerMm, QMarginsF(36, 36, 36, 36)}; }

std::vector<std::vector<ColumnItem>> paginate(const Canvas& canvas, const PageFormat& format,
                                              const std::vector<ColumnItem>& content, qreal footerHeight) {
    const qreal width = format.width - format.margins.left() - format.margins.right();
    // Needs a format with a height: A4 with a 20 pt footer leaves 841.9 - 72 - 20, about 749.9 pt.
    const qreal room = format.height.value_or(0) - format.margins.top() - format.margins.bottom() - footerHeight;
    // Starts with one page, so empty content still gives a page.
    std::vector<std::vector<ColumnItem>> pages(1);
    std::deque<ColumnItem> queue(content.begin(), content.end());
    qreal used = 0;
    auto newPage = [&] {
        pages.emplace_back();
        used = 0;
    };
    while (!queue.empty()) {
        ColumnItem item = queue.front();
        queue.pop_front();
        const QRectF placed = ColumnBlock::placeItem(canvas, item, 0, 0, width);
        if (used + placed.height() <= room) {
            pages.back().push_back(item);
            used += placed.height();
            continue;
        }
        // The rest goes back to the front of the queue, which keeps the order, and may be split
        // again on the next page.
        if (auto parts = item.block->split(canvas, placed.width(), room - used)) {
            pages.back().push_back({parts->first, item.align, item.width});
            queue.push_front({parts->second, item.align, item.width});
            newPage();
            continue;
        }
        // Retried on an empty page, where this branch cannot be taken again, so the loop moves on.
        // With room 700 and 600 used, an unbreakable block of 150 moves over whole.
        if (!pages.back().empty()) {
            queue.push_front(item);
            newPage();
            continue;
        }
        // Taller than a whole page: its first unbreakable piece gets a page of its own and is cut at
        // the foot; what follows it goes on, so every piece is placed and pagination ends.
        if (auto parts = item.block->splitAfterFirst(canvas, placed.width())) {
            pages.back().push_back({parts->first, item.align, item.width});
            queue.push_front({parts->second, item.align, item.width});
        } else {
            pages.back().push_back(item);
        }
        used = room;
        // Only when something is left; an oversized last block would otherwise be followed by a
        // blank page.
        if (!queue.empty()) newPage();
    }
    return pages;
}

QByteArray renderPdf(const PdfSpec& spec) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Set before anything is measured, because the canvas scale comes from it: 1200 / 72, about
    // 16.7 device units per point.
    writer.setResolution(kResolution);
    writer.setTitle(spec.title);
    writer.setCreator(QStringLiteral("Vantrel"));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    TextTrace trace;
    const Canvas canvas{&writer, spec.rightToLeft, &trace};
    const PageFormat& format = spec.format;
    const QMarginsF& m = format.margins;
    const qreal width = format.width - m.left() - m.right();

    std::vector<std::vector<ColumnItem>> pages;
    qreal pageHeight = 0;
    qreal footerHeight = 0;
    if (format.height) {
        pageHeight = *format.height;
        // The page count is not known before pagination, so page 1 of 1 stands for all; a footer's
        // height must not depend on its numbers.
        if (spec.footer) footerHeight = spec.footer(1, 1)->height(canvas, width);
        pages = paginate(canvas, format, spec.content, footerHeight);
        writer.setPageSize(QPageSize(QSizeF(format.width, pageHeight), QPageSize::Point, QString(), QPageSize::FuzzyMatch));
    } else {
        pages.push_back(spec.content);
        const qreal contentHeight = ColumnBlock(spec.content).height(canvas, width);
        // With 300 pt of content: 11.34 + 300 + 17.01 = 328.35, so 329.
        pageHeight = std::ceil(m.top() + contentHeight + m.bottom());
        // A fuzzy match could replace the computed size with a standard paper size a few points
        // shorter.
        writer.setPageSize(QPageSize(QSizeF(format.width, pageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch));
    }
    writer.setPageOrientation(QPageLayout::Portrait);

    QPainter painter;
    // The first page takes the size and orientation in force at begin(), so both are set above.
    if (!painter.begin(&writer)) throw std::runtime_error("cannot paint the PDF");
    painter.scale(canvas.deviceScale(), canvas.deviceScale());
    const int pageCount = int(pages.size());
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0) writer.newPage();
        qreal top = m.top();
        // A piece taller than the page is cut above the footer instead of running over it.
        if (format.height) painter.setClipRect(QRectF(0, 0, format.width, pageHeight - m.bottom() - footerHeight));
        for (const ColumnItem& item : pages[size_t(i)]) {
            const QRectF r = ColumnBlock::placeItem(canvas, item, m.left(), top, width);
            item.block->paint(canvas, painter, r);
            top += r.height();
        }
        // The footer lies below the clipped area and would not show with the clip on.
        painter.setClipping(false);
        if (spec.footer && format.height) {
            const BlockPtr footer = spec.footer(i + 1, pageCount);
            const qreal h = footer->height(canvas, width);
            footer->paint(canvas, painter, QRectF(m.left(), pageHeight - m.bottom() - h, width, h));
        }
    }
    // The writer completes the file here; the buffer must not be read earlier.
    painter.end();
    // Qt's writer maps shaped glyphs to no text: a search or a copy would miss Arabic words and amounts.
    const QByteArray pdf = withTextLayer(buffer.data(), trace);
    return spec.author ? withPdfAuthor(pdf, *spec.author) : pdf;
}

}  // namespace vantrel::pdf
