/*
 * Lays out and paints a tree of blocks measured in points. A parent asks its children for
 * naturalWidth or height at a given width, works out their rectangles and passes these to paint,
 * so measuring and painting have to use the same widths to agree. Text is the exception to points:
 * it is laid out in device units and converted at the edges. Columns can also be cut in two for
 * page breaks, where the parts share the untouched child blocks. The canvas supplies the device,
 * the reading direction and an optional text trace.
 */
#include "core/print/pdf_layout.h"

#include "core/print/pdf_text_trace.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vantrel::pdf {

// Device units per point: 2 at 144 dpi.
qreal Canvas::deviceScale() const { return device->logicalDpiY() / 72.0; }

// A block is indivisible unless its class overrides this; containers read the empty result as
// "move it whole".
std::optional<std::pair<BlockPtr, BlockPtr>> Block::split(const Canvas&, qreal, qreal) const { return std::nullopt; }

std::optional<std::pair<BlockPtr, BlockPtr>> Block::splitAfterFirst(const Canvas&, qreal) const { return std::nullopt; }

// ---- TextStyle ----

TextStyle TextStyle::of(const QFont& font, qreal pointSize, const QColor& color) {
    TextStyle s{font, color};
    s.font.setPointSizeF(pointSize);
    return s;
}

// Goes through of(), which changes a copy of the font, so the style it is called on stays as it
// was.
TextStyle TextStyle::sized(qreal pointSize) const { return of(font, pointSize, color); }

TextStyle TextStyle::colored(const QColor& c) const { return TextStyle{font, c}; }

TextStyle TextStyle::withFont(const QFont& other) const { return of(other, font.pointSizeF(), color); }

// ---- TextBlock ----

namespace {
// A width no line reaches: lines laid out at it keep their natural width.
constexpr qreal kUnlimited = 1e7;
}  // namespace

TextBlock::TextBlock(QString text, TextStyle style, Qt::Alignment align, Qt::LayoutDirection direction, int maxLines)
    : text_(std::move(text)), style_(std::move(style)), align_(align), direction_(direction), maxLines_(maxLines) {
    // QTextLayout breaks lines only at U+2028; a typed line break must start a new line too.
    text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// Fills `layout` with lines in device units and returns their total height in points. Without a
// width nothing wraps, and only line breaks in the text start a new line. Measuring and painting
// both come through here, so the same width gives the same breaks.
qreal TextBlock::layOut(const Canvas& canvas, QTextLayout& layout, std::optional<qreal> width) const {
    const qreal k = canvas.deviceScale();
    QTextOption option;
    option.setTextDirection(direction_);
    // Alignments are physical: without AlignAbsolute a right-to-left text would swap left and right.
    option.setAlignment(align_ | Qt::AlignAbsolute);
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int lines = 0;
    // A maxLines_ of 0 means no limit. Text past the last permitted line gets no line at all, so
    // it is neither measured nor drawn.
    while (maxLines_ == 0 || lines < maxLines_) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A crowded row or a wide padding can leave a width below zero; it is treated as zero.
        line.setLineWidth((width ? std::max<qreal>(*width, 0) : kUnlimited) * k);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    layout.endLayout();
    // With no line laid out, the block still takes the height of one line of its font.
    if (lines == 0) y = QFontMetricsF(style_.font, canvas.device).height();
    return y / k;
}

// Lays the text out unwrapped and takes its widest line. A line of 250 device units at scale 2 is
// 125 points and is returned as 125.01, enough to keep rounding from wrapping its last word.
qreal TextBlock::naturalWidth(const Canvas& canvas) const {
    QTextLayout layout(text_, style_.font, canvas.device);
    layOut(canvas, layout, std::nullopt);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i) widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    // Rounded up a little so that the text fits again at exactly this width.
    return std::ceil(widest / canvas.deviceScale() * 100 + 1) / 100;
}

qreal TextBlock::height(const Canvas& canvas, qreal width) const {
    const qreal scale = canvas.deviceScale();
    // Remembers the last measurement only. Containers ask for the same height again while placing
    // and painting, and each miss costs a full text layout. The scale is part of the key because a
    // device's resolution can change between calls.
    if (measuredOn_ == canvas.device && measuredScale_ == scale && measuredWidth_ == width) return measuredHeight_;
    QTextLayout layout(text_, style_.font, canvas.device);
    measuredHeight_ = layOut(canvas, layout, width);
    measuredOn_ = canvas.device;
    measuredScale_ = scale;
    measuredWidth_ = width;
    return measuredHeight_;
}

void TextBlock::paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const {
    const qreal k = canvas.deviceScale();
    QTextLayout layout(text_, style_.font, canvas.device);
    layOut(canvas, layout, rect.width());
    painter.save();
    painter.setPen(style_.color);
    // The layout is measured in device units; draw it unscaled at the rectangle's device position.
    painter.scale(1 / k, 1 / k);
    // Lines wholly outside the clip (a text cut at the foot of a page) are left out of the PDF.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    // The clip was read after the scale call, so it is in the same device units as this origin and
    // can be compared with the line positions.
    const QPointF origin(rect.x() * k, rect.y() * k);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal top = origin.y() + line.y();
        // A line that straddles the edge of the clip is still drawn; only those entirely above or
        // below it are skipped.
        if (clip.isValid() && (top + line.height() < clip.top() || top > clip.bottom())) continue;
        // Noted after the clip test, so the trace holds just the lines that are drawn.
        if (canvas.textTrace) canvas.textTrace->noteLine(line, text_);
        line.draw(&painter, origin);
    }
    painter.restore();
}

// ---- RowBlock ----

RowBlock::RowBlock(std::vector<RowItem> items, VAlign valign, qreal spacing)
    : items_(std::move(items)), valign_(valign), spacing_(spacing) {}

// Shares out the width in order of priority: gaps and Fixed items, then Natural items, then Flex
// items by weight. With 300 points, a spacing of 10 and the items Fixed 50, Natural 80, Flex 1 and
// Flex 3, the gaps leave 270, the first two items leave 140, and the Flex items get 35 and 105.
std::vector<qreal> RowBlock::widths(const Canvas& canvas, qreal width) const {
    std::vector<qreal> out(items_.size(), 0);
    // The count becomes a qreal before 1 is subtracted; in unsigned arithmetic an empty row would
    // wrap round to a huge number of gaps.
    qreal left = width - spacing_ * std::max<qreal>(0, qreal(items_.size()) - 1);
    qreal weights = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].sizing != RowItem::Sizing::Fixed) continue;
        out[i] = items_[i].value;
        // May go below zero when the Fixed items are too wide. They keep their widths and run past
        // the row, while Natural and Flex items get 0.
        left -= out[i];
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const RowItem& item = items_[i];
        if (item.sizing == RowItem::Sizing::Flex) weights += item.value;
        if (item.sizing != RowItem::Sizing::Natural) continue;
        // Earlier Natural items are served first: with 100 points left, two items that want 80
        // each get 80 and 20.
        out[i] = std::clamp<qreal>(item.block->naturalWidth(canvas), 0, std::max<qreal>(left, 0));
        left -= out[i];
    }
    // When nothing is left, Flex items stay at the 0 they were initialised with.
    if (weights > 0 && left > 0)
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].sizing == RowItem::Sizing::Flex) out[i] = left * items_[i].value / weights;
    return out;
}

qreal RowBlock::naturalWidth(const Canvas& canvas) const {
    qreal sum = spacing_ * std::max<qreal>(0, qreal(items_.size()) - 1);
    // Flex items count with their content's width here, since a weight says nothing about points.
    for (const RowItem& item : items_)
        sum += item.sizing == RowItem::Sizing::Fixed ? item.value : item.block->naturalWidth(canvas);
    return sum;
}

qreal RowBlock::height(const Canvas& canvas, qreal width) const {
    const std::vector<qreal> w = widths(canvas, width);
    qreal tallest = 0;
    // Each item is measured at the width it will be painted with, because wrapped text grows
    // taller as it gets narrower.
    for (size_t i = 0; i < items_.size(); ++i) tallest = std::max(tallest, items_[i].block->height(canvas, w[i]));
    return tallest;
}

void RowBlock::paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const {
    const std::vector<qreal> w = widths(canvas, rect.width());
    qreal offset = 0;  // from the start side
    for (size_t i = 0; i < items_.size(); ++i) {
        const qreal h = items_[i].block->height(canvas, w[i]);
        // In a right-to-left row the first item sits at the right edge: in a rectangle from 0 to
        // 300, items 50 and 80 wide with a spacing of 10 start at 250 and 160.
        const qreal x = canvas.rtl ? rect.right() - offset - w[i] : rect.left() + offset;
        // Items keep their own height and are not stretched to the row; Center shares the spare
        // height equally above and below.
        const qreal y = valign_ == VAlign::Center ? rect.top() + (rect.height() - h) / 2 : rect.top();
        items_[i].block->paint(canvas, painter, QRectF(x, y, w[i], h));
        offset += w[i] + spacing_;
    }
}

// ---- ColumnBlock ----

ColumnBlock::ColumnBlock(std::vector<ColumnItem> items) : items_(std::move(items)) {}

// The single place where an item's rectangle is worked out. Height, painting and splitting all use
// it, which keeps a measured column and a painted one the same.
QRectF ColumnBlock::placeItem(const Canvas& canvas, const ColumnItem& item, qreal left, qreal top, qreal width) {
    qreal w = width;
    // An explicit width wins over the alignment's own rule, but neither it nor a natural width may
    // exceed the column.
    if (item.width) w = std::min(*item.width, width);
    else if (item.align != HAlign::Stretch) w = std::min(item.block->naturalWidth(canvas), width);
    HAlign side = item.align;
    // Start and End become physical sides here. Left and Right pass through unchanged, and so does
    // Stretch, which means that a Stretch item with a narrower explicit width stays at the left in
    // both directions.
    if (side == HAlign::Start) side = canvas.rtl ? HAlign::Right : HAlign::Left;
    if (side == HAlign::End) side = canvas.rtl ? HAlign::Left : HAlign::Right;
    qreal x = left;
    if (side == HAlign::Right) x = left + width - w;
    if (side == HAlign::Center) x = left + (width - w) / 2;
    return QRectF(x, top, w, item.block->height(canvas, w));
}

qreal ColumnBlock::naturalWidth(const Canvas& canvas) const {
    qreal widest = 0;
    for (const ColumnItem& item : items_)
        widest = std::max(widest, item.width ? *item.width : item.block->naturalWidth(canvas));
    return widest;
}

qreal ColumnBlock::height(const Canvas& canvas, qreal width) const {
    qreal sum = 0;
    // Position does not affect the height, so left and top can be 0 here.
    for (const ColumnItem& item : items_) sum += placeItem(canvas, item, 0, 0, width).height();
    return sum;
}

void ColumnBlock::paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const {
    qreal top = rect.top();
    for (const ColumnItem& item : items_) {
        const QRectF r = placeItem(canvas, item, rect.left(), top, rect.width());
        item.block->paint(canvas, painter, r);
        top += r.height();
    }
}

// Cuts the column at the first item that does not fit in `room`. With three indivisible items of
// 100 and a room of 250, the head gets two and the tail one. An empty result means either that
// everything fits or that not even a first part does, so the caller has to compare heights to tell
// which.
std::optional<std::pair<BlockPtr, BlockPtr>> ColumnBlock::split(const Canvas& canvas, qreal width, qreal room) const {
    qreal top = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const QRectF r = placeItem(canvas, items_[i], 0, top, width);
        if (top + r.height() <= room) {
            top += r.height();
            continue;
        }
        std::vector<ColumnItem> head(items_.begin(), items_.begin() + qsizetype(i));
        std::vector<ColumnItem> tail(items_.begin() + qsizetype(i), items_.end());
        // The item at the cut may itself be divisible, so it is offered the room still left, 50 in
        // the example above. If it declines, it opens the tail whole.
        if (auto parts = items_[i].block->split(canvas, r.width(), room - top)) {
            // Both parts keep the item's alignment and width, so the continuation lines up with
            // the beginning.
            head.push_back({parts->first, items_[i].align, items_[i].width});
            tail.front().block = parts->second;
        }
        // Happens when the first item neither fits nor splits; an empty head would make no
        // progress.
        if (head.empty()) return std::nullopt;
        return std::make_pair(column(std::move(head)), column(std::move(tail)));
    }
    return std::nullopt;  // everything fits
}

// Takes off the smallest leading piece, whatever room there is, by descending through the first
// items. A column holding the column (a, b) and then c gives a column around (a), and one holding
// (b) followed by c. One indivisible item alone gives nothing, as no second part would remain.
std::optional<std::pair<BlockPtr, BlockPtr>> ColumnBlock::splitAfterFirst(const Canvas& canvas, qreal width) const {
    if (items_.empty()) return std::nullopt;
    const ColumnItem& first = items_.front();
    std::vector<ColumnItem> rest(items_.begin() + 1, items_.end());
    if (auto parts = first.block->splitAfterFirst(canvas, placeItem(canvas, first, 0, 0, width).width())) {
        rest.insert(rest.begin(), {parts->second, first.align, first.width});
        return std::make_pair(column({{parts->first, first.align, first.width}}), column(std::move(rest)));
    }
    if (rest.empty()) return std::nullopt;
    return std::make_pair(column({first}), column(std::move(rest)));
}

// ---- BoxBlock ----

BoxBlock::BoxBlock(BlockPtr child, BoxStyle style) : child_(std::move(child)), style_(std::move(style)) {}

// The border takes up space like padding: 4 points of padding and a border of 1 inset the child by
// 5. For right-to-left the sides swap, so the style's left padding belongs to the start side.
QMarginsF BoxBlock::padding(const Canvas& canvas) const {
    QMarginsF p = style_.padding + QMarginsF(style_.borderWidth, style_.borderWidth, style_.borderWidth,
                                             style_.borderWidth);
    if (canvas.rtl) p = QMarginsF(p.right(), p.top(), p.left(), p.bottom());
    return p;
}

qreal BoxBlock::naturalWidth(const Canvas& canvas) const {
    const QMarginsF p = padding(canvas);
    return child_->naturalWidth(canvas) + p.left() + p.right();
}

qreal BoxBlock::height(const Canvas& canvas, qreal width) const {
    const QMarginsF p = padding(canvas);
    // The child is measured at the width left inside the padding, the same width that paint gives
    // it.
    return p.top() + child_->height(canvas, width - p.left() - p.right()) + p.bottom();
}

void BoxBlock::paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const {
    // A pen draws half its width on either side of the path. Moving the path in by half the
    // border, 1 point for a border of 2, keeps the outer edge on the rectangle.
    const qreal half = style_.borderWidth / 2;
    const QRectF frame = rect.adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(frame, style_.radius, style_.radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Filled before the border is drawn, or the fill would cover the inner half of the stroke.
    if (style_.fill.alpha() > 0) painter.fillPath(path, style_.fill);
    if (style_.borderWidth > 0 && style_.borderColor.alpha() > 0) {
        painter.setPen(QPen(style_.borderColor, style_.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
    const QRectF inner = rect.marginsRemoved(padding(canvas));
    // The child gets its own measured height at the top of the inner area, even when the box is
    // painted taller than it needs.
    child_->paint(canvas, painter, QRectF(inner.topLeft(), QSizeF(inner.width(), child_->height(canvas, inner.width()))));
}

// ---- ImageBlock ----

ImageBlock::ImageBlock(QImage image, qreal maxWidth, qreal maxHeight)
    : image_(std::move(image)), maxWidth_(maxWidth), maxHeight_(maxHeight) {}

// Fits the picture inside both limits and keeps its proportions. Small pictures are enlarged as
// well: 100 × 50 with limits of 200 × 80 and enough width scales by min(2, 1.6) to 160 × 80. A
// null picture takes no space.
QSizeF ImageBlock::sizeAt(qreal width) const {
    if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0) return QSizeF(0, 0);
    const qreal w = std::min(maxWidth_, width);
    const qreal scale = std::min(w / image_.width(), maxHeight_ / image_.height());
    return QSizeF(image_.width() * scale, image_.height() * scale);
}

// Can be less than maxWidth_ when the height is the tighter limit, as with the 160 in that
// example.
qreal ImageBlock::naturalWidth(const Canvas&) const { return sizeAt(maxWidth_).width(); }

qreal ImageBlock::height(const Canvas&, qreal width) const { return sizeAt(width).height(); }

void ImageBlock::paint(const Canvas&, QPainter& painter, const QRectF& rect) const {
    const QSizeF size = sizeAt(rect.width());
    if (size.isEmpty()) return;
    const QRectF target(rect.left() + (rect.width() - size.width()) / 2, rect.top(), size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
    painter.restore();
}

// ---- RuleBlock ----

RuleBlock::RuleBlock(RuleStyle style) : style_(std::move(style)) {}

// A rule has no width of its own and fills what it is given. In a column it therefore needs
// Stretch or an explicit width; any other alignment would make it 0 wide.
qreal RuleBlock::naturalWidth(const Canvas&) const { return 0; }

qreal RuleBlock::height(const Canvas&, qreal) const {
    return style_.spaceAbove + style_.thickness + style_.spaceBelow;
}

void RuleBlock::paint(const Canvas&, QPainter& painter, const QRectF& rect) const {
    const qreal y = rect.top() + style_.spaceAbove;
    // A dash of 0 or less means a solid line. Otherwise the last dash is cut at the edge: a width
    // of 12 with dash 3 and gap 2 gives dashes at 0, 5 and 10, the last one 2 long.
    if (style_.dash <= 0) {
        painter.fillRect(QRectF(rect.left(), y, rect.width(), style_.thickness), style_.color);
        return;
    }
    // Dashes as filled rectangles: exact lengths, unlike a pen pattern that scales with its width.
    for (qreal x = 0; x < rect.width(); x += style_.dash + style_.gap)
        painter.fillRect(QRectF(rect.left() + x, y, std::min(style_.dash, rect.width() - x), style_.thickness),
                         style_.color);
}

// ---- short forms ----

BlockPtr text(QString t, TextStyle style, Qt::Alignment align, Qt::LayoutDirection direction, int maxLines) {
    // These helpers return shared pointers, which lets both halves of a split refer to existing
    // blocks without copying them.
    return std::make_shared<TextBlock>(std::move(t), std::move(style), align, direction, maxLines);
}
BlockPtr row(std::vector<RowItem> items, VAlign valign, qreal spacing) {
    return std::make_shared<RowBlock>(std::move(items), valign, spacing);
}
BlockPtr column(std::vector<ColumnItem> items) { return std::make_shared<ColumnBlock>(std::move(items)); }
BlockPtr box(BlockPtr child, BoxStyle style) { return std::make_shared<BoxBlock>(std::move(child), std::move(style)); }
BlockPtr image(QImage img, qreal maxWidth, qreal maxHeight) {
    return std::make_shared<ImageBlock>(std::move(img), maxWidth, maxHeight);
}
BlockPtr rule(RuleStyle style) { return std::make_shared<RuleBlock>(std::move(style)); }
BlockPtr spacer(qreal height, qreal width) { return std::make_shared<SpacerBlock>(height, width); }

}  // namespace vantrel::pdf
