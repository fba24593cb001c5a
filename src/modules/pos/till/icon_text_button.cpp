/*
 * Paints a push button in two passes, first the bevel without its label, then icon and shortened
 * text as one centred group, whose rectangles are kept for the accessors.
 */
#include "modules/pos/till/icon_text_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "app/theme/icons.h"
#include "app/widgets/elided_text.h"

namespace vantrel {

namespace {

constexpr int kIconGap = 8;

}  // namespace

IconTextButton::IconTextButton(const QString& icon, const QString& text, QWidget* parent)
    : QPushButton(text, parent), iconName_(icon) {
    setIcon(materialIcon(icon));  // for the size hint; painted below in the text colour
}

void IconTextButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Emptied so that the style draws the bevel alone.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int side = iconSize().height();
    const QString shown = elideName(text(), fontMetrics(), std::max(0, box.width() - side - kIconGap));
    const int textWidth = fontMetrics().horizontalAdvance(shown);
    // In a box 200 wide, a 24 icon and 60 of text make 24 + 8 + 60 = 92, starting 54 in;
    // right-to-left the icon starts at 54 + 92 - 24 = 122.
    const int group = side + (shown.isEmpty() ? 0 : kIconGap + textWidth);
    const int left = box.left() + (box.width() - group) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    iconRect_ = QRect(rtl ? left + group - side : left, box.top() + (box.height() - side) / 2, side, side);
    textRect_ = QRect(rtl ? left : left + side + kIconGap, box.top(), textWidth, box.height());
    const QColor color = palette().color(QPalette::ButtonText);
    p.drawPixmap(iconRect_, materialIconPixmap(iconName_, side, color, devicePixelRatioF()));
    p.setPen(color);
    // AlignAbsolute, because textRect_ is already mirrored.
    p.drawText(textRect_, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace vantrel
