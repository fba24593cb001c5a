/*
 * Carries a document or slip from its data to a printer, a file or the share call. Printing,
 * saving and sharing a document all pass through withDocumentPdf, which gathers a PrintData,
 * builds the PDF and gives number and bytes to the operation's own last step; slips and ready-made
 * PDFs go to send by a shorter way. Continuations resume on the UI thread, and those tied to a
 * view check there that it still exists. Exceptions raised in them travel to endQuietlyOrLog,
 * which turns them into a quiet default result or a logged failure.
 */
#include "core/print/printer_dispatch.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/print/a4_pdf.h"
#include "core/print/doc_kind.h"
#include "core/print/file_names.h"
#include "core/print/pdf_fonts.h"
#include "core/print/ticket_pdf.h"
#include "core/services/document_service.h"
#include "l10n/print_texts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace vantrel {

namespace {

Q_LOGGING_CATEGORY(printLog, "vantrel.print")

// Continuations run on the UI thread, whatever thread finished the step before.
QObject* ui() { return QCoreApplication::instance(); }

// The QPointer becomes null when the view is destroyed, so a view that was null from the start
// counts as closed too. Throwing skips the steps still to come.
void checkShown(const QPointer<QObject>& view) {
    if (!view) throw ViewClosedException();
}

// A callback that is not set and settings that are not loaded both give an empty map, so callers
// handle one case only.
SettingsMap currentSettings(const PrintContext& context) {
    if (!context.settings) return {};
    return context.settings().value_or(SettingsMap());
}

// Gives a reference, so the shared_ptr it came from must outlive the use. `what` serves only to
// word the exception.
template <class T>
T& use(const std::shared_ptr<T>& service, const char* what) {
    if (!service) throw StateException(QStringLiteral("no %1 here").arg(QLatin1String(what)));
    return *service;
}

// A view that went away ends the operation quietly; any other failure is logged once (what failed,
// never the bytes) and fails the future.
template <class T>
QFuture<T> endQuietlyOrLog(QFuture<T> future, QString operation) {
    // onFailed runs a handler without parameters while the exception is being handled, so the bare
    // throw below raises it again and the catch clauses can sort it by type.
    return continueOn(ui(), std::move(future)).onFailed([operation]() -> T {
        try {
            // Must stay ahead of the wider handlers, which would log a closed view as a failure.
            throw;
        } catch (const ViewClosedException&) {
            // For a save this is false, the same answer as a cancelled dialog.
            return T();
        } catch (const std::exception& e) {
            qCWarning(printLog).noquote() << operation << "failed:" << e.what();
            throw;
        } catch (...) {
            qCWarning(printLog).noquote() << operation << "failed";
            throw;
        }
    });
}

// Tries the printer named in the settings first and the print dialog second. A key that is absent,
// an empty value and settings not loaded yet all leave the name empty, which opens the dialog at
// once.
QFuture<void> send(const PrintContext& context, const QString& jobName, const QByteArray& pdf, bool receipt) {
    const QString key = receipt ? QStringLiteral("receipt_printer") : QStringLiteral("a4_printer");
    // Read at hand-over, not when the operation began, so a printer chosen while the PDF was being
    // prepared is the one used.
    const std::optional<SettingsMap> settings = context.settings ? context.settings() : std::nullopt;
    const QString name = settings ? settings->value(key) : QString();
    const PrintColor color = receipt ? PrintColor::grayscale : PrintColor::color;
    // Our PDFs carry their own page sizes: the same bytes serve whatever format is picked.
    const PdfForLayout same = [pdf](const QPageLayout&) { return pdf; };
    // The dialog lambda may run after this function has returned, so it holds its own shared_ptr
    // and copies instead of referring to the context.
    std::shared_ptr<PrintingService> printing = context.printing;
    use(printing, "printing service");
    auto dialog = [printing, jobName, same, color] { return printing->printWithDialog(jobName, same, color); };
    if (name.isEmpty()) return dialog();

    QFuture<bool> direct;
    try {
        // The stored value fills both id and name, with isDefault false and available true. The
        // installed printers are not searched first: an unknown one is answered with false and
        // ends in the dialog.
        direct = printing->printDirect({name, name, false, true}, jobName, same, color);
    } catch (...) {
        return dialog();  // a failed attempt falls back like a refusal
    }
    // Taking the QFuture instead of a bool makes this step run after a failed print as well.
    // result() then throws, accepted stays false, and the dialog opens just as it does for a
    // refusal.
    return continueOn(ui(), direct).then([dialog](QFuture<bool> answer) {
        bool accepted = false;
        try {
            accepted = answer.result();
        } catch (...) {
        }
        return accepted ? QtFuture::makeReadyFuture() : dialog();
    });
}

// The thanks line goes to the ticket only, worded in the language that the PrintData carries.
QByteArray documentPdf(const PrintData& data, bool thermal) {
    const PdfFonts fonts = pdfFonts();
    return thermal ? buildTicket(data, fonts, data.l10n(texts::printThanks)) : buildA4(data, fonts);
}

}  // namespace

QString pdfFileName(const QString& number) { return safeFileName(number, QStringLiteral("pdf")); }

// Runs two lookups in turn, the lines and then the party, and checks the view after each. The
// document is captured by copy, since the caller's reference may be gone by the time a step runs.
QFuture<PrintData> printDataFor(const PrintContext& context, QObject* view, const db::Document& document) {
    const QPointer<QObject> shown(view);
    DocumentService& documents = use(context.documents, "document service");
    return continueOn(ui(), documents.linesOf(document.id))
        .then([context, shown, document](std::vector<db::DocumentLine> lines) {
            checkShown(shown);
            // Without a party id, a future that is already finished stands in for the lookup, so
            // both cases go on through the same step below.
            QFuture<std::optional<db::Party>> party =
                document.partyId ? context.documents->database().parties().byId(*document.partyId)
                                 : QtFuture::makeReadyFuture(std::optional<db::Party>());
            return continueOn(ui(), party)
                .then([context, shown, document, lines = std::move(lines)](std::optional<db::Party> party) {
                    // Settings and language are read after the lookups, so a change made meanwhile
                    // shows in the PDF.
                    const SettingsMap settings = currentSettings(context);
                    checkShown(shown);
                    const QString code = context.languageCode ? context.languageCode() : QString();
                    const L l = L::lookup(code);
                    // Stores l.code() and not the requested code, so that page direction and
                    // wording follow the same language table.
                    return PrintData{document, lines, std::move(party), settings, l, l.code(), kindLabel(l, document.kind)};
                })
                .future();
        });
}

namespace {

// The document's ticket or A4 page, then `handOver` of its number and bytes unless the view is gone.
template <class T>
QFuture<T> withDocumentPdf(const PrintContext& context, QObject* view, const db::Document& document, bool thermal,
                           const QString& operation, std::function<QFuture<T>(const QString&, const QByteArray&)> handOver) {
    const QPointer<QObject> shown(view);
    QFuture<T> done = continueOn(ui(), printDataFor(context, view, document)).then([shown, thermal, handOver](PrintData data) {
        const QByteArray pdf = documentPdf(data, thermal);
        // The last check before output: once handOver has started, closing the view no longer
        // stops the operation.
        checkShown(shown);
        return handOver(data.document.number, pdf);
    });
    return endQuietlyOrLog(std::move(done), operation.arg(document.number));
}

}  // namespace

// `thermal` decides two things together, the ticket layout here and the receipt printer with
// grayscale in send.
QFuture<void> printDocument(const PrintContext& context, QObject* view, const db::Document& document, bool thermal) {
    return withDocumentPdf<void>(context, view, document, thermal, QStringLiteral("printing %1"),
                                 [context, thermal](const QString& number, const QByteArray& pdf) {
                                     return send(context, number, pdf, thermal);
                                 });
}

QFuture<bool> saveDocumentPdf(const PrintContext& context, QObject* view, const db::Document& document, bool thermal) {
    return withDocumentPdf<bool>(context, view, document, thermal, QStringLiteral("saving %1"),
                                 [context](const QString& number, const QByteArray& pdf) {
                                     return use(context.fileDialogs, "file dialog").saveFile(pdfFileName(number), pdf);
                                 });
}

QFuture<void> shareDocument(const PrintContext& context, QObject* view, const db::Document& document) {
    // Always the A4 page, whatever the document's kind.
    return withDocumentPdf<void>(context, view, document, false, QStringLiteral("sharing %1"),
                                 [context](const QString& number, const QByteArray& pdf) {
                                     return use(context.printing, "printing service").share(pdf, pdfFileName(number));
                                 });
}

QFuture<void> printSlip(const PrintContext& context, QObject* view, const SlipContent& slip, bool withCompany) {
    const QPointer<QObject> shown(view);
    QFuture<void> done = continueOn(ui(), loadPdfFonts()).then([context, shown, slip, withCompany](PdfFonts fonts) {
        checkShown(shown);
        const QString code = L::lookup(context.languageCode ? context.languageCode() : QString()).code();
        // An empty map only removes the company header from the slip. The printer is still found,
        // because send reads the settings for itself.
        const SettingsMap settings = withCompany ? currentSettings(context) : SettingsMap();
        return send(context, slip.reference, buildSlip(settings, fonts, code, slip), true);
    });
    return endQuietlyOrLog(std::move(done), QStringLiteral("printing slip %1").arg(slip.reference));
}

QFuture<void> sendToPrinter(const PrintContext& context, const QString& jobName, const QByteArray& pdf, bool receipt) {
    // Starting from a finished future puts send inside a continuation, so a missing printing
    // service fails the future and is logged instead of throwing at the caller.
    QFuture<void> done = continueOn(ui(), QtFuture::makeReadyFuture()).then([context, jobName, pdf, receipt] {
        return send(context, jobName, pdf, receipt);
    });
    return endQuietlyOrLog(std::move(done), QStringLiteral("printing %1").arg(jobName));
}

}  // namespace vantrel
