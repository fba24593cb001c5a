/*
 * Connects the list's request signal to the editor.
 */
#include "modules/documents/editor/new_documents.h"

#include "modules/documents/documents_screen.h"
#include "modules/documents/editor/document_editor.h"

namespace vantrel {

DocumentsScreen* wireNewDocuments(DocumentsScreen* screen, AppScope* scope) {
    screen->offerNewDocuments(true);
    // With the screen as context object, Qt drops the connection when the screen is destroyed, so
    // the captured pointer is not used after that.
    QObject::connect(screen, &DocumentsScreen::newDocumentRequested, screen,
                     [screen, scope](const QString& kind) { (void)openDocumentEditor(screen, scope, kind); });
    return screen;
}

}  // namespace vantrel
