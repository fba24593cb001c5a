#pragma once
// Some letters reach past the line a font declares: the dots under a last Arabic "ي" go below its
// descent, and a label exactly one line tall cuts them. Such a label is given the room its letters
// take.

class QLabel;

namespace vantrel {

// Pads `label` above and below by what its text's letters reach past the font's line; call it
// after its text and font are set.
void makeRoomForInk(QLabel* label);

}  // namespace vantrel
