#pragma once
// The lists' add buttons start the document editor for the kind of the open tab.

namespace vantrel {

class AppScope;
class DocumentsScreen;

// Shows `screen`'s add buttons and opens the editor on each request; the list shows the saved
// document through its live query, so the editor's answer is not needed here. Returns `screen`.
DocumentsScreen* wireNewDocuments(DocumentsScreen* screen, AppScope* scope);

}  // namespace vantrel
