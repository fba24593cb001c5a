#pragma once
// Invoicing a repair job: its lines for the document editor, and the hand-over to that editor.

#include <QFuture>

#include <functional>
#include <optional>
#include <vector>

#include "core/db/tables/documents.h"
#include "core/db/tables/job_parts.h"
#include "core/db/tables/jobs.h"
#include "core/services/already_paid.h"
#include "core/services/doc_line.h"
#include "core/services/saved_step.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;

// "Repair: <device>", one piece at `estimate`, when the estimate is above 0 or there are no
// parts; then each part at its quantity and price. No VAT (the workshop's prices are final);
// stock moves only for parts taken from the catalogue.
std::vector<DocLine> jobInvoiceLines(const L& l, const db::Job& job, int64_t estimate,
                                     const std::vector<db::JobPart>& parts);

// Opens the document editor on an invoice for `partyId` with `lines` (through the scope's
// documentEditorOpener); gives the saved document, or none when the editor was left without
// saving or no editor is wired. `alsoInSave` commits or rolls back with the invoice; `deposit`
// (the job's, none without one) shows as already paid.
QFuture<std::optional<db::Document>> invoiceInEditor(QWidget* context, AppScope* scope, const QString& partyId,
                                                     std::vector<DocLine> lines, SavedStep alsoInSave,
                                                     std::optional<AlreadyPaid> deposit);

// Replaces the editor invoiceInEditor opens (screen tests answer in its place); an empty function
// restores the document editor.
using InvoiceEditor =
    std::function<QFuture<std::optional<db::Document>>(QWidget*, AppScope*, const QString&, std::vector<DocLine>,
                                                       SavedStep, std::optional<AlreadyPaid>)>;
void setInvoiceEditor(InvoiceEditor editor);

}  // namespace vantrel
