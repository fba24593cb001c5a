#include "core/print/pdf_table.h"

#include <QPainter>

#include <numeric>

namespace vantrel::pdf {

TableBlock::TableBlock(TableStyle style, std::vector<BlockPtr> header, std::vector<std::vector<BlockPtr>> rows)
    : style_(std::move(style)), header_(std::move(header)), rows_(std::move(rows)) {}

std::vector<qreal> TableBlock::columnWidths(qreal width) const {
    const qreal total = std::accumulate(style_.weights.begin(), style_.weights.end(), qreal(0));
    std::vector<qreal> out;
    for (qreal w : style_.weights) out.push_back(total > 0 ? width * w / total : 0);
    return out;
}

bool TableBlock::ruleUnderRow(size_t index) const {
    if (style_.ruleWidth <= 0) return false;
    const bool last = index + 1 == rows_.size();
    return !last || !endsTable_ || style_.ruleUnderLastRow;
}

qreal TableBlock::rowHeight(const Canvas& canvas, const std::vector<BlockPtr>& cells, const std::vector<qreal>& widths,
                            bool rule) const {
    qreal tallest = 0;
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c)
        if (cells[c]) tallest = std::max(tallest, cells[c]->height(canvas, widths[c]));
    return tallest + (rule ? style_.ruleWidth : 0);
}

qreal TableBlock::naturalWidth(const Canvas&) const { return 0; }  // tables take the width they are given

qreal TableBlock::height(const Canvas& canvas, qreal width) const {
    const std::vector<qreal> widths = columnWidths(width);
    qreal sum = hasHeader() ? rowHeight(canvas, header_, widths, style_.ruleWidth > 0 && style_.ruleUnderHeader) : 0;
    for (size_t r = 0; r < rows_.size(); ++r) sum += rowHeight(canvas, rows_[r], widths, ruleUnderRow(r));
    return sum;
}

void TableBlock::paintRow(const Canvas& canvas, QPainter& painter, const std::vector<BlockPtr>& cells,
                          const std::vector<qreal>& widths, const QRectF& rect, bool rule, const QColor& fill) const {
    const qreal contentHeight = rect.height() - (rule ? style_.ruleWidth : 0);
    if (fill.alpha() > 0) painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width(), contentHeight)), fill);
    qreal x = rect.left();  // left to right whatever the page direction
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
        if (cells[c]) cells[c]->paint(canvas, painter, QRectF(x, rect.top(), widths[c], cells[c]->height(canvas, widths[c])));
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
    for (size_t r = 0; r < rows_.size(); ++r) {
        const bool rule = ruleUnderRow(r);
        const qreal h = rowHeight(canvas, rows_[r], widths, rule);
        paintRow(canvas, painter, rows_[r], widths, QRectF(rect.left(), top, rect.width(), h), rule, Qt::transparent);
        top += h;
    }
}

std::optional<std::pair<BlockPtr, BlockPtr>> TableBlock::split(const Canvas& canvas, qreal width, qreal room) const {
    const std::vector<qreal> widths = columnWidths(width);
    qreal top = hasHeader() ? rowHeight(canvas, header_, widths, style_.ruleWidth > 0 && style_.ruleUnderHeader) : 0;
    size_t fitting = 0;
    while (fitting < rows_.size()) {
        // A row that ends the first part has its rule under it even in the between-rows style.
        const qreal h = rowHeight(canvas, rows_[fitting], widths, style_.ruleWidth > 0);
        if (top + h > room) break;
        top += h;
        ++fitting;
    }
    if (fitting == 0 || fitting == rows_.size()) return std::nullopt;
    return splitAt(fitting);
}

std::optional<std::pair<BlockPtr, BlockPtr>> TableBlock::splitAfterFirst(const Canvas&, qreal) const {
    if (rows_.size() < 2) return std::nullopt;
    return splitAt(1);
}

std::pair<BlockPtr, BlockPtr> TableBlock::splitAt(size_t index) const {
    auto head = std::make_shared<TableBlock>(style_, header_,
                                             std::vector<std::vector<BlockPtr>>(rows_.begin(), rows_.begin() + qsizetype(index)));
    head->endsTable_ = false;
    // The header prints once: the rest continues without it.
    auto tail = std::make_shared<TableBlock>(style_, std::vector<BlockPtr>{},
                                             std::vector<std::vector<BlockPtr>>(rows_.begin() + qsizetype(index), rows_.end()));
    tail->endsTable_ = endsTable_;
    return std::make_pair(BlockPtr(head), BlockPtr(tail));
}

BlockPtr table(TableStyle style, std::vector<BlockPtr> header, std::vector<std::vector<BlockPtr>> rows) {
    return std::make_shared<TableBlock>(std::move(style), std::move(header), std::move(rows));
}

}  // namespace vantrel::pdf
