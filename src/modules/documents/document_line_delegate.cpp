/*
 * Paints document lines in three columns, with price and total widths shared by all rows. The
 * first paint measures every row and keeps the widths; later paints reuse them until the model
 * resets or the font changes. Changed amounts must therefore be announced by a model reset. The
 * columns are placed from the end of the row: total, then price, and the label gets what is left.
 */
#include "modules/documents/document_line_delegate.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/theme/apply_theme.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "modules/documents/document_lines_model.h"

namespace vantrel {

namespace {

constexpr int kLinePadding = 8;
constexpr int kGap = 16;

QFont boldOf(QFont f) {
    f.setBold(true);
    return f;
}

}  // namespace

DocumentLineDelegate::DocumentLineDelegate(DocumentLinesModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {
    // A new set of lines may hold wider amounts.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { priceWidth_ = totalWidth_ = -1; });
}

// Measured in bold because the total is drawn in bold, and the other two texts share its row.
int DocumentLineDelegate::rowHeight(const QFont& font) { return kLinePadding * 2 + QFontMetrics(boldOf(font)).height(); }

QSize DocumentLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight(option.font)};
}

void DocumentLineDelegate::measure(const QFont& font) const {
    // A width of -1 means not measured yet; 0 is a real result, as for a model without rows.
    if (priceWidth_ >= 0 && font == measuredFont_) return;
    measuredFont_ = font;
    priceWidth_ = totalWidth_ = 0;
    const QFont bold = boldOf(font);
    for (int r = 0; r < model_->rowCount(); ++r) {
        const DocumentLinesModel::Row row = model_->rowAt(r);
        // Each column is measured in the font paint uses for it, regular for the price and bold
        // for the total, and rounded up so a fraction of a pixel is not cut off.
        priceWidth_ =
            std::max(priceWidth_, static_cast<int>(std::ceil(MoneyText::tabularWidth(font, row.qtyAndPrice))));
        totalWidth_ = std::max(totalWidth_, static_cast<int>(std::ceil(MoneyText::tabularWidth(bold, row.total))));
    }
}

void DocumentLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int r = index.row();
    if (r < 0 || r >= model_->rowCount()) return;
    measure(option.font);
    const DocumentLinesModel::Row row = model_->rowAt(r);
    const auto& scheme = currentTheme().scheme;
    const Qt::LayoutDirection dir = option.direction;
    p->save();
    p->setLayoutDirection(dir);
    // The border separates two rows, so the last row has none.
    if (r + 1 < model_->rowCount()) {
        p->setPen(appColors().border);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    // Laid out from the left, then mirrored for a right-to-left view.
    const QRect in = option.rect.adjusted(0, kLinePadding, 0, -kLinePadding);
    auto visual = [&](const QRect& box) { return QStyle::visualRect(dir, in, box); };

    const QRect totalBox(in.right() - totalWidth_ + 1, in.top(), totalWidth_, in.height());
    const QRect priceBox(totalBox.left() - kGap - priceWidth_, in.top(), priceWidth_, in.height());
    // With a row 400 wide from 0, a total of 80 and a price of 120, the total starts at 320, the
    // price at 320 - 16 - 120 = 184, and the label gets 184 - 16 = 168. When the amounts leave no
    // room the label's width is 0, not negative.
    const QRect labelBox(in.left(), in.top(), std::max(0, priceBox.left() - kGap - in.left()), in.height());

    // Amounts read left to right in every language, against the end of their column.
    const Qt::Alignment end = (dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    p->setPen(scheme.onSurface);
    p->setFont(boldOf(option.font));
    MoneyText::paintTabular(p, visual(totalBox), end, row.total);
    p->setFont(option.font);
    MoneyText::paintTabular(p, visual(priceBox), end, row.qtyAndPrice);
    drawName(p, visual(labelBox), Qt::AlignLeading | Qt::AlignVCenter, row.label);
    p->restore();
}

}  // namespace vantrel
