// settings: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/settings.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Setting, SettingsCompanion, SettingsTable, "settings", VANTREL_SETTINGS_COLUMNS)

template class TableHandle<SettingsTable>;

}  // namespace vantrel::db
