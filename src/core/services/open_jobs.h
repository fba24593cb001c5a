#pragma once
// Every job still in the workshop or waiting to be collected, however old: the newest-500 list
// of the history would let a long-open job drop out of its tab.

#include <QObject>

#include <vector>

#include "core/db/tables/jobs.h"

namespace vantrel::db {
class AppDatabase;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// Live: the jobs not deleted whose status is received, in_progress, waiting_parts or ready,
// newest first, without a limit.
db::LiveQuery<std::vector<db::Job>>* watchOpenJobs(db::AppDatabase& db, QObject* parent);

}  // namespace vantrel
