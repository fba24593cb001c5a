// documents: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/documents.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Document, DocumentsCompanion, DocumentsTable, "documents", VANTREL_DOCUMENTS_COLUMNS)

template class TableHandle<DocumentsTable>;

}  // namespace vantrel::db
