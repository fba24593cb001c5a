#pragma once
// The look and behaviour every painted list shares: rows drawn by a delegate over a transparent,
// frameless view that scrolls by pixel, never sideways, and shows the row under the mouse (the
// button under it drawn lit). What differs between such lists (selection, rows of one height or
// not, batching) each sets itself; styleRowList is the usual whole: rows of one height that select
// nothing, and `roomBelow` keeping the last row clear of a floating add button.

class QListView;

namespace vantrel {

void setUpPaintedRows(QListView* view, int roomBelow = 0);
void styleRowList(QListView* view, int roomBelow = 0);

}  // namespace vantrel
