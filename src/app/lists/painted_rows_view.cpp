/*
 * Prepares a list view for a delegate that paints whole rows, turning off the view's own frame and
 * background.
 */
#include "app/lists/painted_rows_view.h"

#include <QListView>

namespace vantrel {

void setUpPaintedRows(QListView* view) {
    // Without tracking, mouse moves arrive only while a button is held.
    view->setMouseTracking(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
}

}  // namespace vantrel
