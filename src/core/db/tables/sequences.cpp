// sequences: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/sequences.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Sequence, SequencesCompanion, SequencesTable, "sequences", VANTREL_SEQUENCES_COLUMNS)

template class TableHandle<SequencesTable>;

}  // namespace vantrel::db
