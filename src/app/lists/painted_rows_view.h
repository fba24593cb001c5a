#pragma once
// A list whose rows a delegate paints whole (words, boxes drawn as buttons): no frame, no edits, no
// sideways scrolling, scrolled by the pixel, and the mouse followed so that the button under it is
// drawn lit. What differs between such lists (selection, batching) each sets itself.

class QListView;

namespace vantrel {

void setUpPaintedRows(QListView* view);

}  // namespace vantrel
