#pragma once
// A table of blocks: columns share the width by weight and run from left to right on every page
// (tables are never mirrored). It breaks between rows; its header row prints once, above the first.

#include "core/print/pdf_layout.h"

#include <memory>
#include <vector>

namespace vantrel::pdf {

struct TableStyle {
    std::vector<qreal> weights;        // one per column
    QColor headerFill = Qt::transparent;
    qreal ruleWidth = 0;               // 0 = no rules
    QColor ruleColor = Qt::transparent;
    bool ruleUnderHeader = true;
    bool ruleUnderLastRow = true;      // false: rules only between rows
};

class TableBlock : public Block {
public:
    // `header` empty = no header row. Every row has one block per column.
    TableBlock(TableStyle style, std::vector<BlockPtr> header, std::vector<std::vector<BlockPtr>> rows);
    // A part of a split table (only the table itself can name the key).
    struct PartKey;
    struct RowHeights;
    using Rows = std::vector<std::vector<BlockPtr>>;
    TableBlock(const PartKey&, TableStyle style, std::vector<BlockPtr> header, std::shared_ptr<const Rows> rows,
               size_t begin, size_t end, std::shared_ptr<RowHeights> heights);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Canvas& canvas, qreal width, qreal room) const override;
    // The header and the first row, and the rows after it.
    std::optional<std::pair<BlockPtr, BlockPtr>> splitAfterFirst(const Canvas& canvas, qreal width) const override;

    size_t rowCount() const { return end_ - begin_; }
    bool hasHeader() const { return !header_.empty(); }

private:
    const std::vector<BlockPtr>& row(size_t index) const { return (*rows_)[begin_ + index]; }
    qreal contentHeight(const Canvas& canvas, qreal width, const std::vector<qreal>& widths, size_t index) const;
    // The rows before `index` (with the header) and the rows from it on (without).
    std::pair<BlockPtr, BlockPtr> splitAt(size_t index) const;
    std::vector<qreal> columnWidths(qreal width) const;
    // Height of one row: its tallest cell plus the rule under it when it has one.
    qreal rowHeight(const Canvas& canvas, const std::vector<BlockPtr>& cells, const std::vector<qreal>& widths,
                    bool rule) const;
    bool ruleUnderRow(size_t index) const;
    void paintRow(const Canvas& canvas, QPainter& painter, const std::vector<BlockPtr>& cells,
                  const std::vector<qreal>& widths, const QRectF& rect, bool rule, const QColor& fill) const;

    TableStyle style_;
    std::vector<BlockPtr> header_;
    std::shared_ptr<const Rows> rows_;  // every row of the table; this part holds [begin_, end_)
    size_t begin_ = 0;
    size_t end_ = 0;
    std::shared_ptr<RowHeights> heights_;
    bool endsTable_ = true;  // false for the part before a page break
};

BlockPtr table(TableStyle style, std::vector<BlockPtr> header, std::vector<std::vector<BlockPtr>> rows);

}  // namespace vantrel::pdf
