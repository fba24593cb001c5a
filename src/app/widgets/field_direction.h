#pragma once
// Multi-line text fields start at the view's side, as one-line fields do: in Arabic a note, a
// problem or a diagnosis stands at the right, whatever script its first word is in and while it is
// still empty (a plain or rich text field alone aligns every paragraph to the left). Each paragraph
// keeps the reading order of its own text: an address typed in Latin letters in an Arabic field
// reads "12 rue Didouche Mourad", not "rue Didouche Mourad 12".
//
// One filter on the application covers every QPlainTextEdit and QTextEdit of the program.

class QApplication;
class QWidget;

namespace vantrel {

// Installs the filter on the application once; later calls do nothing.
void installFieldDirection(QApplication& app);

// Places the paragraphs of `field` (a QPlainTextEdit or QTextEdit; anything else is left alone) at
// the start side of its layout direction, each in its own text's direction.
void followViewDirection(QWidget* field);

}  // namespace vantrel
