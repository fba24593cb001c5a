// job_parts: reading its rows, the text forms of its writes and its spec, and its table handle,
// compiled here once for every object that uses them.
#include "core/db/tables/job_parts.h"

#include "core/db/table_handle.h"

namespace vantrel::db {

VANTREL_TABLE_DEFINITIONS(JobPart, JobPartsCompanion, JobPartsTable, "job_parts", VANTREL_JOB_PARTS_COLUMNS)

template class TableHandle<JobPartsTable>;

}  // namespace vantrel::db
