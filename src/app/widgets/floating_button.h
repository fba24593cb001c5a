#pragma once
// A screen's floating action button: at the bottom end corner (bottom left in Arabic), `margin`
// from the edges, at least 48 high and `minWidth` wide, `padding` wider than its text needs.

class QWidget;

namespace vantrel {

void placeFloatingButton(QWidget* button, const QWidget* screen, int margin, int padding = 16, int minWidth = 120);

}  // namespace vantrel
