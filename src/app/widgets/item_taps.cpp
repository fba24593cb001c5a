#include "app/widgets/item_taps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>

namespace vantrel {

void ItemTaps::pressed(const QMouseEvent* event) {
    at_ = event->position();
    pressed_ = event->button() == Qt::LeftButton ? view_->indexAt(event->position().toPoint()) : QModelIndex();
}

void ItemTaps::moved(const QMouseEvent* event) {
    if (!pressed_.isValid()) return;
    if ((event->position() - at_).manhattanLength() >= QApplication::startDragDistance()) cancel();
}

QModelIndex ItemTaps::released(const QMouseEvent* event) {
    const QPersistentModelIndex pressed = pressed_;
    cancel();
    if (event->button() != Qt::LeftButton || !pressed.isValid()) return {};
    if ((event->position() - at_).manhattanLength() >= QApplication::startDragDistance()) return {};
    const QModelIndex at = view_->indexAt(event->position().toPoint());
    return at == pressed ? at : QModelIndex();
}

}  // namespace vantrel
