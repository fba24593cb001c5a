/*
 * Fits names into limited room, cutting them where needed and keeping each readable in its own
 * direction. elideName() makes the cut for one line; nameLines() wraps the text and passes the
 * last line through it. drawName() places those lines in a box, and both the label and the item
 * delegate paint through it. The delegate also caps its size hint to the view's width, except
 * while wholeWidth() measures, which a flag shared between the two signals.
 */
#include "app/widgets/elided_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace vantrel {

namespace {

const QChar kFirstStrongIsolate(0x2068);
const QChar kPopIsolate(0x2069);

}  // namespace

Qt::LayoutDirection textDirectionOf(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// The marks let the name's first strong letter set its direction without disturbing the order of
// the text around it.
QString isolateName(const QString& name) { return kFirstStrongIsolate + name + kPopIsolate; }

QString elideName(const QString& text, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    // A variant ("Chaussures de sécurité — 42") tells apart products of one name: its name is cut,
    // its variant kept whole, as long as a few letters of the name still show beside it.
    // A variant of two ("Rouge — XL") is kept whole too, else its last part alone.
    static const QString join = QStringLiteral(" \u2014 ");
    // Goes from the longest variant to the shortest: "A — B — C" tries to keep " — B — C", then "
    // — C". A separator at position 0 ends the loop, as there is no name before it to cut.
    for (qsizetype at = text.indexOf(join); at > 0; at = text.indexOf(join, at + 1)) {
        const QString variant = text.mid(at);
        // With a width of 200 and a variant 60 wide, the name gets 140; a variant wider than the
        // width gives a negative room and fails the test below.
        const int room = width - fm.horizontalAdvance(variant);
        const QString base = text.left(at);
        if (room >= fm.horizontalAdvance(base.left(3) + QChar(0x2026)))
            return fm.elidedText(base, Qt::ElideRight, room) + variant;
    }
    // ElideRight keeps the logical start and drops the logical end, whichever way the text reads.
    return fm.elidedText(text, Qt::ElideRight, std::max(0, width));
}

QString fitName(const QString& text, const QFontMetrics& fm, int width, Qt::LayoutDirection around) {
    const QString shown = elideName(text, fm, width);
    // Marks are left out only when nothing was cut and the name reads the same way as its
    // surroundings; a cut name gets them even then.
    if (shown == text && textDirectionOf(text) == around) return text;
    return kFirstStrongIsolate + shown + kPopIsolate;
}

QStringList nameLines(const QString& text, const QFont& font, int width, int maxLines) {
    const QFontMetrics fm(font);
    // Text that fits, or a limit of one line or less, needs no line breaking.
    if (maxLines <= 1 || fm.horizontalAdvance(text) <= width) return {elideName(text, fm, width)};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(textDirectionOf(text));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width must be set before the line's start and length are read, as this is what lays
        // the line out.
        line.setLineWidth(width);
        // With maxLines 2, the first line is stored below; at the second, one line is held, so all
        // the remaining text goes into it.
        if (static_cast<int>(lines.size()) == maxLines - 1) {
            // The last line room is given: the rest of the name, cut when it does not fit.
            lines << elideName(text.mid(line.textStart()).trimmed(), fm, width);
            break;
        }
        // Trimming drops the space at which the line was broken, which would otherwise shift
        // aligned text.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void drawName(QPainter* painter, const QRect& box, Qt::Alignment align, const QString& text, int maxLines) {
    const QFontMetrics fm(painter->font());
    const QStringList lines = nameLines(text, painter->font(), box.width(), maxLines);
    // Turns leading and trailing into left and right while the painter still has the caller's
    // direction. AlignAbsolute, when drawing, then keeps the side from being mirrored a second
    // time.
    const Qt::Alignment across = QStyle::visualAlignment(painter->layoutDirection(), align & Qt::AlignHorizontal_Mask);
    // The last line counts without the gap after it: three lines of height 16 and spacing 18 take
    // 16 + 2 * 18 = 52.
    const int height = fm.height() + static_cast<int>(lines.size() - 1) * fm.lineSpacing();
    int y = box.top();
    // QRect::bottom() is the last row inside the box, hence the + 1: a box from 0 with height 40
    // and text 16 high gives 39 + 1 - 16 = 24.
    if (align & Qt::AlignBottom) y = box.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter) y = box.top() + (box.height() - height) / 2;
    painter->save();
    // Each line reads in the name's own direction; the box's side was taken from the layout.
    painter->setLayoutDirection(textDirectionOf(text));
    for (const QString& line : lines) {
        painter->drawText(QRect(box.left(), y, box.width(), fm.height()),
                          static_cast<int>(across | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += fm.lineSpacing();
    }
    painter->restore();
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A name containing markup characters is thus treated as typed, in line with the plain drawing
    // in paintEvent().
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const {
    // The same width that paintEvent() draws into, so the text reported matches the text painted.
    return elideName(text(), fontMetrics(), contentsRect().width() - 2 * margin());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const QMargins m = contentsMargins();
    // Room for three ellipsis characters: a layout may shrink the label this far, while its
    // preferred size still holds the whole name.
    const int least = fontMetrics().horizontalAdvance(QString(3, QChar(0x2026))) + m.left() + m.right() + 2 * margin();
    // A name shorter than that asks only for its own width.
    return {std::min(hint.width(), least), hint.height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    drawName(&p, box, alignment(), text());
}

bool ElidedLabel::event(QEvent* e) {
    // A tooltip set on the label takes the usual way through QLabel; only without one does the
    // full name stand in.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided()) QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

void ElidedNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Taken before the text is cleared, since the style places the text box according to the
    // option's contents.
    const QRect textBox = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QString text = opt.text;
    opt.text.clear();
    // With the text emptied, the style draws the rest of the row: background, selection and icon.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->save();
    painter->setFont(opt.font);
    painter->setLayoutDirection(opt.direction);
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // The side margin Qt's own item drawing leaves, so these names line up with those of ordinary
    // rows.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    drawName(painter, textBox.adjusted(margin, 0, -margin, 0), opt.displayAlignment, text);
    painter->restore();
}

QSize ElidedNameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // While wholeWidth() measures, the cap below must not apply, or the result could never exceed
    // the view.
    if (measuringWhole_) return hint;
    // Capping at the viewport keeps a long name from making the view scroll sideways; a viewport
    // with no width yet leaves the hint alone.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        if (const int room = view->viewport()->width(); room > 0) hint.setWidth(std::min(hint.width(), room));
    return hint;
}

int ElidedNameDelegate::wholeWidth(const QAbstractItemView* view) const {
    // The view measures its rows with the options it paints them with (its font, the style sheet's
    // padding of its items).
    measuringWhole_ = true;
    // The view calls back into sizeHint() for its rows, so this delegate has to be the one set on
    // `view` for the flag to matter.
    const int widest = view->sizeHintForColumn(0);
    // Reset at once, so that ordinary layout gets capped hints again.
    measuringWhole_ = false;
    // The view answers -1 when it has no model; callers get 0 instead.
    return std::max(0, widest);
}

}  // namespace vantrel
