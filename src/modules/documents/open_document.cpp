/*
 * Opens documents for screens that hold only an id, or the contents for a new one.
 * registerDocumentOpeners puts two callbacks on the scope; the first runs the read as a database
 * job, then continues on the calling widget to find the party's name and show the view.
 */
#include "modules/documents/open_document.h"

#include <QWidget>

#include "app/scope/app_scope.h"
#include "app/widgets/failure_toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "modules/documents/document_view.h"
#include "modules/documents/editor/document_editor.h"

namespace vantrel {

std::optional<QString> partyNameOf(AppScope* scope, const db::Document& document) {
    if (!document.partyId || document.partyId->isEmpty()) return std::nullopt;
    for (const QString& kind : {db::partyKinds::customer, db::partyKinds::supplier}) {
        for (const db::Party& p : scope->parties(kind).value())
            if (p.id == *document.partyId) return p.name;
    }
    return std::nullopt;
}

void openDocumentById(QWidget* context, AppScope* scope, const QString& documentId) {
    if (!context) return;
    DocumentService documents = scope->documentService();
    // The service and the id are captured by value, because the job may run after this function
    // has returned.
    QFuture<db::Document> read = scope->db().run(
        [documents, documentId](db::Session& s) mutable { return documents.documentIn(s, documentId); });
    continueOn(context, std::move(read))
        .then([context, scope](const db::Document& document) {
            // The name is looked up once the read is done, so it comes from the party lists as
            // they stand then.
            showDocument(context, scope, document, partyNameOf(scope, document));
        })
        .onFailed([context] { failureToast(context, std::current_exception(), "open document"); });
}

void registerDocumentOpeners(AppScope* scope) {
    // Both callbacks are stored in the very scope they capture, which is why a bare pointer is
    // enough.
    scope->documentOpener = [scope](QWidget* context, const QString& id) { openDocumentById(context, scope, id); };
    scope->documentEditorOpener = [scope](QWidget* context, const QString& kind, std::optional<QString> partyId,
                                          std::vector<DocLine> lines, SavedStep alsoInSave,
                                          std::optional<AlreadyPaid> alreadyPaid) {
        return openDocumentEditor(context, scope, kind, std::move(partyId), std::move(lines), std::move(alsoInSave),
                                  std::move(alreadyPaid));
    };
}

}  // namespace vantrel
