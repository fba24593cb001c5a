// parties: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/parties.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Party, PartiesCompanion, PartiesTable, "parties", VANTREL_PARTIES_COLUMNS)

template class TableHandle<PartiesTable>;

}  // namespace vantrel::db
