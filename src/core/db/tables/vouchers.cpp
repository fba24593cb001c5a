// vouchers: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/vouchers.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Voucher, VouchersCompanion, VouchersTable, "vouchers", VANTREL_VOUCHERS_COLUMNS)

template class TableHandle<VouchersTable>;

}  // namespace vantrel::db
