#pragma once
// Where a label's text sits in a row: at the start side of the view's language, whatever script
// the text begins with, so that in one list a product or user name in Latin letters lines up
// with the Arabic ones (a QLabel alone follows each text's own first letter).

#include <QString>

class QLabel;

namespace vantrel {

// Aligns `label` to the start side of the view's language. Call again after a language change.
void alignToReadingSide(QLabel* label);

// `text` made of pieces ("TK-2025-0001 · 4 550 DA") laid out in the view's direction: in Arabic a
// right-to-left mark leads a text that would otherwise read from its first Latin letter or digit,
// so that its pieces follow each other from the right. Unchanged when it already reads that way.
QString inViewDirection(const QString& text);

}  // namespace vantrel
