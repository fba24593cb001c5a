#include "app/printing/qt_printing_service.h"

#include "app/printing/pdf_printer.h"
#include "app/widgets/keep_on_screen.h"
#include "core/print/file_dialogs.h"
#include "core/print/file_names.h"
#include "core/storage/storage_fault.h"

#include <QDesktopServices>
#include <QDir>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QPromise>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>

namespace vantrel {

namespace {

// Qt's own print dialog (Linux) offers to print to a file named after the job, in the home folder,
// as is: a job named "15/12/2026" pointed into folders "15" and "12" that do not exist, and the
// print failed. It is offered the job's safe file name in an existing folder instead; the printer
// still gets the whole job name. The Windows and macOS dialogs offer no such name and would print
// into a file set here, so they are left as they are.
void offerFileName([[maybe_unused]] QPrinter& printer, [[maybe_unused]] const QString& jobName) {
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    const QPrinter::OutputFormat format = printer.outputFormat();
    printer.setOutputFileName(suggestedFilePath(safeFileName(jobName, QStringLiteral("pdf"))));
    // A ".pdf" name turns the printer to writing files: the dialog opens on the printer again.
    if (format == QPrinter::NativeFormat) printer.setOutputFormat(QPrinter::NativeFormat);
#endif
}

// A printer that writes a PDF file gets our PDF itself, its text selectable and searchable, rather
// than pictures of its pages; a real printer gets the pages drawn.
bool printOrWritePdf(QPrinter& printer, const QByteArray& pdf, PrintColor color) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        if (!pdf.startsWith("%PDF-")) throw std::runtime_error("the PDF to print cannot be read");
        writeWholeFile(printer.outputFileName(), pdf);
        return true;
    }
    return printPdfPages(printer, pdf, color);
}

}  // namespace

QtPrintingService::QtPrintingService(std::function<QWidget*()> dialogParent, std::function<bool(const QUrl&)> openUrl)
    : dialogParent_(std::move(dialogParent)), openUrl_(std::move(openUrl)) {
    if (!openUrl_) openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QFuture<std::vector<PrinterInfo>> QtPrintingService::printers() {
    std::vector<PrinterInfo> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        out.push_back({info.printerName(), info.description().isEmpty() ? info.printerName() : info.description(),
                       info.isDefault(), info.state() != QPrinter::Error});
    return QtFuture::makeReadyFuture(std::move(out));
}

QFuture<bool> QtPrintingService::printDirect(const PrinterInfo& printer, const QString& jobName, PdfForLayout pdf,
                                             PrintColor color) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.id);
    if (info.isNull()) return QtFuture::makeReadyFuture(false);
    QPrinter qprinter(info, QPrinter::HighResolution);
    qprinter.setDocName(jobName);
    return QtFuture::makeReadyFuture(printPdfPages(qprinter, pdf(qprinter.pageLayout()), color));
}

QFuture<void> QtPrintingService::printWithDialog(const QString& jobName, PdfForLayout pdf, PrintColor color) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    offerFileName(*printer, jobName);
    auto* dialog = new QPrintDialog(printer.get(), dialogParent_ ? dialogParent_() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Its options unfold below it: it moves up rather than hide Print and Cancel under the screen.
    keepOnScreen(dialog);
    // Its buttons' texts are whole in every language, with the program's wider button padding.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->ensurePolished();
        button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
    }
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, printer, pdf, color](int result) {
        try {
            if (result == QDialog::Accepted && !printOrWritePdf(*printer, pdf(printer->pageLayout()), color))
                throw std::runtime_error("the printer did not take the job");
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

QFuture<void> QtPrintingService::share(const QByteArray& pdf, const QString& fileName) {
    // A folder of our own, unique and private, outlives this call: the viewer opens the file later.
    // One whose file could not be written goes.
    const QString pattern = QDir::tempPath() + QStringLiteral("/vantrel-share-XXXXXX");
    errno = 0;
    QTemporaryDir folder(pattern);
    if (!folder.isValid()) {
        const int error = errno;
        throw FileFaultException(pattern, storageFaultOfErrno(error),
                                 QStringLiteral("cannot make a folder to share from in %1: %2")
                                     .arg(QDir::tempPath(), folder.errorString()));
    }
    const QString path = folder.filePath(safeFileName(fileName));
    writeWholeFile(path, pdf);
    folder.setAutoRemove(false);
    if (!openUrl_(QUrl::fromLocalFile(path))) throw SharedFileNotOpened(path);
    return QtFuture::makeReadyFuture();
}

}  // namespace vantrel
