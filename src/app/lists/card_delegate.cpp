/*
 * Paints a list row from the ListCard that the callback gives for its row number, asked for afresh
 * at each paint. The width is shared out from the end: first the editor's field, then the figures
 * or pill, and the title takes what is left after the icon. Positions are worked out left to right
 * and mirrored just before drawing. The painted field and the real editor both take their place
 * from fieldRect, so one covers the other exactly.
 */
#include "app/lists/card_delegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/lists/row_paint.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/scaled_font.h"

namespace vantrel {

namespace {

constexpr int kPadding = 12;
constexpr int kGap = 8;  // between cards
constexpr int kIcon = 24;
constexpr int kFieldHeight = 36;

QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont lineFont(const QFont& base) { return scaledFont(base, 0.9); }

QFont figureFont(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::Bold);
    return f;
}

// Money is measured in the equal digit cells it is painted with, as a plain advance could differ.
// Rounding up and the extra pixel keep the last glyph inside the box; 0 for empty text lets the
// caller skip the block.
int textWidth(const QFont& font, const QString& text, bool money) {
    if (text.isEmpty()) return 0;
    return money ? static_cast<int>(std::ceil(MoneyText::tabularWidth(font, text)))
                 : QFontMetrics(font).horizontalAdvance(text) + 1;
}

// The caller's box is as wide as the measured text, so in a mirrored row it is the box, not the
// alignment, that moves the text to the other side.
void paintLtr(QPainter* p, const QRect& box, const QString& text, bool money) {
    if (money) {
        MoneyText::paintTabular(p, box, Qt::AlignRight | Qt::AlignVCenter, text);
        return;
    }
    // Quantities and dates read left to right in every language, set against the row's end.
    p->save();
    p->setLayoutDirection(Qt::LeftToRight);
    p->drawText(box, Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter, text);
    p->restore();
}

}  // namespace

ListCardDelegate::ListCardDelegate(CardOf cardOf, Look look, QObject* parent)
    : QStyledItemDelegate(parent), cardOf_(std::move(cardOf)), look_(look) {}

// The height depends on the font and the look, not on the card, so all rows of a list are equally
// tall and a row does not jump when its content changes. With a title of 20 and a line of 18 the
// content is 20 + 4 + 18 = 42, above the field's 36, which makes 74 for a card with its gap and 66
// for a plain row.
int ListCardDelegate::rowHeight(const QFont& font) const {
    const int title = std::max(QFontMetrics(titleFont(font)).height(), QFontMetrics(figureFont(font)).height());
    const int line = std::max(QFontMetrics(lineFont(font)).height(), Pill::sizeFor(QStringLiteral("X"), font).height());
    const int content = std::max(title + 4 + line, kFieldHeight);
    return kPadding + content + kPadding + (look_ == Look::Card ? kGap : 0);
}

QSize ListCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight(option.font)};
}

QRect ListCardDelegate::fieldRect(const QStyleOptionViewItem& option, int fieldWidth) const {
    const QRect box = option.rect.adjusted(0, 0, 0, look_ == Look::Card ? -kGap : 0);
    const QRect in = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // QRect::right() is the last pixel inside, hence the + 1: with in.right() at 387 and a width
    // of 100 the field covers 288 to 387.
    const QRect logical(in.right() - fieldWidth + 1, in.top() + (in.height() - kFieldHeight) / 2, fieldWidth,
                        kFieldHeight);
    return QStyle::visualRect(option.direction, in, logical);
}

// The base class would lay the editor over the item's text; here it has to cover the painted
// field, so the card is asked for its width again.
void ListCardDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    const ListCard c = cardOf_(index.row());
    editor->setGeometry(fieldRect(option, c.fieldWidth));
}

void ListCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid()) return;
    const ListCard c = cardOf_(index.row());
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    const QRect box = option.rect.adjusted(0, 0, 0, look_ == Look::Card ? -kGap : 0);
    if (look_ == Look::Card) {
        p->setPen(QPen(colors.border, 1));
        p->setBrush(hovered ? withOpacity(scheme.primary, 0.05) : colors.card);
        // A one-pixel pen is centred on the outline, so the half-pixel inset keeps the whole
        // stroke inside the box and on full pixels.
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    } else {
        if (hovered) p->fillRect(box, withOpacity(scheme.primary, 0.05));
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        // The last row has no line beneath it; without a view the row count is unknown and the
        // line is drawn.
        if (!view || index.row() + 1 < view->model()->rowCount()) {
            p->setPen(colors.border);
            p->drawLine(box.bottomLeft(), box.bottomRight());
        }
    }

    // Laid out from the left, then mirrored for a right-to-left view.
    const QRect in = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    auto visual = [&](const QRect& r) { return QStyle::visualRect(dir, in, r); };
    // The last free pixel before mirroring. Each block placed at the end moves it left by its own
    // width and a gap of 12, so the order of the blocks below is their order on screen.
    int end = in.right();

    if (c.fieldWidth > 0) {
        const QRect field = fieldRect(option, c.fieldWidth);
        p->setPen(QPen(colors.border, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p->setFont(option.font);
        p->setPen(c.fieldText.isEmpty() ? scheme.onSurfaceVariant : scheme.onSurface);
        p->save();
        p->setLayoutDirection(Qt::LeftToRight);
        p->drawText(field, Qt::AlignCenter, c.fieldText.isEmpty() ? c.fieldHint : c.fieldText);
        p->restore();
        // From 387, a field of 100 leaves 275: pixels 276 to 287 stay empty between the field and
        // the figures.
        end -= c.fieldWidth + 12;
    }

    // The names stand for places, not weights: `figure` is the font of the upper end line and
    // `small` that of the lower one, and bottomIsFigure swaps which of them is bold.
    const QFont figure = c.bottomIsFigure ? lineFont(option.font) : figureFont(option.font);
    const QFont small = c.bottomIsFigure ? figureFont(option.font) : lineFont(option.font);
    const QSize pill = c.pill ? Pill::sizeFor(*c.pill, option.font) : QSize();
    const int topWidth = textWidth(figure, c.endTop, c.endTopIsMoney);
    const int bottomWidth = c.pill ? pill.width() : textWidth(small, c.endBottom, c.endBottomIsMoney);
    // The wider of the two lines sets the room taken, so the title keeps clear of both.
    const int endWidth = std::max(topWidth, bottomWidth);
    const bool hasBottom = c.pill || !c.endBottom.isEmpty();
    if (endWidth > 0) {
        const int topHeight = QFontMetrics(figure).height();
        const int bottomHeight = c.pill ? pill.height() : QFontMetrics(small).height();
        // The block is centred by the lines it really has: heights of 20 and 18 give 42, an upper
        // line alone 20, a pill alone just the pill's height.
        const int total = c.endTop.isEmpty() ? bottomHeight : topHeight + (hasBottom ? 4 + bottomHeight : 0);
        int y = in.top() + (in.height() - total) / 2;
        if (!c.endTop.isEmpty()) {
            p->setFont(figure);
            p->setPen(c.endTopColor.isValid() ? c.endTopColor
                                              : (c.bottomIsFigure ? scheme.onSurfaceVariant : scheme.onSurface));
            paintLtr(p, visual(QRect(end - topWidth + 1, y, topWidth, topHeight)), c.endTop, c.endTopIsMoney);
            y += topHeight + 4;
        }
        // A pill takes the lower line even when endBottom is filled, in keeping with bottomWidth
        // above.
        if (c.pill) {
            Pill::paint(p, visual(QRect(end - pill.width() + 1, y, pill.width(), pill.height())), *c.pill, c.pillColor,
                        option.font);
        } else if (!c.endBottom.isEmpty()) {
            p->setFont(small);
            p->setPen(c.bottomIsFigure ? scheme.onSurface : scheme.onSurfaceVariant);
            paintLtr(p, visual(QRect(end - bottomWidth + 1, y, bottomWidth, QFontMetrics(small).height())), c.endBottom,
                     c.endBottomIsMoney);
        }
        end -= endWidth + 12;
    }

    int start = in.left();
    if (!c.icon.isEmpty()) {
        const QRect iconBox(start, in.top() + (in.height() - kIcon) / 2, kIcon, kIcon);
        const QColor color = c.iconColor.isValid() ? c.iconColor : scheme.onSurfaceVariant;
        // The pixmap is asked for at the device's pixel ratio, so the icon stays sharp on dense
        // screens.
        p->drawPixmap(visual(iconBox), materialIconPixmap(c.icon, kIcon, color, p->device()->devicePixelRatioF()));
        start += kIcon + 12;
    }
    // Field and figures can use up a narrow row, leaving `end` before `start`; the title then gets
    // no width instead of a negative one.
    const int width = std::max(0, end - start + 1);
    const QFont bold = titleFont(option.font);
    const int titleHeight = QFontMetrics(bold).height();
    const int lineHeight = QFontMetrics(small).height();
    const int total = c.subtitle.isEmpty() ? titleHeight : titleHeight + 4 + lineHeight;
    const int top = in.top() + (in.height() - total) / 2;
    p->setFont(bold);
    p->setPen(scheme.onSurface);
    drawName(p, visual(QRect(start, top, width, titleHeight)), Qt::AlignLeading | Qt::AlignVCenter, c.title);
    if (!c.subtitle.isEmpty()) {
        p->setFont(small);
        p->setPen(scheme.onSurfaceVariant);
        drawName(p, visual(QRect(start, top + titleHeight + 4, width, lineHeight)), Qt::AlignLeading | Qt::AlignVCenter,
                 c.subtitle);
    }
    // Balances startRowPaint, so a return placed between the two would leave the painter's state
    // changed for the next row.
    p->restore();
}

}  // namespace vantrel
