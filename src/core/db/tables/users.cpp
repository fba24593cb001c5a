// users: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/users.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(User, UsersCompanion, UsersTable, "users", VANTREL_USERS_COLUMNS)

template class TableHandle<UsersTable>;

}  // namespace vantrel::db
