#pragma once
// The layout layer under every printed output: blocks that measure themselves at a width and paint
// into a rectangle. Builders compose blocks into one column; pdf_page.h paginates that column and
// paints it through QPdfWriter. Geometry is in points (1/72 inch), top-left origin; the painter that
// blocks receive is scaled so that one unit is one point.
//
// Directions: rows and the start/end sides of columns follow the page direction (mirrored on a
// right-to-left page); text alignments (left, right, centre) and tables stay physical.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace vantrel::pdf {

class TextTrace;

// What blocks measure against: the device whose resolution the fonts take, and the page direction.
struct Canvas {
    QPaintDevice* device = nullptr;
    bool rtl = false;
    // Where text blocks note the glyphs they draw, so that the PDF's text layer can be written from
    // them (pdf_text_layer.h); none: nothing is noted.
    TextTrace* textTrace = nullptr;
    // Device units per point (the device's resolution / 72).
    qreal deviceScale() const;
};

class Block;
using BlockPtr = std::shared_ptr<const Block>;

class Block {
public:
    virtual ~Block() = default;
    // The width the block wants when nothing limits it (the widest line of a text, say).
    virtual qreal naturalWidth(const Canvas& canvas) const = 0;
    virtual qreal height(const Canvas& canvas, qreal width) const = 0;
    virtual void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const = 0;
    // A block that can break across pages gives the part that fits in `room` and the rest; none when it
    // cannot break there (the default).
    virtual std::optional<std::pair<BlockPtr, BlockPtr>> split(const Canvas& canvas, qreal width, qreal room) const;
    // The first piece that cannot break (a table's first row, say) and the rest; none when the block
    // is one piece (the default). Lets a piece taller than a page take a page of its own alone.
    virtual std::optional<std::pair<BlockPtr, BlockPtr>> splitAfterFirst(const Canvas& canvas, qreal width) const;
};

// A font at a size in a colour. Sizes are points (setPointSizeF: 9.5 pt stays 9.5 pt).
struct TextStyle {
    QFont font;
    QColor color = Qt::black;

    static TextStyle of(const QFont& font, qreal pointSize, const QColor& color = Qt::black);
    TextStyle sized(qreal pointSize) const;
    TextStyle colored(const QColor& color) const;
    TextStyle withFont(const QFont& other) const;  // same size and colour in another font
    qreal pointSize() const { return font.pointSizeF(); }
};

// A paragraph: wraps at word boundaries (anywhere inside a word too long for the line). `align` is
// physical (Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter); `direction` orders and shapes the
// text. `maxLines` 0 = no limit; otherwise the lines after it are left out.
class TextBlock : public Block {
public:
    TextBlock(QString text, TextStyle style, Qt::Alignment align, Qt::LayoutDirection direction, int maxLines = 0);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

    const QString& text() const { return text_; }
    const TextStyle& style() const { return style_; }
    Qt::Alignment align() const { return align_; }
    Qt::LayoutDirection direction() const { return direction_; }

private:
    // Lays the text out at `width` points (none = one line per paragraph); returns the height in points.
    qreal layOut(const Canvas& canvas, QTextLayout& layout, std::optional<qreal> width) const;

    QString text_;
    TextStyle style_;
    Qt::Alignment align_;
    Qt::LayoutDirection direction_;
    int maxLines_;
    // The last height measured, by device and width: a table asks a cell's height again when it
    // paints it, and so does the box around it; the text is laid out once for all of them.
    mutable const QPaintDevice* measuredOn_ = nullptr;
    mutable qreal measuredScale_ = 0;
    mutable qreal measuredWidth_ = -1;
    mutable qreal measuredHeight_ = 0;
};

// Children side by side: the first at the start side (the right on a right-to-left page).
struct RowItem {
    enum class Sizing { Natural, Flex, Fixed };
    BlockPtr block;
    Sizing sizing = Sizing::Natural;
    qreal value = 1;  // the weight of a Flex item, the width of a Fixed one

    static RowItem natural(BlockPtr b) { return {std::move(b), Sizing::Natural, 0}; }
    static RowItem flex(BlockPtr b, qreal weight = 1) { return {std::move(b), Sizing::Flex, weight}; }
    static RowItem fixed(BlockPtr b, qreal width) { return {std::move(b), Sizing::Fixed, width}; }
};

enum class VAlign { Top, Center };

class RowBlock : public Block {
public:
    explicit RowBlock(std::vector<RowItem> items, VAlign valign = VAlign::Top, qreal spacing = 0);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

    // The width given to each item at a row width: fixed widths first, then natural widths (each cut
    // to what is left), then the rest shared by the flex items' weights.
    std::vector<qreal> widths(const Canvas& canvas, qreal width) const;

private:
    std::vector<RowItem> items_;
    VAlign valign_;
    qreal spacing_;
};

// Where a column places a child that does not take the whole width. Start and End follow the page
// direction; Left and Right are physical.
enum class HAlign { Stretch, Start, End, Left, Right, Center };

struct ColumnItem {
    BlockPtr block;
    HAlign align = HAlign::Stretch;
    std::optional<qreal> width;  // a fixed width; else the child's natural width (unless Stretch)
};

// Children stacked top to bottom. Breaks between children, or inside a child that can break.
class ColumnBlock : public Block {
public:
    explicit ColumnBlock(std::vector<ColumnItem> items);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;
    std::optional<std::pair<BlockPtr, BlockPtr>> split(const Canvas& canvas, qreal width, qreal room) const override;
    std::optional<std::pair<BlockPtr, BlockPtr>> splitAfterFirst(const Canvas& canvas, qreal width) const override;

    const std::vector<ColumnItem>& items() const { return items_; }
    // The rectangle of a child inside a column that is `width` wide, at vertical offset `top`.
    static QRectF placeItem(const Canvas& canvas, const ColumnItem& item, qreal left, qreal top, qreal width);

private:
    std::vector<ColumnItem> items_;
};

// A frame around one child: inner space (left = start side, right = end side), border, fill, radius.
struct BoxStyle {
    QMarginsF padding;
    qreal borderWidth = 0;
    QColor borderColor = Qt::transparent;
    QColor fill = Qt::transparent;
    qreal radius = 0;
};

class BoxBlock : public Block {
public:
    BoxBlock(BlockPtr child, BoxStyle style);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

private:
    QMarginsF padding(const Canvas& canvas) const;  // mirrored on a right-to-left page
    BlockPtr child_;
    BoxStyle style_;
};

// A picture scaled, aspect kept, to the largest size within maxWidth × maxHeight (and the width given).
class ImageBlock : public Block {
public:
    ImageBlock(QImage image, qreal maxWidth, qreal maxHeight);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

    QSizeF sizeAt(qreal width) const;

private:
    QImage image_;
    qreal maxWidth_;
    qreal maxHeight_;
};

// A horizontal rule across the width, solid or dashed (dash drawn, gap, starting with a dash), with
// empty space above and below.
struct RuleStyle {
    qreal thickness = 1;
    QColor color = Qt::black;
    qreal dash = 0;  // 0 = solid
    qreal gap = 0;
    qreal spaceAbove = 0;
    qreal spaceBelow = 0;
};

class RuleBlock : public Block {
public:
    explicit RuleBlock(RuleStyle style);
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

private:
    RuleStyle style_;
};

// Empty space: a height in a column, a width in a row.
class SpacerBlock : public Block {
public:
    explicit SpacerBlock(qreal height, qreal width = 0) : height_(height), width_(width) {}
    qreal naturalWidth(const Canvas&) const override { return width_; }
    qreal height(const Canvas&, qreal) const override { return height_; }
    void paint(const Canvas&, QPainter&, const QRectF&) const override {}

private:
    qreal height_;
    qreal width_;
};

// Short forms for builders.
BlockPtr text(QString text, TextStyle style, Qt::Alignment align, Qt::LayoutDirection direction, int maxLines = 0);
BlockPtr row(std::vector<RowItem> items, VAlign valign = VAlign::Top, qreal spacing = 0);
BlockPtr column(std::vector<ColumnItem> items);
BlockPtr box(BlockPtr child, BoxStyle style);
BlockPtr image(QImage image, qreal maxWidth, qreal maxHeight);
BlockPtr rule(RuleStyle style);
BlockPtr spacer(qreal height, qreal width = 0);

}  // namespace vantrel::pdf
