/*
 * Measures, paints and splits a table whose parts share one set of rows. Each block covers the
 * range [begin_, end_) of a constant row vector, so a split makes two new ranges and copies no
 * rows. Height, painting and splitting take row heights from one cache that the parts also share,
 * so the work done for pagination serves painting too. Const methods write that cache without a
 * lock, so parts of one table must not be used from two threads at once.
 */
#include "core/print/pdf_table.h"

#include <QPainter>

#include <numeric>

namespace vantrel::pdf {

// Defined only here: make_shared can reach the public constructor for parts, but code that sees
// just the header cannot create the key.
struct TableBlock::PartKey {};

// The content height (tallest cell, rule apart) of each row of a table, measured once for a
// width and shared by the parts it is split into: a table of many pages is measured once, not
// once more for every page that takes some of it.
struct TableBlock::RowHeights {
    // Compared by address only. The null canvas and the width of -1 make the first request fill
    // the cache.
    const Canvas* canvas = nullptr;
    qreal width = -1;
    std::vector<qreal> content;  // < 0: not measured yet
};

// end_ reads rows_, which works because rows_ is declared before it in the class; keep that order.
TableBlock::TableBlock(TableStyle style, std::vector<BlockPtr> header, std::vector<std::vector<BlockPtr>> rows)
    : style_(std::move(style)), header_(std::move(header)), rows_(std::make_shared<const Rows>(std::move(rows))),
      begin_(0), end_(rows_->size()), heights_(std::make_shared<RowHeights>()) {}

TableBlock::TableBlock(const PartKey&, TableStyle style, std::vector<BlockPtr> header, std::shared_ptr<const Rows> rows,
                       size_t begin, size_t end, std::shared_ptr<RowHeights> heights)
    : style_(std::move(style)), header_(std::move(header)), rows_(std::move(rows)), begin_(begin), end_(end),
      heights_(std::move(heights)) {}

// `index` counts from the start of this part, while the cache counts from the start of the table:
// in a part that begins at row 40, index 2 uses slot 42. `widths` must be columnWidths(width),
// since only the width is checked.
qreal TableBlock::contentHeight(const Canvas& canvas, qreal width, const std::vector<qreal>& widths,
                                size_t index) const {
    RowHeights& h = *heights_;
    // Another canvas or width drops the heights of the whole table, for the other parts as well.
    if (h.canvas != &canvas || h.width != width) {
        h.canvas = &canvas;
        h.width = width;
        h.content.assign(rows_->size(), -1);
    }
    qreal& known = h.content[begin_ + index];
    // Measured without the rule, because whether a row has one depends on the part that holds it.
    if (known < 0) known = rowHeight(canvas, row(index), widths, false);
    return known;
}

// Weights 1, 2, 1 at a width of 400 give 100, 200, 100. Weights that sum to zero give zero widths
// instead of a division by zero.
std::vector<qreal> TableBlock::columnWidths(qreal width) const {
    const qreal total = std::accumulate(style_.weights.begin(), style_.weights.end(), qreal(0));
    std::vector<qreal> out;
    for (qreal w : style_.weights) out.push_back(total > 0 ? width * w / total : 0);
    return out;
}

// Only the last row of the part that ends the table can lose its rule. With ruleUnderLastRow false
// and ten rows split after the fourth, the fourth keeps its rule and the tenth has none.
bool TableBlock::ruleUnderRow(size_t index) const {
    if (style_.ruleWidth <= 0) return false;
    const bool last = index + 1 == rowCount();
    return !last || !endsTable_ || style_.ruleUnderLastRow;
}

qreal TableBlock::rowHeight(const Canvas& canvas, const std::vector<BlockPtr>& cells, const std::vector<qreal>& widths,
                            bool rule) const {
    qreal tallest = 0;
    // An empty cell adds no height, and cells beyond the number of weights are ignored.
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c)
        if (cells[c]) tallest = std::max(tallest, cells[c]->height(canvas, widths[c]));
    return tallest + (rule ? style_.ruleWidth : 0);
}

qreal TableBlock::naturalWidth(const Canvas&) const { return 0; }  // tables take the width they are given

qreal TableBlock::height(const Canvas& canvas, qreal width) const {
    const std::vector<qreal> widths = columnWidths(width);
    // The rule conditions here must match those in paint, or the table would not fill the height
    // it reported.
    qreal sum = hasHeader() ? rowHeight(canvas, header_, widths, style_.ruleWidth > 0 && style_.ruleUnderHeader) : 0;
    for (size_t r = 0; r < rowCount(); ++r)
        sum += contentHeight(canvas, width, widths, r) + (ruleUnderRow(r) ? style_.ruleWidth : 0);
    return sum;
}

void TableBlock::paintRow(const Canvas& canvas, QPainter& painter, const std::vector<BlockPtr>& cells,
                          const std::vector<qreal>& widths, const QRectF& rect, bool rule, const QColor& fill) const {
    const qreal contentHeight = rect.height() - (rule ? style_.ruleWidth : 0);
    if (fill.alpha() > 0) painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width(), contentHeight)), fill);
    qreal x = rect.left();  // left to right whatever the page direction
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
        // Cells get their own height, not the row's, so shorter ones sit at the top.
        if (cells[c]) cells[c]->paint(canvas, painter, QRectF(x, rect.top(), widths[c], cells[c]->height(canvas, widths[c])));
        // Also moves past an empty cell, which keeps later cells in their columns.
        x += widths[c];
    }
    if (rule)
        painter.fillRect(QRectF(rect.left(), rect.top() + contentHeight, rect.width(), style_.ruleWidth), style_.ruleColor);
}

void TableBlock::paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const {
    const std::vector<qreal> widths = columnWidths(rect.width());
    qreal top = rect.top();
    if (hasHeader()) {
        const bool rule = style_.ruleWidth > 0 && style_.ruleUnderHeader;
        const qreal h = rowHeight(canvas, header_, widths, rule);
        paintRow(canvas, painter, header_, widths, QRectF(rect.left(), top, rect.width(), h), rule, style_.headerFill);
        top += h;
    }
    for (size_t r = 0; r < rowCount(); ++r) {
        const bool rule = ruleUnderRow(r);
        const qreal h = contentHeight(canvas, rect.width(), widths, r) + (rule ? style_.ruleWidth : 0);
        paintRow(canvas, painter, row(r), widths, QRectF(rect.left(), top, rect.width(), h), rule, Qt::transparent);
        top += h;
    }
}

std::optional<std::pair<BlockPtr, BlockPtr>> TableBlock::split(const Canvas& canvas, qreal width, qreal room) const {
    const std::vector<qreal> widths = columnWidths(width);
    qreal top = hasHeader() ? rowHeight(canvas, header_, widths, style_.ruleWidth > 0 && style_.ruleUnderHeader) : 0;
    size_t fitting = 0;
    while (fitting < rowCount()) {
        // A row that ends the first part has its rule under it even in the between-rows style.
        const qreal h = contentHeight(canvas, width, widths, fitting) + (style_.ruleWidth > 0 ? style_.ruleWidth : 0);
        // With a header of 20, rows of 30, rules of 1 and room for 100, two rows fit (20 + 31 + 31
        // = 82); a third would reach 113.
        if (top + h > room) break;
        top += h;
        ++fitting;
    }
    // Either case would leave one part without rows.
    if (fitting == 0 || fitting == rowCount()) return std::nullopt;
    return splitAt(fitting);
}

std::optional<std::pair<BlockPtr, BlockPtr>> TableBlock::splitAfterFirst(const Canvas&, qreal) const {
    if (rowCount() < 2) return std::nullopt;
    return splitAt(1);
}

// Callers pass an index above 0 and below rowCount(), so both parts have rows.
std::pair<BlockPtr, BlockPtr> TableBlock::splitAt(size_t index) const {
    // Both parts share the rows and their measured heights.
    auto head = std::make_shared<TableBlock>(PartKey{}, style_, header_, rows_, begin_, begin_ + index, heights_);
    head->endsTable_ = false;
    // The header prints once: the rest continues without it.
    auto tail = std::make_shared<TableBlock>(PartKey{}, style_, std::vector<BlockPtr>{}, rows_, begin_ + index, end_,
                                             heights_);
    // Inherited, because the part being split may itself stand before a page break.
    tail->endsTable_ = endsTable_;
    return std::make_pair(BlockPtr(head), BlockPtr(tail));
}

BlockPtr table(TableStyle style, std::vector<BlockPtr> header, std::vector<std::vector<BlockPtr>> rows) {
    return std::make_shared<TableBlock>(std::move(style), std::move(header), std::move(rows));
}

}  // namespace vantrel::pdf
