/*
 * Provides a live list of the jobs that are not deleted and stand in one of four open statuses,
 * newest first.
 */
#include "core/services/open_jobs.h"

#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/db/session.h"

namespace vantrel {

using namespace db;

// The placeholders are bound in list order, so another status needs a mark and a value. The id
// settles the order of jobs created at the same moment.
LiveQuery<std::vector<Job>>* watchOpenJobs(AppDatabase& db, QObject* parent) {
    return db.watch<std::vector<Job>>(
        {QStringLiteral("jobs")},
        [](Session& s) {
            // Read through idx_job_status_created: a few hundred open jobs among tens of thousands.
            return s.jobs().select(QStringLiteral("\"status\" IN (?, ?, ?, ?) AND \"deleted_at\" IS NULL"),
                                   {jobStatuses::received, jobStatuses::inProgress, jobStatuses::waitingParts,
                                    jobStatuses::ready},
                                   QStringLiteral("\"created_at\" DESC, \"id\" DESC"));
        },
        parent);
}

}  // namespace vantrel
