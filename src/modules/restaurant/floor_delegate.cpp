/*
 * Draws one card of the restaurant floor in a grid. Each paint asks the model for the row's texts
 * in the current language and the view for the card's rectangle, so the delegate keeps no state
 * beyond those two pointers. The frame comes first, then the icon, name and dot at the top, then
 * the bottom block, stacked upwards from the lower edge. Places are computed left to right and
 * mirrored for a right-to-left interface.
 */
#include "modules/restaurant/floor_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/pill.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/floor_model.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {

constexpr int kPadding = 12;
constexpr int kIcon = 20;
constexpr int kDot = 10;

QFont pointFont(const QFont& base, qreal points, bool bold) {
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

FloorDelegate::FloorDelegate(FloorModel* model, CardGridView* view, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), view_(view) {}

QSize FloorDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return view_->cellSize(); }

// Rows are looked up in `model_`, not in the index's own model, so the view must show that very
// model; a row it no longer has draws nothing.
void FloorDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.row() < 0 || index.row() >= model_->rowCount()) return;
    const FloorCardText c = model_->textOf(index.row(), currentL());
    const AppColors& colors = appColors();
    const QColor accent = c.occupied ? kOccupiedBlue : colors.ok;
    const Qt::LayoutDirection dir = option.direction;
    const QRect box = view_->cardRect(option.rect);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setLayoutDirection(dir);
    const qreal border = c.occupied ? 2.0 : 1.0;
    QPainterPath path;
    // A stroke is centred on its path, so the path is inset by half the border: a 2.0 border moves
    // it in by 1 and stays wholly inside the card.
    path.addRoundedRect(QRectF(box).adjusted(border / 2, border / 2, -border / 2, -border / 2), 16, 16);
    QColor fill = colors.card;
    if (option.state & QStyle::State_MouseOver) fill = fill.darker(104);
    p->fillPath(path, fill);
    p->setPen(QPen(withOpacity(accent, c.occupied ? 0.8 : 0.35), border));
    p->drawPath(path);

    const QRect inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // Mirrors a rectangle inside `inner` when the direction is right to left, else returns it
    // unchanged. With `inner` 200 wide from 0, the 20-wide icon at 0 lands at 180.
    const auto logical = [&](const QRect& r) { return QStyle::visualRect(dir, inner, r); };

    // First row: icon, name, dot.
    const QFont titleFont = pointFont(option.font, 16, true);
    const int rowHeight = std::max(kIcon, QFontMetrics(titleFont).height());
    const QRect iconBox = logical(QRect(inner.left(), inner.top() + (rowHeight - kIcon) / 2, kIcon, kIcon));
    p->drawPixmap(iconBox, materialIconPixmap(c.icon, kIcon, accent, p->device()->devicePixelRatioF()));
    // The dot takes 10 plus a gap of 6 from the name's width, so a long name stops before it.
    const int dotSpace = c.dot ? kDot + 6 : 0;
    const QRect titleBox(inner.left() + kIcon + 8, inner.top(), inner.width() - kIcon - 8 - dotSpace, rowHeight);
    p->setFont(titleFont);
    p->setPen(option.palette.color(QPalette::Text));
    drawName(p, logical(titleBox), Qt::AlignLeft | Qt::AlignVCenter, c.title, 1);
    if (c.dot) {
        const QRect dotBox = logical(QRect(inner.right() - kDot + 1, inner.top() + (rowHeight - kDot) / 2, kDot, kDot));
        p->setPen(Qt::NoPen);
        p->setBrush(colors.warning);
        p->drawEllipse(dotBox);
    }

    // Bottom: total and line, or the pill.
    int bottom = inner.bottom() + 1;
    if (c.pill) {
        const QColor tone = c.pillTone == FloorCardText::PillTone::Ok        ? colors.ok
                            : c.pillTone == FloorCardText::PillTone::Warning ? colors.warning
                                                                             : kOccupiedBlue;
        const QSize size = Pill::sizeFor(*c.pill, option.font);
        const QRect pillBox = logical(QRect(inner.left(), bottom - size.height(), std::min(size.width(), inner.width()),
                                            size.height()));
        Pill::paint(p, pillBox, *c.pill, tone, option.font);
        bottom -= size.height() + 4;
    }
    // An occupied delivery also has a pill, so its line and total stand above it; other occupied
    // cards have none and start at the lower edge.
    if (c.occupied) {
        const QFont lineFont = option.font;
        const int lineHeight = QFontMetrics(lineFont).height();
        p->setFont(lineFont);
        p->setPen(option.palette.color(QPalette::PlaceholderText));
        const QRect lineBox(inner.left(), bottom - lineHeight, inner.width(), lineHeight);
        // The painter carries the card's direction, so AlignLeft here means the right edge in a
        // right-to-left interface.
        p->drawText(logical(lineBox), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(lineFont).elidedText(c.line, Qt::ElideRight, inner.width()));
        bottom -= lineHeight + 2;
        const QFont totalFont = pointFont(option.font, 17, true);
        const int totalHeight = QFontMetrics(totalFont).height();
        p->setFont(totalFont);
        p->setPen(option.palette.color(QPalette::Text));
        // One amount alone on its card, not a column to line up: drawn with the font's own digit
        // widths, so a narrow "1" before the thousands space leaves no double gap ("1 453 DA").
        p->save();
        // The amount is laid out left to right in every language, so the painter's direction no
        // longer picks the edge: it is chosen from `dir` below, and AlignAbsolute keeps it from
        // being mirrored again.
        p->setLayoutDirection(Qt::LeftToRight);
        p->drawText(logical(QRect(inner.left(), bottom - totalHeight, inner.width(), totalHeight)),
                    (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter,
                    c.total);
        p->restore();
    }
    p->restore();
}

}  // namespace vantrel
