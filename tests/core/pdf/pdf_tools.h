#pragma once
// Reading printed PDFs back with the real outside tools (poppler-utils, zbarimg), as a person
// checking a print would. A missing tool or a tool that fails throws, which fails the test.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace vantrel::test {

// A temporary folder holding PDFs under test.
class PdfFolder {
public:
    PdfFolder();
    // Writes the bytes to <name>.pdf in the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QString path(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// Runs a program to its end; throws std::runtime_error when it cannot start or exits non-zero.
QByteArray runTool(const QString& program, const QStringList& args);

struct PdfInfo {
    QString title;
    QString author;
    QString creator;
    int pages = 0;
    qreal pageWidth = 0;   // points, of the first page
    qreal pageHeight = 0;
};
PdfInfo pdfInfo(const QString& file);

// The text of all pages laid out as printed (pdftotext -layout), with U+00A0 and runs of blanks
// read as one space on each line, empty lines dropped, NFKC applied and U+202A–U+202E removed (so
// shaped Arabic compares with the plain letters).
QStringList pdfLines(const QString& file);
// The same, page by page.
std::vector<QStringList> pdfPageLines(const QString& file);
// A line without its spaces: pdftotext's layout mode joins a page number's "1 / 1" at 8 pt into "1/1".
inline QString withoutSpaces(QString line) { return line.remove(QLatin1Char(' ')); }
QString normalizedText(const QString& text);

struct Word {
    QString text;  // normalised as above
    QRectF box;    // points, top-left origin
    int page = 1;
};
std::vector<Word> pdfWords(const QString& file);
// The first word equal to `text`; throws when there is none.
Word findWord(const std::vector<Word>& words, const QString& text);

struct PdfFont {
    QString name;  // without the subset prefix ("ABCDEF+")
    bool embedded = false;
};
std::vector<PdfFont> fontsInPdf(const QString& file);

// One entry per image drawn (pdfimages -list): width and height in pixels.
std::vector<QSize> pdfImages(const QString& file);

// The codes zbarimg reads from one page rendered at 300 dpi, one per line; with `withSymbology`
// each is written "EAN-13:…", "CODE-128:…" or "QR-Code:…".
QStringList scanCodes(const QString& file, int page = 1, bool withSymbology = false);

// True when `lines` holds each of `expected` in order (each a part of a line at or after the line
// of the previous one).
bool inOrder(const QStringList& lines, const QStringList& expected, QString* missing = nullptr);

}  // namespace vantrel::test
