/*
 * Stores the items and answers QLayout's index-based calls, while a subclass's arrange does the
 * placing when setGeometry passes the rectangle on.
 */
#include "app/widgets/item_list_layout.h"

#include <QWidget>

namespace vantrel {

// takeAt(0) returns null once the list is empty, which ends the loop. Deleting an item does not
// delete the widget it holds.
ItemListLayout::~ItemListLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ItemListLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ItemListLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void ItemListLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

Qt::LayoutDirection ItemListLayout::direction() const {
    const QWidget* owner = parentWidget();
    return owner != nullptr ? owner->layoutDirection() : Qt::LeftToRight;
}

// A widget's explicit minimum wins over its hint wherever it is larger, taken separately for width
// and height.
QSize ItemListLayout::leastSize(const QLayoutItem* item) {
    const QWidget* w = item->widget();
    return w != nullptr ? w->minimumSizeHint().expandedTo(w->minimumSize()) : item->minimumSize();
}

}  // namespace vantrel
