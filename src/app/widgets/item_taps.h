#pragma once
// Taps on the items of a list view, each counted once. A tap is a press and a release on the same
// item, the pointer kept within the drag distance between them: a finger or a mouse that travels
// further drags or scrolls and taps nothing. The second press of a quick pair arrives as a
// double-click event, and QAbstractItemView sends no `clicked` for the release that ends it, so a
// list that reacts to `clicked` drops every second tap of a quick series; here that press is a
// press like any other.
//
// The view calls it from its own handlers, after its base class has seen the event:
//   void mousePressEvent(QMouseEvent* e) override { QListView::mousePressEvent(e); taps_.pressed(e); }

#include <QPersistentModelIndex>
#include <QPointF>

class QAbstractItemView;
class QMouseEvent;

namespace vantrel {

class ItemTaps {
public:
    explicit ItemTaps(QAbstractItemView* view) : view_(view) {}

    // From the view's press and double-click handlers: a left press on an item starts a tap.
    void pressed(const QMouseEvent* event);
    // From the view's move handler: a press that travels the drag distance is no tap.
    void moved(const QMouseEvent* event);
    // From the view's release handler: the item tapped, or an invalid index.
    QModelIndex released(const QMouseEvent* event);
    // The press under way is no tap (a long press took it).
    void cancel() { pressed_ = QModelIndex(); }
    // The item pressed while a tap may still come, or an invalid index.
    QModelIndex pressedIndex() const { return pressed_; }

private:
    QAbstractItemView* view_;
    QPersistentModelIndex pressed_;
    QPointF at_;
};

}  // namespace vantrel
