#pragma once
// Some letters reach past the line a font declares. The view's Latin font gives its lines the
// height of Latin letters, and the Arabic letters drawn from the fallback font reach well below it:
// the dots under a last "ي" or the tail of a "ق" go past the line's descent, and a label exactly one
// line tall cuts them ("الشريطي" reads "الشريطى"). Such a label is given the room its letters take.

class QApplication;
class QLabel;
class QPlainTextEdit;

namespace vantrel {

// Pads `label` above and below by what its text's letters reach past the font's line; call it
// after its text and font are set. Labels of rich text or a picture are left as they are; margins
// larger than the room are kept.
void makeRoomForInk(QLabel* label);

// Installs, once, a filter on the application that gives every plain-text label, check box, radio
// button and field of the program the room of its letters: when it is polished, when its font changes, and when its text changes (its
// parent is then asked to lay it out again). Later calls do nothing.
void installInkRoom(QApplication& app);

// Makes `edit` exactly as tall as `lines` whole lines of text in its font, Arabic letters included
// (a line holding them is taller than the font's own line spacing, as they come from another
// font), with its frame, padding and document margins: it neither scrolls nor clips a line while it
// holds no more than `lines`. Kept so when its font or style changes.
void fitToLines(QPlainTextEdit* edit, int lines);

}  // namespace vantrel
