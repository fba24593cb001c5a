#pragma once
// The text layer of a written PDF: what a search, a copy or a text extractor reads.
//
// Qt 6.4's PDF writer maps each embedded glyph back to text through the font's character map only,
// so the glyphs that shaping picks (Arabic joining forms, the digits an Arabic run takes, ligatures)
// read back as nothing. While text is painted, the layout notes what each glyph it draws stands
// for; once the PDF is written, each font's ToUnicode map is rewritten from those notes and the
// text objects are reshown so that readers rebuild the words (see the .cpp). What is drawn, and
// where, stays as Qt wrote it.

#include <QByteArray>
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

// The text layer rebuilt from the trace of everything painted into `pdf`. The glyphs shown in the
// content are paired with the trace in order; when they do not pair up (a PDF drawn some other way),
// the bytes come back unchanged and a warning is logged. Throws std::runtime_error when the bytes
// are not a PDF.
QByteArray withTextLayer(const QByteArray& pdf, const TextTrace& trace);

}  // namespace vantrel::pdf
