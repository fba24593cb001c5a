/*
 * Paints the till's products as rows or tiles and turns taps on them into product ids. The view
 * works out how many columns fit and how large a cell is, hands that cell to the delegate, and has
 * the items laid out again after each change of style or size. The delegate draws straight from
 * the model by row number: price, stock and picture are looked up while painting, so nothing about
 * a product is kept here. Style and touch mode are held by both classes and change together
 * through the view's setTileStyle. Mouse events pass through the tap tracker, and a completed tap
 * leaves as a signal.
 */
#include "modules/pos/till/product_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "app/theme/apply_theme.h"
#include "app/widgets/elided_text.h"
#include "core/money/money_text.h"
#include "app/widgets/scaled_font.h"

namespace vantrel {

namespace {

QString initial(const QString& name) { return name.isEmpty() ? QString() : name.left(1).toUpper(); }

// How many lines of a name (at most two) fit in `box`.
int linesIn(const QRect& box, int lineSpacing) { return std::clamp(box.height() / std::max(1, lineSpacing), 1, 2); }

}  // namespace

ProductTileDelegate::ProductTileDelegate(TillProductModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// Only stores the values. Sizes depend on both, so the view has to be laid out again afterwards,
// as ProductArea::setTileStyle does.
void ProductTileDelegate::setStyle(TileStyle style, bool touch) {
    style_ = style;
    touch_ = touch;
}

// Stock is counted in thousandths: 2500 reads as 2,5 and the unit. A level of 0 or less sets
// danger, a level of 1 does not. For an untracked product danger is left as it was, so the caller
// must set it to false first.
QString ProductTileDelegate::stockLine(const ListedProduct& p, bool* danger) const {
    if (!p.trackStock) return {};
    const int64_t stock = model_->stockOf(p.id);
    if (danger) *danger = stock < 1;
    // The level kept whole, so that a count below 0 reads "-3" in Arabic too.
    return qtyInText(stock) + QLatin1Char(' ') + (unitText_ ? unitText_(p.unit) : p.unit);
}

QSize ProductTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const TileMetrics m = tileMetrics(style_, touch_);
    if (style_ == TileStyle::List) return {option.rect.width(), m.height};
    // The cell is invalid until the view's first grid layout; until then a tile of the style's
    // greatest width stands in, with its gap.
    return cell_.isValid() ? cell_ : QSize(m.maxWidth + kTileGap, m.height + kTileGap);
}

void ProductTileDelegate::paintPicture(QPainter* p, const QRect& box, int row, const ListedProduct& product,
                                       bool tinted) const {
    const AppColors& c = appColors();
    // Asks for a square on the longer side, then cuts the box out of the middle. For a box of 120
    // by 80 the side is 120; a picture that comes as 120 by 160 is drawn from y 40, 80 high. Null
    // means there is no picture to draw now, and the name's initial takes its place.
    const QImage* image = model_->picture(row, std::max(box.width(), box.height()));
    QPainterPath clip;
    clip.addRoundedRect(box, 8, 8);
    p->save();
    p->setClipPath(clip);
    if (image) {
        // Cover the box: the picture was scaled to cover a square at least as large.
        const QRect source((image->width() - box.width()) / 2, (image->height() - box.height()) / 2, box.width(),
                           box.height());
        p->drawImage(box, *image, source);
    } else {
        const QColor primary = currentTheme().scheme.primary;
        p->fillRect(box, tinted ? withOpacity(primary, 0.12) : c.border);
        QFont f = p->font();
        f.setBold(true);
        f.setPixelSize(std::max(10, box.height() / 3));
        p->setFont(f);
        p->setPen(primary);
        p->drawText(box, Qt::AlignCenter, initial(product.name));
    }
    p->restore();
}

void ProductTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    // Rows are read from the model directly, so an index beyond its present count must stop here,
    // before productAt.
    if (row < 0 || row >= model_->rowCount()) return;
    const ListedProduct& tp = model_->productAt(row);
    const ListedProduct& product = tp;
    const AppColors& c = appColors();
    const auto& scheme = currentTheme().scheme;
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const Qt::Alignment start = Qt::AlignLeading | Qt::AlignVCenter;
    const Qt::Alignment end = Qt::AlignTrailing | Qt::AlignVCenter;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Leading and trailing alignment follow this direction when text is drawn. Rectangles do not,
    // which is why the picture, name and price boxes below are mirrored by hand for right to left.
    p->setLayoutDirection(option.direction);
    QFont base = option.font;
    if (touch_) base = scaledFont(base, 1.15);
    p->setFont(base);

    bool danger = false;
    const QString stock = stockLine(product, &danger);
    const QString price = moneyInText(product.price);  // keeps "150 DA" in order inside Arabic

    if (style_ == TileStyle::List) {
        const QRect r = option.rect.adjusted(0, 0, 0, -1);
        if (hovered || focused) p->fillRect(r, withOpacity(scheme.primary, focused ? 0.12 : 0.06));
        p->setPen(c.border);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        const int side = touch_ ? 52 : 42;
        const bool rtl = option.direction == Qt::RightToLeft;
        QRect pic(0, 0, side, side);
        pic.moveCenter(QPoint(rtl ? r.right() - 8 - side / 2 : r.left() + 8 + side / 2, r.center().y()));
        if (tp.hasImage) {
            paintPicture(p, pic, row, product, true);
        } else {
            p->setPen(Qt::NoPen);
            p->setBrush(withOpacity(scheme.primary, 0.12));
            p->drawEllipse(pic);
            p->setPen(scheme.primary);
            p->drawText(pic, Qt::AlignCenter, initial(product.name));
        }
        QFont bold = base;
        bold.setBold(true);
        // Measured in the bold font the price is drawn with, plus 16 for margins. This width is
        // taken off the text box, so name and price do not meet: a price 50 wide reserves 66.
        const int priceWidth = QFontMetrics(bold).horizontalAdvance(price) + 16;
        // The picture's side plus 24 is 8 of outer margin, the picture, and 16 before the text.
        QRect text = r.adjusted(side + 24, 4, -priceWidth, -4);
        if (rtl) text = r.adjusted(priceWidth, 4, -(side + 24), -4);
        QRect priceBox = rtl ? QRect(r.left() + 8, r.top(), priceWidth, r.height())
                             : QRect(r.right() - priceWidth, r.top(), priceWidth - 8, r.height());
        p->setFont(bold);
        p->setPen(scheme.onSurface);
        p->drawText(priceBox, end, price);
        p->setFont(base);
        // The name sits at the bottom of the upper half and the details at the top of the lower
        // half, so the two lines stay together around the middle at either row height.
        drawName(p, QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeading | Qt::AlignBottom,
                 product.name);
        QStringList detail;
        if (product.barcode && !product.barcode->isEmpty()) detail << *product.barcode;
        if (!stock.isEmpty()) detail << stock;
        const QFont small = scaledFont(base, 0.85);
        p->setFont(small);
        // Barcode and stock are one string, so a low stock colours the barcode too.
        p->setPen(danger && !stock.isEmpty() ? c.danger : scheme.onSurfaceVariant);
        p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeading | Qt::AlignTop,
                    detail.join(QStringLiteral(" · ")));
        p->restore();
        return;
    }

    // The cell includes the gap at its right and bottom edge; taking it off here leaves the
    // visible tile.
    const QRect tile = option.rect.adjusted(0, 0, -kTileGap, -kTileGap);
    const bool tinted = style_ == TileStyle::Buttons;
    p->setPen(focused ? QPen(scheme.primary, 2) : QPen(c.border, 1));
    p->setBrush(tinted ? withOpacity(scheme.primary, hovered ? 0.2 : 0.12) : (hovered ? withOpacity(scheme.primary, 0.05) : c.card));
    p->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const QRect in = tile.adjusted(10, 8, -10, -8);
    QFont bold = base;
    bold.setBold(true);
    const QFontMetrics fm(base);
    const int line = fm.lineSpacing();

    switch (style_) {
    case TileStyle::Compact: {
        p->setPen(scheme.onSurface);
        const QRect nameBox = in.adjusted(0, 0, 0, -line);
        // The last line of the tile is kept for the price. With a line spacing of 18, a name box
        // 45 high takes two lines and one 30 high takes one; a box lower than a line still gets
        // one.
        drawName(p, nameBox, Qt::AlignLeading | Qt::AlignTop, product.name, linesIn(nameBox, line));
        p->setFont(bold);
        p->drawText(in, Qt::AlignLeading | Qt::AlignBottom, price);
        break;
    }
    case TileStyle::Buttons: {
        QFont big = bold;
        if (touch_) big = scaledFont(big, 1.1);
        p->setFont(big);
        p->setPen(scheme.onSurface);
        const QRect nameBox = in.adjusted(0, 0, 0, -line);
        // Lines are counted with the larger bold font the name is drawn in, while the space kept
        // below is one line of the base font, which the price uses.
        drawName(p, nameBox, Qt::AlignCenter, product.name, linesIn(nameBox, QFontMetrics(big).lineSpacing()));
        p->setFont(base);
        p->drawText(in, Qt::AlignHCenter | Qt::AlignBottom, price);
        break;
    }
    case TileStyle::Photos: {
        // What is left after two text lines and 20 of spacing. With a tile 180 high and lines of
        // 16 the picture gets 128, the name starts at 133, and the row shared by price and stock
        // runs from 150 to 165.
        const QRect pic(tile.left(), tile.top(), tile.width(), tile.height() - 2 * line - 20);
        paintPicture(p, pic.adjusted(1, 1, -1, 0), row, product, true);
        p->setPen(scheme.onSurface);
        const QRect nameBox(in.left(), pic.bottom() + 6, in.width(), line);
        drawName(p, nameBox, start, product.name);
        const QRect rowBox(in.left(), nameBox.bottom() + 2, in.width(), line);
        p->setFont(bold);
        p->drawText(rowBox, start, price);
        p->setFont(base);
        p->setPen(danger ? c.danger : scheme.onSurfaceVariant);
        if (!stock.isEmpty()) p->drawText(rowBox, end, stock);
        break;
    }
    // List has already returned above, so only Cards is drawn here.
    case TileStyle::List:
    case TileStyle::Cards: {
        const int side = touch_ ? 56 : 40;
        QRect nameBox = in.adjusted(0, 0, 0, -2 * line);
        if (tp.hasImage) {
            const bool rtl = option.direction == Qt::RightToLeft;
            // QRect::right() is the last pixel inside, hence the + 1: with the right edge at 109
            // and a side of 40 the picture covers 70 to 109.
            const QRect pic(rtl ? in.right() - side + 1 : in.left(), in.top(), side, side);
            paintPicture(p, pic, row, product, false);
            nameBox = rtl ? nameBox.adjusted(0, 0, -(side + 8), 0) : nameBox.adjusted(side + 8, 0, 0, 0);
        }
        p->setPen(scheme.onSurface);
        drawName(p, nameBox, Qt::AlignLeading | Qt::AlignTop, product.name, linesIn(nameBox, line));
        p->setFont(bold);
        // The price keeps the second line from the bottom even when there is no stock line, so
        // prices stay level across a row of cards.
        p->drawText(QRect(in.left(), in.bottom() - 2 * line, in.width(), line), start, price);
        p->setFont(base);
        if (!stock.isEmpty()) {
            p->setPen(danger ? c.danger : scheme.onSurfaceVariant);
            p->drawText(QRect(in.left(), in.bottom() - line, in.width(), line), start, stock);
        }
        break;
    }
    }
    p->restore();
}

ProductArea::ProductArea(TillProductModel* model, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new ProductTileDelegate(model, this)) {
    setModel(model);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // Set explicitly so that it outlasts setViewMode, which would otherwise make tiles in IconMode
    // movable by dragging.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_Hover);
    setTileStyle(TileStyle::Cards, false);
}

// The delegate must know the new style before relayout, which has the items measured again.
// Spacing stays 0 in the grid because each cell already carries its gap.
void ProductArea::setTileStyle(TileStyle style, bool touch) {
    style_ = style;
    touch_ = touch;
    delegate_->setStyle(style, touch);
    if (style == TileStyle::List) {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setSpacing(0);
    } else {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setSpacing(0);
    }
    relayout();
}

void ProductArea::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

// An invalid index, or a row the model no longer has, emits nothing.
void ProductArea::choose(const QModelIndex& index) {
    if (index.isValid() && index.row() < model_->rowCount()) emit productChosen(model_->productAt(index.row()).id);
}

// Each tap adds one: a cashier taps a tile three times for three, as fast as he likes.
void ProductArea::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    taps_.pressed(event);
}

// Qt sends the second press of a quick pair as a double click in place of a press. Without
// counting it as one, the second of two fast taps would be lost.
void ProductArea::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    taps_.pressed(event);
}

void ProductArea::mouseMoveEvent(QMouseEvent* event) {
    taps_.moved(event);
    QListView::mouseMoveEvent(event);
}

void ProductArea::mouseReleaseEvent(QMouseEvent* event) {
    // The tap is settled before the view handles the release and announced after it, so whatever a
    // slot does to the list comes once the view is done with the event.
    const QModelIndex tapped = taps_.released(event);
    QListView::mouseReleaseEvent(event);
    choose(tapped);
}

// Enter with the search field empty does nothing on the till, also on the tile tapped last: a
// cashier presses Enter to go on, and a held key reaches here as new presses when the window system
// misses its repeats. (Enter with a code in the search field never gets here: the till's key filter
// takes it for the code.)
void ProductArea::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is ignored. Enter with Ctrl, Shift or
    // Alt still goes to the view.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// The width QListView lays a wrapping grid out in: the viewport as if the vertical scroll bar were
// shown, so that its appearing never re-wraps the tiles.
int ProductArea::gridWidth() const {
    // This size leaves out a scroll bar shown as needed, so its width is taken off below, unless
    // the style lays the bar over the contents. A width of 800 with a bar of 16 gives 784, whether
    // the bar shows or not.
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
        !style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, verticalScrollBar())) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this)) {
            QStyleOption option;
            option.initFrom(this);
            width -= 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        }
    }
    return std::max(1, width);
}

void ProductArea::relayout() {
    const TileMetrics m = tileMetrics(style_, touch_);
    if (style_ == TileStyle::List) {
        columns_ = 1;
        // An invalid size turns the grid off, and rows take their height from the delegate's
        // sizeHint.
        setGridSize(QSize());
    } else {
        // The tiles share the width equally, 10 pixels between them both ways: each grid cell
        // carries its tile and the gap after it. The view starts a new row once a cell would
        // reach the last pixel of the width, so a row's cells keep short of it (one pixel more
        // and a column is lost, leaving a band empty).
        const int width = gridWidth();
        columns_ = tileColumns(width, m.maxWidth);
        // For a width of 800 and 4 columns the cell is 799 / 4 = 199, and the row ends at 796.
        // Cells of 200 would fill all 800 and push the fourth tile to the next row. The division
        // needs at least one column.
        const int cell = std::max(1, (width - 1) / columns_);
        delegate_->setCell(QSize(cell, m.height + kTileGap));
        setGridSize(QSize(cell, m.height + kTileGap));
    }
    // Needed even when the grid size is unchanged: in List style a switch of touch mode alters
    // only the height the delegate reports.
    doItemsLayout();
}

}  // namespace vantrel
