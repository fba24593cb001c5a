#pragma once
// The two print fonts (IBM Plex Sans Arabic Regular and Bold, one family for Arabic and Latin),
// registered with Qt's font database once per run. Every PDF builder draws with these two only.

#include <QFont>
#include <QFuture>
#include <QMutex>
#include <QString>

#include <optional>
#include <stdexcept>

namespace vantrel {

struct PdfFonts {
    QFont regular;
    QFont bold;
};

// A print font that cannot be read or is not a font; the message names the file.
class PdfFontException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file names of the two fonts inside the assets folder.
inline constexpr const char* kPrintFontRegular = "fonts/print/IBMPlexSansArabic-Regular.ttf";
inline constexpr const char* kPrintFontBold = "fonts/print/IBMPlexSansArabic-Bold.ttf";

// Reads and registers the pair from an assets folder on the first successful call and keeps it;
// later calls return the kept pair without reading anything. A failure keeps nothing, so the next
// call tries again. Needs a QGuiApplication.
class PdfFontCache {
public:
    PdfFonts get(const QString& assetFolder);
    // How many times the font files were read (each read takes both files).
    int fileReads() const;

private:
    mutable QMutex mutex_;
    std::optional<PdfFonts> fonts_;
    int fileReads_ = 0;
};

// The process-wide pair, read from assetDir() on first use. Throws PdfFontException.
PdfFonts pdfFonts();

// The same as a future: finished at once, with the fonts or with the PdfFontException.
QFuture<PdfFonts> loadPdfFonts();

}  // namespace vantrel
