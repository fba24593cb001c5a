#pragma once
// What printing asks of the platform: the installed printers, printing a PDF directly on one of
// them, the system print dialog, and sharing a PDF. The program's implementation is
// QtPrintingService (src/app/printing/), handed out by the platform services; tests use a fake
// that records what was asked.
//
// Every operation runs on the UI thread and answers through a future.

#include <QByteArray>
#include <QFuture>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vantrel {

struct PrinterInfo {
    QString id;    // what the settings store (`receipt_printer`, `a4_printer`); on Windows the name
    QString name;  // for people
    bool isDefault = false;
    bool available = true;

    bool operator==(const PrinterInfo&) const = default;
};

// Gives the PDF for the page format the printer or the user picked. Our PDFs carry their own page
// sizes, so the callers hand back the same bytes whatever the format.
using PdfForLayout = std::function<QByteArray(const QPageLayout&)>;

// How the pages go to paper: receipt printers get grayscale.
enum class PrintColor { color, grayscale };

// share() wrote the file, but nothing on this system opens PDF files: where the file now is, so
// that the user can be told and offered its folder.
class SharedFileNotOpened : public std::runtime_error {
public:
    explicit SharedFileNotOpened(QString filePath)
        : std::runtime_error("nothing here opens PDF files"), path(std::move(filePath)) {}
    QString path;
};

class PrintingService {
public:
    virtual ~PrintingService() = default;

    virtual QFuture<std::vector<PrinterInfo>> printers() = 0;
    // Prints on `printer` without asking; true when the printer took the job, false when it is
    // unknown, switched off or refused it.
    virtual QFuture<bool> printDirect(const PrinterInfo& printer, const QString& jobName, PdfForLayout pdf,
                                      PrintColor color) = 0;
    // The system print dialog; finishes when the dialog is done (printed or cancelled).
    virtual QFuture<void> printWithDialog(const QString& jobName, PdfForLayout pdf, PrintColor color) = 0;
    // Hands the PDF to the system under `fileName`, made a safe file name (file_names.h); fails with
    // SharedFileNotOpened when the file is written but nothing opens it.
    virtual QFuture<void> share(const QByteArray& pdf, const QString& fileName) = 0;
};

}  // namespace vantrel
