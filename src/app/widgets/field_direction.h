#pragma once
// Multi-line text fields read in the view's direction, as one-line fields do: in Arabic a note, a
// problem or a diagnosis starts at the right, whatever script its first word is in and while it is
// still empty (a plain or rich text field alone lays out each paragraph by its first letter and
// aligns it to the left).
//
// One filter on the application covers every QPlainTextEdit and QTextEdit of the program.

class QApplication;
class QWidget;

namespace vantrel {

// Installs the filter on the application once; later calls do nothing.
void installFieldDirection(QApplication& app);

// Lays out the paragraphs of `field` (a QPlainTextEdit or QTextEdit; anything else is left alone)
// in its layout direction.
void followViewDirection(QWidget* field);

}  // namespace vantrel
