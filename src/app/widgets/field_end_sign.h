#pragma once
// A sign that stands inside a line edit after what is typed ("DA", "%"): at the end of the
// surrounding reading direction, right in French and English, left in Arabic, where a figure typed
// left to right sits at the right edge. The text is kept clear of it.

class QLabel;
class QLineEdit;

namespace vantrel {

// Places `sign` (a child of `edit`) `edge` pixels in from the field's end side, centred in its
// height, and keeps `gap` pixels between it and the text; a sign without text takes no room.
void placeAtFieldEnd(QLineEdit* edit, QLabel* sign, bool rightToLeft, int edge, int gap);

}  // namespace vantrel
