/*
 * Puts settings on a list view the caller passes in and keeps no state of its own. The full set-up
 * runs the shared one first, then adds the two settings that lists may differ in.
 */
#include "app/widgets/row_list.h"

#include <QListView>

namespace vantrel {

void setUpPaintedRows(QListView* view, int roomBelow) {
    view->setMouseTracking(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->viewport()->setAutoFillBackground(false);
    // A room of 72 gives "padding-bottom: 72px"; zero or less leaves the padding out.
    view->setStyleSheet(roomBelow > 0
                            ? QStringLiteral("QListView { border: none; background: transparent; padding-bottom: %1px; }")
                                  .arg(roomBelow)
                            : QStringLiteral("QListView { border: none; background: transparent; }"));
}

void styleRowList(QListView* view, int roomBelow) {
    setUpPaintedRows(view, roomBelow);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
}

}  // namespace vantrel
