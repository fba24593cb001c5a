/*
 * Paints the model's rows of icon, title, pill, subtitle lines, amount and buttons, and tells
 * where a button stands. The geometry is shared: inner gives the padded content, actionBoxes takes
 * the buttons off its end, and lineOf decides whether the amount fits beside the text or goes
 * below it. sizeHint and paint both follow lineOf, so a row is as tall as what is drawn in it.
 * Rectangles are worked out left to right and mirrored last. The delegate's parent should be the
 * list view, since its viewport gives the width for measuring heights.
 */
#include "app/lists/row_delegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/lists/row_model.h"
#include "app/lists/row_paint.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"

namespace vantrel {

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 10;
constexpr int kRowGap = 8;       // between cards
constexpr int kRowIcon = 22;
constexpr int kLineGap = 3;
constexpr int kButtonGap = 8;

QFont rowTitleFont(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

QFont subFont(const QFont& base) { return scaledFont(base, 0.9); }

QFont amountFont(const QFont& base, bool heavy) {
    QFont f = base;
    f.setWeight(heavy ? QFont::ExtraBold : QFont::Bold);
    return f;
}

QFont buttonFont(const QFont& base) {
    QFont f = scaledFont(base, 0.92);
    f.setWeight(QFont::DemiBold);
    return f;
}

// One line of text at the start of `box` in the direction `dir`, through a text layout of its own:
// QPainter::drawText lays a minus sign inside an isolated amount out at the amount's far end in
// right-to-left text, where the layout keeps it in front.
void drawLine(QPainter* p, const QRect& box, const QString& text, Qt::LayoutDirection dir) {
    QTextLayout layout(text, p->font());
    // Alignments are physical here: the start of the line is the right side in right-to-left text.
    QTextOption option((dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    option.setTextDirection(dir);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        // beginLayout has to be closed on this path too.
        layout.endLayout();
        return;
    }
    // Alignment is measured against this width; without it right-to-left text would not begin at
    // the box's right edge.
    line.setLineWidth(box.width());
    layout.endLayout();
    layout.draw(p, QPointF(box.left(), box.top() + (box.height() - line.height()) / 2));
}

}  // namespace

MoneyRowDelegate::MoneyRowDelegate(MoneyRowModel* model, bool cards, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), cards_(cards) {}

// The gap between cards belongs to the row's height but not to its content: a card row 60 tall has
// a frame of 52 and content of 32.
QRect MoneyRowDelegate::inner(const QRect& rowRect) const {
    const QRect box = cards_ ? rowRect.adjusted(0, 0, 0, -kRowGap) : rowRect;
    return box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
}

// The boxes are not mirrored yet, and `row` must exist in the model. With in.right() at 385 and
// buttons 80 and 60 wide, the last one covers 326 to 385 and the first 238 to 317, with 8 pixels
// between them.
std::vector<QRect> MoneyRowDelegate::actionBoxes(const QRect& in, const QFont& font, int row) const {
    std::vector<QRect> out;
    const QStringList& actions = model_->rowAt(row).actions;
    const QFontMetrics fm(buttonFont(font));
    const int h = fm.height() + 12;
    int right = in.right();
    // The first button stands nearest the amount: lay them out from the end, last first.
    std::vector<QRect> reversed;
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const int w = fm.horizontalAdvance(actions[i]) + 24;
        reversed.emplace_back(right - w + 1, in.center().y() - h / 2, w, h);
        right -= w + kButtonGap;
    }
    // Back in the order of the actions, so that box i belongs to action i.
    out.assign(reversed.rbegin(), reversed.rend());
    return out;
}

// Mirrors within the same content rectangle as paint, so the result matches the button on screen.
// An action out of range gives an empty rectangle, which contains no point; the row itself is not
// checked.
QRect MoneyRowDelegate::actionRect(const QRect& rowRect, const QFont& font, Qt::LayoutDirection direction, int row,
                                   int action) const {
    const QRect in = inner(rowRect);
    const auto boxes = actionBoxes(in, font, row);
    if (action < 0 || action >= static_cast<int>(boxes.size())) return {};
    return QStyle::visualRect(direction, in, boxes[static_cast<size_t>(action)]);
}

// Heights must be measured at the width the row is painted with: at another width lineOf could put
// the amount beside the text here and below it in paint, and the row would be too short. The given
// rectangle serves only when the parent is no item view.
int MoneyRowDelegate::rowWidth(const QRect& given) const {
    // A list view lays its rows out as wide as its viewport, but asks their heights with rectangles
    // of other widths (its own frame, its bounds less a scroll bar's room).
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    return view ? view->viewport()->width() : given.width();
}

// Works from the left and right edges of `in` alone, so its height does not affect the answer.
MoneyRowDelegate::Line MoneyRowDelegate::lineOf(const QRect& in, const QFont& font, int row) const {
    const MoneyRow& r = model_->rowAt(row);
    Line line;
    line.textLeft = in.left() + (r.icon.isEmpty() ? 0 : kRowIcon + 12);
    const auto boxes = actionBoxes(in, font, row);
    // The front box is the leftmost button, so text and amount both end 12 pixels before it.
    const int right = boxes.empty() ? in.right() : boxes.front().left() - 12;
    line.amountRight = right;
    line.textRight = right;
    if (!r.amount) return line;
    line.amountWidth =
        static_cast<int>(std::ceil(MoneyText::tabularWidth(amountFont(font, r.amountHeavy), formatMoney(*r.amount))));
    // The last pixel the text may use beside the amount. With textLeft 48, right 385 and an amount
    // of 90 this is 279, which leaves 232 pixels: a title needing 232 stays beside the amount, one
    // needing 240 sends it below.
    const int beside = right - line.amountWidth - 16;
    const int pillRoom = r.pill.isEmpty() ? 0 : Pill::sizeFor(r.pill, font).width() + 8;
    // The title's 2 spare pixels and the pill's gap of 8 are the same as in paint; smaller numbers
    // here would let a title that was judged to fit be cut.
    int textWidth = QFontMetrics(rowTitleFont(font)).horizontalAdvance(r.title) + 2 + pillRoom;
    const QFontMetrics small(subFont(font));
    if (!r.subtitle.isEmpty())
        for (const QString& sub : r.subtitle.split(QLatin1Char('\n'))) textWidth = std::max(textWidth, small.horizontalAdvance(sub) + 2);
    // A receipt number cut to "TK-2025-00…" names another receipt, a payment method cut to "CC…" none:
    // the title and its lines are shown whole first.
    line.amountBelow = beside - line.textLeft + 1 < textWidth;
    // With the amount below, the text keeps the full width up to the buttons.
    if (!line.amountBelow) line.textRight = beside;
    return line;
}

// Adds up the same parts as blockHeight in paint, and the two must change together. A title of 20,
// two subtitle lines of 17 and an amount of 21 below give 20 + 3 + 34 + 3 + 21 = 81, and with
// padding and the card gap 109.
QSize MoneyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= model_->rowCount()) return {};
    const MoneyRow& r = model_->rowAt(index.row());
    int title = QFontMetrics(rowTitleFont(option.font)).height();
    if (!r.pill.isEmpty()) title = std::max(title, Pill::sizeFor(r.pill, option.font).height());
    int h = title;
    if (!r.subtitle.isEmpty()) {
        const int lines = static_cast<int>(r.subtitle.count(QLatin1Char('\n'))) + 1;
        h += kLineGap + lines * QFontMetrics(subFont(option.font)).height();
    }
    // The rectangle has no height because none is known yet, and lineOf does not need one.
    if (r.amount && lineOf(inner(QRect(0, 0, rowWidth(option.rect), 0)), option.font, index.row()).amountBelow)
        h += kLineGap + QFontMetrics(amountFont(option.font, r.amountHeavy)).height();
    // The same height as in actionBoxes, so a row with little text still holds its buttons.
    if (!r.actions.isEmpty()) h = std::max(h, QFontMetrics(buttonFont(option.font)).height() + 12);
    h = std::max(h, kRowIcon);
    return {option.rect.width(), h + 2 * kPadY + (cards_ ? kRowGap : 0)};
}

void MoneyRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    // An index can outlive its row when the model shrinks; leaving before startRowPaint keeps the
    // painter's state balanced.
    if (row < 0 || row >= model_->rowCount()) return;
    const MoneyRow& r = model_->rowAt(row);
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    if (cards_) {
        const QRect box = option.rect.adjusted(0, 0, 0, -kRowGap);
        p->setPen(QPen(colors.border, 1));
        p->setBrush(hovered ? withOpacity(scheme.primary, 0.05) : colors.card);
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    } else if (row > 0) {
        p->setPen(QPen(colors.border, 1));
        // The line is drawn on top of each row but the first, so neither end of the list has one.
        p->drawLine(option.rect.topLeft() + QPoint(kPadX, 0), option.rect.topRight() - QPoint(kPadX, 0));
    }

    const QRect in = inner(option.rect);
    auto visual = [&](const QRect& b) { return QStyle::visualRect(dir, in, b); };
    const Line line = lineOf(in, option.font, row);
    const int left = line.textLeft;

    if (!r.icon.isEmpty()) {
        const QColor c = r.iconColor.isValid() ? r.iconColor : scheme.onSurfaceVariant;
        const QRect iconBox(in.left(), in.center().y() - kRowIcon / 2, kRowIcon, kRowIcon);
        p->drawPixmap(visual(iconBox), materialIconPixmap(r.icon, kRowIcon, c, p->device()->devicePixelRatioF()));
    }

    // Buttons at the very end.
    const auto boxes = actionBoxes(in, option.font, row);
    const QFont bf = buttonFont(option.font);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QRect b = visual(boxes[i]);
        p->setPen(QPen(colors.border, 1));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(b).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p->setFont(bf);
        p->setPen(scheme.primary);
        p->drawText(b, Qt::AlignCenter, r.actions[static_cast<qsizetype>(i)]);
    }

    const int textWidth = std::max(0, line.textRight - left + 1);
    const QFont bold = rowTitleFont(option.font);
    const QFontMetrics boldMetrics(bold);
    const QFont small = subFont(option.font);
    const QFontMetrics smallMetrics(small);
    const QFont money = amountFont(option.font, r.amountHeavy);
    const int amountHeight = line.amountBelow ? QFontMetrics(money).height() : 0;
    const QSize pill = r.pill.isEmpty() ? QSize() : Pill::sizeFor(r.pill, option.font);
    const int titleHeight = std::max(boldMetrics.height(), pill.height());
    const int subLines = r.subtitle.isEmpty() ? 0 : static_cast<int>(r.subtitle.count(QLatin1Char('\n'))) + 1;
    const int blockHeight = titleHeight + (subLines > 0 ? kLineGap + subLines * smallMetrics.height() : 0) +
                            (line.amountBelow ? kLineGap + amountHeight : 0);
    // A row shorter than its block starts at the top edge instead of reaching above it.
    const int top = in.top() + std::max(0, (in.height() - blockHeight) / 2);

    // The lower box is the last amountHeight pixels of the block: in a block of 81 with an amount
    // of 21 it starts 60 below `top`, just after the title, the subtitle lines and their gaps.
    // Beside the text the box is as tall as the content, and the alignment centres it.
    if (r.amount) {
        // Beside the title, centred on the row; or on a line of its own under the title block.
        const QRect amountBox =
            line.amountBelow ? QRect(line.amountRight - line.amountWidth + 1, top + blockHeight - amountHeight,
                                     line.amountWidth, amountHeight)
                             : QRect(line.amountRight - line.amountWidth + 1, in.top(), line.amountWidth, in.height());
        p->setFont(money);
        p->setPen(r.amountColor.isValid() ? r.amountColor : scheme.onSurface);
        MoneyText::paintTabular(p, visual(amountBox), Qt::AlignRight | Qt::AlignVCenter, formatMoney(*r.amount));
    }

    const int pillRoom = r.pill.isEmpty() ? 0 : pill.width() + 8;
    // The name takes its own width, so the pill follows it directly, but never so much that the
    // pill's room is lost. The inner max keeps the upper bound from falling below 0, as std::clamp
    // needs ordered bounds.
    const int nameWidth = std::clamp(boldMetrics.horizontalAdvance(r.title) + 2, 0, std::max(0, textWidth - pillRoom));
    const QRect nameBox(left, top, nameWidth, titleHeight);
    p->setFont(bold);
    p->setPen(scheme.onSurface);
    drawName(p, visual(nameBox), Qt::AlignLeading | Qt::AlignVCenter, r.title);
    if (!r.pill.isEmpty()) {
        // right() + 1 is the first pixel after the name, and the 8 is the gap already counted in
        // pillRoom.
        const QRect pillBox(nameBox.right() + 1 + 8, top + (titleHeight - pill.height()) / 2, pill.width(),
                            pill.height());
        Pill::paint(p, visual(pillBox), r.pill, r.pillColor, option.font);
    }
    if (subLines > 0) {
        p->setFont(small);
        p->setPen(r.subtitleColor.isValid() ? r.subtitleColor : scheme.onSurfaceVariant);
        int y = top + titleHeight + kLineGap;
        // The split gives exactly subLines pieces, empty ones included, so the lines fill the
        // height reserved for them.
        for (const QString& text : r.subtitle.split(QLatin1Char('\n'))) {
            const QRect lineBox(left, y, textWidth, smallMetrics.height());
            // The text is shortened beforehand because drawLine neither wraps nor clips.
            drawLine(p, visual(lineBox), smallMetrics.elidedText(text, Qt::ElideRight, lineBox.width()), dir);
            y += smallMetrics.height();
        }
    }
    // Ends the painter state begun with startRowPaint, so pens and fonts set here do not reach the
    // next row.
    p->restore();
}

}  // namespace vantrel
