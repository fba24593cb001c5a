// batches: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/batches.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(StockBatch, BatchesCompanion, BatchesTable, "batches", VANTREL_BATCHES_COLUMNS)

template class TableHandle<BatchesTable>;

}  // namespace vantrel::db
