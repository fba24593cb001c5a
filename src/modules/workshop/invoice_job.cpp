/*
 * Prepares a repair job's invoice lines and passes them to a document editor. invoiceInEditor
 * takes the replacement editor first, then the scope's opener, and with neither it finishes at
 * once with no document.
 */
#include "modules/workshop/invoice_job.h"

#include "app/scope/app_scope.h"
#include "l10n/workshop_texts.h"

namespace vantrel {

std::vector<DocLine> jobInvoiceLines(const L& l, const db::Job& job, int64_t estimate,
                                     const std::vector<db::JobPart>& parts) {
    std::vector<DocLine> lines;
    // A job with no estimate and no parts still gets one repair line, at 0, so the invoice is not
    // empty.
    if (estimate > 0 || parts.empty()) {
        DocLine repair;
        repair.label = l(texts::wsRepairLine) + job.device;
        // Quantities are in thousandths, so this is one piece.
        repair.qty = 1000;
        repair.unitPrice = estimate;
        lines.push_back(std::move(repair));
    }
    for (const db::JobPart& p : parts) {
        DocLine line;
        line.productId = p.productId;
        line.label = p.label;
        line.qty = p.qty;
        line.unitPrice = p.unitPrice;
        // A part without a product id has no catalogue stock to move.
        line.trackStock = p.productId.has_value();
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

InvoiceEditor& replacedEditor() {
    // A static inside the function is built on first use, before any caller can read it.
    static InvoiceEditor editor;
    return editor;
}

}  // namespace

void setInvoiceEditor(InvoiceEditor editor) { replacedEditor() = std::move(editor); }

QFuture<std::optional<db::Document>> invoiceInEditor(QWidget* context, AppScope* scope, const QString& partyId,
                                                     std::vector<DocLine> lines, SavedStep alsoInSave,
                                                     std::optional<AlreadyPaid> deposit) {
    if (replacedEditor())
        return replacedEditor()(context, scope, partyId, std::move(lines), std::move(alsoInSave), std::move(deposit));
    if (!scope->documentEditorOpener) return QtFuture::makeReadyFuture(std::optional<db::Document>());
    return scope->documentEditorOpener(context, QStringLiteral("invoice"), partyId, std::move(lines),
                                       std::move(alsoInSave), std::move(deposit));
}

}  // namespace vantrel
