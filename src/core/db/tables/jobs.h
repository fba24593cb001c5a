/*
 * Defines the jobs columns, an insert helper for the required ones, the status keys and two tests
 * that group those keys. A job's `status` text drives both tests, which compare it with the shared
 * constants. The two groups do not cover every status, so one test is not the opposite of the
 * other.
 */
#pragma once
// jobs: the workshop's repair jobs, from reception to delivery or cancellation.

#include "core/db/table_macros.h"

namespace vantrel::db {

// The inner quotes in `'received'` make the default an SQL text literal, unlike the bare 0 and 90;
// keep it equal to jobStatuses::received.
#define VANTREL_JOBS_COLUMNS(X)                                                      \
    VANTREL_SYNC_COLUMNS(X)                                                          \
    X(number, "number", Text, NotNull)                                               \
    X(partyId, "party_id", Text, NotNull, .references = "parties")                   \
    X(device, "device", Text, NotNull, .maxLength = 120)                             \
    X(serial, "serial", Text, Nullable)                                              \
    X(issue, "issue", Text, NotNull)                                                 \
    X(diagnosis, "diagnosis", Text, Nullable)                                        \
    X(status, "status", Text, NotNull, .schemaDefault = "'received'")                \
    X(estimate, "estimate", Integer, NotNull, .schemaDefault = "0")                  \
    X(deposit, "deposit", Integer, NotNull, .schemaDefault = "0")                    \
    X(dueDate, "due_date", DateTime, Nullable)                                       \
    X(technician, "technician", Text, Nullable)                                      \
    X(documentId, "document_id", Text, Nullable, .references = "documents")          \
    X(userId, "user_id", Text, Nullable)                                             \
    X(warrantyDays, "warranty_days", Integer, NotNull, .schemaDefault = "90")        \
    X(deliveredAt, "delivered_at", DateTime, Nullable)

VANTREL_TABLE(Job, JobsCompanion, JobsTable, "jobs", VANTREL_JOBS_COLUMNS,
              static JobsCompanion insert(QString number, QString partyId, QString device, QString issue,
                                          JobsCompanion rest = {}) {
                  // The arguments overwrite the same fields in `rest`. Status is not a parameter,
                  // so a job that starts in another state must set it in `rest`.
                  rest.number = std::move(number);
                  rest.partyId = std::move(partyId);
                  rest.device = std::move(device);
                  rest.issue = std::move(issue);
                  return rest;
              })

namespace jobStatuses {
// These texts are the stored values of `status`; changing one would leave existing rows matching
// no constant.
extern const QString received;  // "received"
extern const QString inProgress;  // "in_progress"
extern const QString waitingParts;  // "waiting_parts"
extern const QString ready;  // "ready"
extern const QString delivered;  // "delivered": written with `document_id` and `delivered_at`
extern const QString cancelled;  // "cancelled"
}  // namespace jobStatuses

// Still in the workshop (shown as late once the promised day has passed).
inline bool isJobInWorkshop(const QString& status) {
    // "ready" is left out, so a finished repair awaiting collection is false here and in
    // isJobFinished alike. The match is exact and case-sensitive, and an unknown or empty status
    // is false too.
    return status == jobStatuses::received || status == jobStatuses::inProgress ||
           status == jobStatuses::waitingParts;
}
// Delivered or cancelled: the job has ended.
inline bool isJobFinished(const QString& status) {
    return status == jobStatuses::delivered || status == jobStatuses::cancelled;
}

// The number series of repair jobs.
extern const QString jobNumberPrefix;  // "RP"

}  // namespace vantrel::db
