#pragma once
// What each glyph drawn into a PDF stands for, noted by text blocks as they paint; the PDF's text
// layer is written from it (pdf_text_layer.h).

#include <QString>

#include <vector>

class QTextLine;

namespace vantrel::pdf {

// One glyph as drawn, with the text it stands for (empty: a part of a cluster whose text another
// glyph carries, such as the second glyph of a letter drawn in two pieces).
struct DrawnGlyph {
    QString font;  // the face, as "family|style"
    quint32 glyph = 0;
    QString text;
    bool sameCluster = false;  // drawn for the same characters as the glyph before it (a mark on its letter)
};

// The glyphs a painter drew, in the order it drew them.
class TextTrace {
public:
    // Notes a line about to be drawn with QTextLine::draw: its glyphs in the order Qt draws them, each
    // with the characters of its cluster. `text` is the whole text of the line's layout.
    void noteLine(const QTextLine& line, const QString& text);

    const std::vector<DrawnGlyph>& glyphs() const { return glyphs_; }

private:
    std::vector<DrawnGlyph> glyphs_;
};

}  // namespace vantrel::pdf
