#include "app/printing/pdf_printer.h"

#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vantrel {

namespace {

// A page is rendered in horizontal bands of at most this many pixels, so an A4 page at 600 dpi
// never needs its whole image in memory at once.
constexpr qint64 kBandPixels = 8 * 1024 * 1024;

}  // namespace

bool printPdfPages(QPrinter& printer, const QByteArray& pdf, PrintColor color) {
    // QtPdf reads a file synchronously; a device would be read in the background.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/vantrel-print-XXXXXX.pdf"));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        throw std::runtime_error("cannot stage the PDF for printing");
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        throw std::runtime_error("the PDF to print cannot be read");

    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(document.pagePointSize(0), QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const bool gray = color == PrintColor::grayscale;
    printer.setColorMode(gray ? QPrinter::GrayScale : QPrinter::Color);

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const int dpi = std::clamp(printer.resolution(), 72, kMaxPrintDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QSizeF points = document.pagePointSize(page);
        const QSize pixels(int(std::ceil(points.width() * dpi / 72)), int(std::ceil(points.height() * dpi / 72)));
        if (pixels.isEmpty()) continue;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        painter.save();
        // One image pixel is one unit: bands meet on whole units, without seams.
        painter.translate(paper.topLeft());
        painter.scale(paper.width() / pixels.width(), paper.height() / pixels.height());
        const int bandRows = int(std::max<qint64>(1, kBandPixels / pixels.width()));
        for (int top = 0; top < pixels.height(); top += bandRows) {
            const int rows = std::min(bandRows, pixels.height() - top);
            QPdfDocumentRenderOptions options;
            options.setScaledSize(pixels);
            options.setScaledClipRect(QRect(0, top, pixels.width(), rows));
            const QImage band = document.render(page, QSize(pixels.width(), rows), options);
            // The rendered page is transparent where nothing is drawn: lay it on white paper.
            QImage sheet(band.size(), QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter(&sheet).drawImage(0, 0, band);
            painter.drawImage(QPointF(0, top), gray ? sheet.convertToFormat(QImage::Format_Grayscale8) : sheet);
        }
        painter.restore();
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

}  // namespace vantrel
