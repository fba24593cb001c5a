/*
 * Draws one product as a rounded card with its name at the top and its price at the foot. The
 * product is read straight from the model by row, while the grid view decides the cell size and
 * where the card lies inside its cell. The delegate keeps no state between paints.
 */
#include "modules/restaurant/menu_tile_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/money_text.h"
#include "core/money/money_text.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/menu_model.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

MenuTileDelegate::MenuTileDelegate(MenuModel* model, CardGridView* view, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), view_(view) {}

QSize MenuTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return view_->cellSize(); }

void MenuTileDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.row() < 0 || index.row() >= model_->rowCount()) return;
    const ListedProduct& product = model_->productAt(index.row());
    const AppColors& colors = appColors();
    const Qt::LayoutDirection dir = option.direction;
    const QRect box = view_->cardRect(option.rect);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setLayoutDirection(dir);
    QPainterPath path;
    // Half a pixel inward on each side, so that the one-pixel border, centred on its path, fills
    // whole pixels inside the box.
    path.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor fill = colors.card;
    if (option.state & QStyle::State_MouseOver) fill = fill.darker(104);
    p->fillPath(path, fill);
    p->setPen(QPen(colors.border, 1));
    p->drawPath(path);

    const QRect inner = box.adjusted(10, 10, -10, -10);
    QFont priceFont = option.font;
    priceFont.setBold(true);
    const int priceHeight = QFontMetrics(priceFont).height();
    QFont nameFont = option.font;
    nameFont.setBold(true);
    p->setFont(nameFont);
    p->setPen(option.palette.color(QPalette::Text));
    // The name gets what the price leaves, less a gap of 4: 100 high inside with a price of 20
    // gives the name 76.
    const QRect nameBox(inner.left(), inner.top(), inner.width(), inner.height() - priceHeight - 4);
    drawName(p, nameBox, Qt::AlignLeft | Qt::AlignTop, product.name, 3);
    p->setFont(priceFont);
    p->setPen(kOccupiedBlue);
    // QRect::bottom() is the last row inside, hence the + 1: with rows 10 to 109 and a price
    // height of 20, the price takes rows 90 to 109.
    const QRect priceBox = QStyle::visualRect(dir, inner, QRect(inner.left(), inner.bottom() + 1 - priceHeight,
                                                                inner.width(), priceHeight));
    MoneyText::paintTabular(p, priceBox, (dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, formatMoney(product.price));
    p->restore();
}

}  // namespace vantrel
