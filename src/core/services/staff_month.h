#pragma once
// The staff list's month in a fixed number of reads, however many employees and shifts the store
// keeps: the same figures as WorkersService::monthIn, which reads each employee's shifts on its
// own and walks every earlier shift of each one.

#include "core/services/workers_types.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// Every active employee's local month that holds `month`, by name; a running shift ends at `now`.
std::vector<WorkerMonth> staffMonthIn(db::AppDatabase& db, db::Session& s, const QDateTime& month, const QDateTime& now);

}  // namespace vantrel
