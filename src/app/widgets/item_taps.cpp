/*
 * Turns a view's press, move and release events into at most one tapped index per press. A press
 * records the item and its position, moving too far clears it, and a release compares the item
 * under the pointer with the recorded one. A separate record of the last press outlives the
 * release, so that a following double-click event can be checked against it.
 */
#include "app/widgets/item_taps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace vantrel {

bool ItemTaps::firstPressHere(const QMouseEvent* event, const QModelIndex& at) const {
    if (!lastPressOnItem_ || !at.isValid()) return false;
    // The window system makes a double-click of two presses apart by less than this; a longer gap
    // since this view's last press means the pair's first press went elsewhere.
    const quint64 interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Tested first because the times are unsigned: an earlier timestamp would wrap to a huge
    // difference.
    if (event->timestamp() < lastPressTime_ || event->timestamp() - lastPressTime_ > interval) return false;
    return lastPressed_.isValid() ? at == QModelIndex(lastPressed_) : at.row() == lastRow_;
}

void ItemTaps::pressed(const QMouseEvent* event) {
    at_ = event->position();
    const QModelIndex at = event->button() == Qt::LeftButton ? view_->indexAt(event->position().toPoint()) : QModelIndex();
    // firstPressHere reads the previous press, so this must run before the fields below are
    // overwritten.
    pressed_ = event->type() != QEvent::MouseButtonDblClick || firstPressHere(event, at) ? at : QModelIndex();
    lastPressed_ = pressed_;
    lastRow_ = pressed_.isValid() ? pressed_.row() : -1;
    lastPressTime_ = event->timestamp();
    lastPressOnItem_ = pressed_.isValid();
}

void ItemTaps::moved(const QMouseEvent* event) {
    if (!pressed_.isValid()) return;
    if ((event->position() - at_).manhattanLength() >= QApplication::startDragDistance()) cancel();
}

QModelIndex ItemTaps::released(const QMouseEvent* event) {
    // Copied first, as cancel() clears the member.
    const QPersistentModelIndex pressed = pressed_;
    cancel();
    if (event->button() != Qt::LeftButton || !pressed.isValid()) return {};
    if ((event->position() - at_).manhattanLength() >= QApplication::startDragDistance()) return {};
    const QModelIndex at = view_->indexAt(event->position().toPoint());
    return at == pressed ? at : QModelIndex();
}

}  // namespace vantrel
