#pragma once
// Taps on the items of a list view, each counted once. A tap is a press and a release on the same
// item, the pointer kept within the drag distance between them: a finger or a mouse that travels
// further drags or scrolls and taps nothing. The second press of a quick pair arrives as a
// double-click event, and QAbstractItemView sends no `clicked` for the release that ends it, so a
// list that reacts to `clicked` drops every second tap of a quick series; here that press is a
// press like any other, as long as the first press of the pair was made on the same item of this
// view. When the first click of a double-click closed a window over the view (a dialog's button, a
// list's row) or opened the view (a table that opens its order), the second press lands on an
// item nobody aimed at, and the window system still calls it the second click of a pair: it taps
// nothing.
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
    // Whether the double-click `event` ends a pair whose first press was made here, on `at`.
    bool firstPressHere(const QMouseEvent* event, const QModelIndex& at) const;

    QAbstractItemView* view_;
    QPersistentModelIndex pressed_;
    QPointF at_;
    // The last single press this view had on an item: the item (and its row, should the model be
    // laid anew in between) and its time on the window system's clock.
    QPersistentModelIndex lastPressed_;
    int lastRow_ = -1;
    quint64 lastPressTime_ = 0;
    bool lastPressOnItem_ = false;
};

}  // namespace vantrel
