#pragma once
// Printing a saved document or a slip: gathering its data, building the PDF (80 mm ticket, A4 page
// or slip), and handing it to the printer that the settings name for receipts or for A4 pages,
// falling back to the system print dialog; saving a document as a PDF file; sharing it.
//
// Everything runs on the UI thread as asynchronous steps. Operations started from a view take it
// as `view` and stop without output when it is gone at one of their checks (after each
// asynchronous step). Other failures end the operation without output: the future fails and one
// line goes to the log (never the PDF), so a screen may say "Printing failed". A refused or failed
// direct print falls back to the print dialog silently.

#include "core/db/db_errors.h"
#include "core/db/tables/documents.h"
#include "core/print/file_dialogs.h"
#include "core/print/print_data.h"
#include "core/print/printing_service.h"
#include "core/print/slip_pdf.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

class DocumentService;

// What printing reads of the open store's shared state; the application frame's AppScope fills it.
struct PrintContext {
    // The current settings; none while they are not loaded yet.
    std::function<std::optional<SettingsMap>()> settings;
    // The interface language code in use: "ar", "fr" or "en".
    std::function<QString()> languageCode;
    std::shared_ptr<DocumentService> documents;
    std::shared_ptr<PrintingService> printing;
    std::shared_ptr<FileDialogs> fileDialogs;
};

// The calling view was closed while an operation was under way.
class ViewClosedException : public StateException {
public:
    ViewClosedException() : StateException(QStringLiteral("closed")) {}
};

// The document's lines (not deleted, by position), its party (a party deleted since still prints),
// the settings (empty while not loaded), the language and the kind's label. Fails with
// ViewClosedException when the view is gone.
QFuture<PrintData> printDataFor(const PrintContext& context, QObject* view, const db::Document& document);

// The 80 mm ticket (`thermal`) to the receipt printer, or the A4 page to the A4 printer, as job
// "<number>". Finishes when the job has been handed over (or the view was gone).
QFuture<void> printDocument(const PrintContext& context, QObject* view, const db::Document& document, bool thermal);

// The ticket or the A4 page through the save-file dialog, suggested as "<number>.pdf". True when
// saved, false when cancelled or the view was gone; fails when the file could not be written.
QFuture<bool> saveDocumentPdf(const PrintContext& context, QObject* view, const db::Document& document, bool thermal);

// The A4 page, whatever the kind, shared as "<number>.pdf".
QFuture<void> shareDocument(const PrintContext& context, QObject* view, const db::Document& document);

// A slip to the receipt printer as job "<reference>". Without `withCompany` it carries no logo,
// company name or telephone.
QFuture<void> printSlip(const PrintContext& context, QObject* view, const SlipContent& slip, bool withCompany = true);

// The PDF to the printer of `receipt_printer` (receipt) or `a4_printer` (otherwise), directly when
// one is set, else, or when that fails, through the print dialog. The receipt printer prints in
// grayscale.
QFuture<void> sendToPrinter(const PrintContext& context, const QString& jobName, const QByteArray& pdf, bool receipt);

// "<number>.pdf" as a safe file name (safeFileName in file_names.h): "FA/2025/7" is "FA-2025-7.pdf".
QString pdfFileName(const QString& number);

}  // namespace vantrel
