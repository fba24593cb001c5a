// jobs: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/jobs.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(Job, JobsCompanion, JobsTable, "jobs", VANTREL_JOBS_COLUMNS)

template class TableHandle<JobsTable>;

}  // namespace vantrel::db
