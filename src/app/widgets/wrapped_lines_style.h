#pragma once
// Where the lines of a wrapped right-to-left text stand. Qt draws a wrapped paragraph whose lines
// read from the right one space too far to the left on every line that broke at a space (the
// space is counted once by the line and again by the alignment): the lines stand ragged at their
// start, and a line that fills its room loses its last letter past the left edge ("Milk × 1" reads
// "Milk × I"). Every word-wrapped label (any wrapped text the style draws) is drawn here instead:
// its lines broken where Qt breaks them (so a label's height for its width still holds), each
// placed at its own width.

#include <QProxyStyle>

namespace vantrel {

class WrappedLinesStyle : public QProxyStyle {
public:
    explicit WrappedLinesStyle(QStyle* base);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

// Draws `text` broken into lines at the width of `rect` as QPainter::drawText(rect, flags, text)
// does, each line that reads from the right standing at its own width. Returns false, drawing
// nothing, for what it leaves to Qt: a text that is not wrapped, not right-to-left, not at the
// right side, or holds a tab, mnemonic or length variants.
bool drawWrappedRightToLeft(QPainter* painter, const QRect& rect, int flags, const QString& text);

}  // namespace vantrel
