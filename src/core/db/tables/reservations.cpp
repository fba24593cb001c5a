// reservations: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/reservations.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Reservation, ReservationsCompanion, ReservationsTable, "reservations", VANTREL_RESERVATIONS_COLUMNS)

template class TableHandle<ReservationsTable>;

}  // namespace vantrel::db
