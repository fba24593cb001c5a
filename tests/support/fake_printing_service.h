#pragma once
// A printing service that prints nothing and records what it was asked: every direct attempt (and
// whether it was taken), every dialog and every share, with the job name and the PDF bytes.

#include "core/print/printing_service.h"

#include <QPageLayout>
#include <QPageSize>

#include <vector>

namespace vantrel::test {

struct RecordedPrint {
    enum class Way { direct, dialog, share };
    Way way;
    QString printer;   // direct: the printer's id; dialog, share: empty
    QString jobName;   // share: the file name
    QByteArray pdf;    // what the caller gave for the page format (also for a refused attempt)
    PrintColor color = PrintColor::color;
    bool taken = true; // direct: false when the printer refused the job
};

class FakePrintingService : public PrintingService {
public:
    std::vector<PrinterInfo> installed;  // printers() answers these; direct printing takes only them
    bool dialogCancels = false;          // the dialog is closed without printing (no bytes asked)
    bool failDialog = false;             // the dialog itself fails
    std::vector<RecordedPrint> asked;

    // What reached paper or the share sheet (refused attempts and cancelled dialogs left out).
    std::vector<RecordedPrint> printed() const {
        std::vector<RecordedPrint> out;
        for (const RecordedPrint& r : asked)
            if (r.taken) out.push_back(r);
        return out;
    }

    QFuture<std::vector<PrinterInfo>> printers() override { return QtFuture::makeReadyFuture(installed); }

    QFuture<bool> printDirect(const PrinterInfo& printer, const QString& jobName, PdfForLayout pdf,
                              PrintColor color) override {
        bool known = false;
        for (const PrinterInfo& p : installed) known = known || p.id == printer.id;
        asked.push_back({RecordedPrint::Way::direct, printer.id, jobName, pdf(a4Layout()), color, known});
        return QtFuture::makeReadyFuture(known);
    }

    QFuture<void> printWithDialog(const QString& jobName, PdfForLayout pdf, PrintColor color) override {
        if (failDialog) throw std::runtime_error("the print dialog failed");
        asked.push_back({RecordedPrint::Way::dialog, QString(), jobName, dialogCancels ? QByteArray() : pdf(a4Layout()),
                         color, !dialogCancels});
        return QtFuture::makeReadyFuture();
    }

    QFuture<void> share(const QByteArray& pdf, const QString& fileName) override {
        asked.push_back({RecordedPrint::Way::share, QString(), fileName, pdf});
        return QtFuture::makeReadyFuture();
    }

private:
    static QPageLayout a4Layout() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()); }
};

}  // namespace vantrel::test
