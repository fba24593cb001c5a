#include "app/widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vantrel {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : ItemListLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The widest single item at its smallest: what the layout needs at the least, as every other item
// can move down (a widget's own minimum, not the one its size policy would make of its hint).
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items()) size = size.expandedTo(leastSize(item));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const { return minimumSize(); }

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Qt::LayoutDirection dir = direction();
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items()) {
        if (item->isEmpty()) continue;
        QSize size = item->sizeHint();
        size.setWidth(std::min(size.width(), std::max(0, area.width())));
        if (x > area.x() && x + size.width() > area.x() + area.width()) {
            x = area.x();
            y += lineHeight + gap_;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QStyle::visualRect(dir, area, QRect(QPoint(x, y), size)));
        x += size.width() + gap_;
        lineHeight = std::max(lineHeight, size.height());
    }
    const QMargins m = contentsMargins();
    return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace vantrel
