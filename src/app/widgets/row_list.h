#pragma once
// The look and behaviour every painted list shares: rows of one height drawn by a delegate over a
// transparent, frameless view that scrolls by pixel, never sideways, shows the row under the mouse
// and selects nothing. `roomBelow` keeps the last row clear of a floating add button.

class QListView;

namespace vantrel {

void styleRowList(QListView* view, int roomBelow = 0);

}  // namespace vantrel
