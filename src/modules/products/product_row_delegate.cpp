/*
 * Collects the texts and stock state of one product and paints them as a row. Positions are worked
 * out left to right inside the row's box and mirrored just before drawing, so right-to-left
 * languages need no second layout. The pill and button are placed before the name and price,
 * because they decide how much width is left for the text. The button's rectangle comes from a
 * static function, so click handling can test the same place that is painted.
 */
#include "modules/products/product_row_delegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/lists/row_paint.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "app/widgets/scaled_font.h"
#include "core/money/money_text.h"
#include "l10n/pos_texts.h"

namespace vantrel {

namespace {

// The gap is part of the row's height (68 + 6 = 74) and is cut off the bottom of the box when
// painting.
constexpr int kGap = 6;
constexpr int kRowHeight = 68;

QFont nameFont(const QFont& base) {
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

ProductRowDelegate::ProductRowDelegate(ProductListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

// The pill doubles as the sign for the adjust button: paint draws both or neither, so neither
// appears until the stock levels are read. A level equal to the minimum is already low: with a
// minimum of 5, 5 is low and 6 is not.
ProductRowDelegate::Row ProductRowDelegate::row(int r) const {
    const L l = currentL();
    const ListedProduct& p = model_->productAt(r);
    Row out;
    out.name = p.name;
    out.price = formatMoney(p.price);
    if (p.barcode && !p.barcode->isEmpty()) out.barcode = *p.barcode;
    if (p.trackStock && model_->stockKnown()) {
        const int64_t level = model_->stockOf(p.id);
        // The level kept whole, so that a count below 0 reads "-3" in Arabic too.
        out.pill = qtyInText(level) + QLatin1Char(' ') + unitLabel(l, p.unit);
        out.low = level <= p.minStock;
    }
    return out;
}

// QRect::right() is the last pixel inside, hence the + 1. A row at 0,0 of 400 by 74 has a box 68
// high, so the button starts at x = 399 - 12 - 36 + 1 = 352 and y = 16; mirrored, it starts at x =
// 12.
QRect ProductRowDelegate::adjustRect(const QRect& rect, Qt::LayoutDirection dir) {
    const QRect box = rect.adjusted(0, 0, 0, -kGap);
    const QRect logical(box.right() - kPadding - kButton + 1, box.top() + (box.height() - kButton) / 2, kButton, kButton);
    return QStyle::visualRect(dir, box, logical);
}

QSize ProductRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight + kGap};
}

void ProductRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int r = index.row();
    // productAt does not check its row, so an index outside the current list must stop here.
    if (r < 0 || r >= model_->rowCount()) return;
    const Row c = row(r);
    const auto [colors, scheme, dir, hovered] = startRowPaint(p, option);
    const QRect box = option.rect.adjusted(0, 0, 0, -kGap);
    p->setPen(QPen(colors.border, 1));
    p->setBrush(hovered ? withOpacity(scheme.primary, 0.05) : colors.card);
    p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const QRect in = box.adjusted(kPadding, 0, -kPadding, 0);
    auto visual = [&](const QRect& rr) { return QStyle::visualRect(dir, box, rr); };

    // Leading: the picture, or the initial on the accent colour.
    const QRect thumb(in.left(), in.top() + (in.height() - kThumb) / 2, kThumb, kThumb);
    const QRect thumbV = visual(thumb);
    // Null also while the picture is being fetched: the initial stands in until the model's
    // dataChanged repaints the row.
    if (const QImage* image = model_->picture(r, kThumb)) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(thumbV), 10, 10);
        p->setClipPath(clip);
        // Takes the middle of a larger picture without scaling: one of 60 by 44 is read from x =
        // 8, y = 0.
        const QRect src((image->width() - kThumb) / 2, (image->height() - kThumb) / 2, kThumb, kThumb);
        p->drawImage(thumbV, *image, src);
        // Otherwise everything painted after this would be cut to the picture's corner.
        p->setClipping(false);
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(scheme.primary);
        p->drawEllipse(thumbV);
        QFont f = nameFont(option.font);
        f = scaledFont(f, 1.15);
        p->setFont(f);
        p->setPen(scheme.onPrimary);
        p->drawText(thumbV, Qt::AlignCenter, c.name.left(1).toUpper());
    }

    // Trailing: the pill and the adjust button, for tracked products.
    int end = in.right();
    if (c.pill) {
        // Asked for left to right whatever the language, because visual() mirrors it below;
        // passing dir would mirror it twice.
        const QRect buttonL = adjustRect(option.rect, Qt::LeftToRight);
        const QIcon icon = materialIcon(QStringLiteral("tune"), currentTheme().iconColor);
        icon.paint(p, visual(buttonL).adjusted(7, 7, -7, -7));
        const QSize pill = Pill::sizeFor(*c.pill, option.font);
        const QRect pillBox(buttonL.left() - 8 - pill.width(), in.top() + (in.height() - pill.height()) / 2,
                            pill.width(), pill.height());
        Pill::paint(p, visual(pillBox), *c.pill, c.low ? colors.danger : colors.ok, option.font);
        // In a row 400 wide with a pill of 60, the pill starts at 352 - 8 - 60 = 284 and the text
        // must end by 272.
        end = pillBox.left() - 12;
    }

    // The name and the price line.
    const int textLeft = thumb.right() + 1 + 12;
    // The text starts at 68 in a row at x = 0; a very narrow row gives width 0, not a negative
    // one.
    const int textWidth = std::max(0, end - textLeft);
    const QFont bold = nameFont(option.font);
    const QFont small = scaledFont(option.font, 0.9);
    const int nameH = QFontMetrics(bold).height();
    const int lineH = QFontMetrics(small).height() + 2;
    const int top = in.top() + (in.height() - nameH - 4 - lineH) / 2;
    p->setFont(bold);
    p->setPen(scheme.onSurface);
    drawName(p, visual(QRect(textLeft, top, textWidth, nameH)), Qt::AlignLeading | Qt::AlignVCenter, c.name);

    p->setFont(small);
    p->setPen(scheme.onSurfaceVariant);
    // Rounded up so that a fraction of a pixel does not cut the last digit, and held to the text
    // width.
    const int priceW = std::min(textWidth, static_cast<int>(std::ceil(MoneyText::tabularWidth(small, c.price))));
    const QRect priceBox(textLeft, top + nameH + 4, priceW, lineH);
    MoneyText::paintTabular(p, visual(priceBox), Qt::AlignLeft | Qt::AlignVCenter, c.price);
    if (c.barcode) {
        const QString sep = QStringLiteral("  ·  ");
        const int sepW = QFontMetrics(small).horizontalAdvance(sep);
        const QRect sepBox(priceBox.right() + 1, priceBox.top(), sepW, lineH);
        p->drawText(visual(sepBox), Qt::AlignCenter, sep);
        const int codeW = std::max(0, textLeft + textWidth - sepBox.right() - 1);
        const QRect codeBox(sepBox.right() + 1, priceBox.top(), codeW, lineH);
        p->setLayoutDirection(Qt::LeftToRight);  // codes read left to right in every language
        // With the painter set to left to right, the side is chosen by hand: in a mirrored row the
        // code must align right to stay next to the separator.
        p->drawText(visual(codeBox), (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(*c.barcode, Qt::ElideRight, codeW));
    }
    // The font, pen and direction set here must not carry over to the next row drawn with this
    // painter.
    p->restore();
}

}  // namespace vantrel
