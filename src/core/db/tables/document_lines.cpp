// document_lines: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/document_lines.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(DocumentLine, DocumentLinesCompanion, DocumentLinesTable, "document_lines", VANTREL_DOCUMENT_LINES_COLUMNS)

template class TableHandle<DocumentLinesTable>;

}  // namespace vantrel::db
