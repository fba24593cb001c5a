#pragma once
// The printing service of the program, on QtPrintSupport and QtPdf: the printers CUPS (or Windows)
// knows, direct printing, the system print dialog, and sharing through the system's PDF viewer.

#include "core/print/printing_service.h"

#include <QUrl>

#include <functional>

class QWidget;

namespace vantrel {

class QtPrintingService : public PrintingService {
public:
    // `dialogParent` gives the window the print dialog belongs to (none: a window of its own);
    // `openUrl` opens a shared file (the system's handler when not given).
    explicit QtPrintingService(std::function<QWidget*()> dialogParent = {},
                               std::function<bool(const QUrl&)> openUrl = {});

    QFuture<std::vector<PrinterInfo>> printers() override;
    QFuture<bool> printDirect(const PrinterInfo& printer, const QString& jobName, PdfForLayout pdf,
                              PrintColor color) override;
    QFuture<void> printWithDialog(const QString& jobName, PdfForLayout pdf, PrintColor color) override;
    // Writes <fileName> into a new private temporary folder and opens it.
    QFuture<void> share(const QByteArray& pdf, const QString& fileName) override;

private:
    std::function<QWidget*()> dialogParent_;
    std::function<bool(const QUrl&)> openUrl_;
};

}  // namespace vantrel
