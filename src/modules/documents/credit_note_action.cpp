/*
 * Opens the document editor for the credit note kind, handing the party and lines on by move.
 */
#include "modules/documents/credit_note_action.h"

#include "modules/documents/editor/document_editor.h"

namespace vantrel {

void startCreditNote(QWidget* context, AppScope* scope, std::optional<QString> partyId, std::vector<DocLine> lines) {
    openDocumentEditor(context, scope, QStringLiteral("credit_note"), std::move(partyId), std::move(lines));
}

}  // namespace vantrel
