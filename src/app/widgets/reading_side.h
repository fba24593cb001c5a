#pragma once
// Where a label's text sits in a row: at the start side of the view's language, whatever script
// the text begins with, so that in one list a product or user name in Latin letters lines up
// with the Arabic ones (a QLabel alone follows each text's own first letter).

class QLabel;

namespace vantrel {

// Aligns `label` to the start side of the view's language. Call again after a language change.
void alignToReadingSide(QLabel* label);

}  // namespace vantrel
