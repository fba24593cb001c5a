// payments: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/payments.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Payment, PaymentsCompanion, PaymentsTable, "payments", VANTREL_PAYMENTS_COLUMNS)

template class TableHandle<PaymentsTable>;

}  // namespace vantrel::db
