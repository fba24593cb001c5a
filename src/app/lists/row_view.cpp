/*
 * Turns mouse events on a list of painted rows into row, button and long-press signals, and keeps
 * the widget's height in step with its rows when it is meant to fit them. A press records the row
 * and starts the hold timer; movement or release stops it, and the release decides between a
 * button and the row. Model signals and width changes both lead to fit(), which measures the rows
 * again through the delegate's size hints.
 */
#include "app/lists/row_view.h"

#include "app/widgets/row_list.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "app/lists/row_delegate.h"
#include "app/lists/row_model.h"

namespace vantrel {

namespace {
constexpr int kHoldMs = 550;
constexpr int kMoveSlack = 12;
}  // namespace

MoneyRowList::MoneyRowList(bool cards, bool fitsContent, QWidget* parent)
    : QListView(parent), model_(new MoneyRowModel(this)), delegate_(new MoneyRowDelegate(model_, cards, this)),
      fits_(fitsContent), hold_(new QTimer(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setUpPaintedRows(this);
    setSelectionMode(QAbstractItemView::NoSelection);
    hold_->setSingleShot(true);
    hold_->setInterval(kHoldMs);
    connect(hold_, &QTimer::timeout, this, [this] {
        // The model may have been given fewer rows while the button was held down, so the row is
        // checked again before it is reported.
        if (pressedRow_ < 0 || pressedRow_ >= model_->rowCount()) return;
        // Makes the release that follows a long press count as no tap.
        held_ = true;
        emit longPressed(pressedRow_);
    });
    if (fits_) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(model_, &QAbstractItemModel::modelReset, this, &MoneyRowList::fit);
        // setRows emits this when rows change in place, where a subtitle with one more line can
        // alter the height without a reset.
        connect(model_, &QAbstractItemModel::layoutChanged, this, &MoneyRowList::fit);
        connect(model_, &QAbstractItemModel::rowsInserted, this, &MoneyRowList::fit);
        connect(model_, &QAbstractItemModel::rowsRemoved, this, &MoneyRowList::fit);
        fit();
    }
}

int MoneyRowList::contentHeight() const {
    int h = 0;
    for (int r = 0; r < model_->rowCount(); ++r) h += sizeHintForRow(r);
    return h;
}

QSize MoneyRowList::sizeHint() const {
    if (!fits_) return QListView::sizeHint();
    return {QListView::sizeHint().width(), contentHeight()};
}

void MoneyRowList::fit() {
    // Takes no room at all while there is nothing to list.
    setVisible(model_->rowCount() > 0);
    // With no rows the sum is 0.
    setFixedHeight(contentHeight());
    doItemsLayout();
}

QPoint MoneyRowList::actionCenter(int row, int action) const {
    const QModelIndex index = model_->index(row);
    return delegate_->actionRect(visualRect(index), font(), layoutDirection(), row, action).center();
}

void MoneyRowList::mousePressEvent(QMouseEvent* event) {
    held_ = false;
    pressedAt_ = event->position().toPoint();
    const QModelIndex index = indexAt(pressedAt_);
    pressedRow_ = index.isValid() ? index.row() : -1;
    if (pressedRow_ >= 0 && event->button() == Qt::LeftButton) hold_->start();
    QListView::mousePressEvent(event);
}

void MoneyRowList::mouseMoveEvent(QMouseEvent* event) {
    // Distance is horizontal plus vertical: 6 and 6 make 12 and keep the hold running, 7 and 6
    // make 13 and end it.
    if (hold_->isActive() && (event->position().toPoint() - pressedAt_).manhattanLength() > kMoveSlack) hold_->stop();
    QListView::mouseMoveEvent(event);
}

void MoneyRowList::mouseReleaseEvent(QMouseEvent* event) {
    hold_->stop();
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Press and release must meet on the same row: pressing row 2 and letting go on row 3 emits
    // nothing.
    const bool tap = !held_ && event->button() == Qt::LeftButton && index.isValid() && index.row() == pressedRow_;
    QListView::mouseReleaseEvent(event);
    held_ = false;
    if (!tap) return;
    const int row = index.row();
    const int n = static_cast<int>(model_->rowAt(row).actions.size());
    for (int i = 0; i < n; ++i) {
        // Both the row's rectangle and the point are in viewport coordinates, so they compare
        // directly.
        if (delegate_->actionRect(visualRect(index), font(), layoutDirection(), row, i).contains(at)) {
            emit actionClicked(row, i);
            // Ends here so that a tap on a button is not reported as a tap on the row as well.
            return;
        }
    }
    emit rowClicked(row);
}

void MoneyRowList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A row is as tall as its width makes it (an amount goes under a title it would cut), and a
    // list view lays its rows out again on a change of height only.
    const int width = viewport()->width();
    if (width == laidOutWidth_) return;
    // Stored before fit(), whose fixed height can bring on another resize; that one finds the same
    // width and returns, which stops the recursion.
    laidOutWidth_ = width;
    if (fits_) fit();
    else scheduleDelayedItemsLayout();
}

void MoneyRowList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());  // delivered through the viewport
    if (index.isValid()) emit longPressed(index.row());
}

}  // namespace vantrel
