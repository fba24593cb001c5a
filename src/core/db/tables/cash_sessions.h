#pragma once
// cash_sessions: one opening of the cash register, from opening to the counted close.
// The open session is the one whose `closed_at` and `deleted_at` are both null.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_CASH_SESSIONS_COLUMNS(X)                                                   \
    VANTREL_SYNC_COLUMNS(X)                                                                \
    X(openedAt, "opened_at", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc) \
    X(openedBy, "opened_by", Text, Nullable)                                               \
    X(openingFloat, "opening_float", Integer, NotNull, .schemaDefault = "0")               \
    X(closedAt, "closed_at", DateTime, Nullable)                                           \
    X(closedBy, "closed_by", Text, Nullable)                                               \
    X(expectedCash, "expected_cash", Integer, Nullable)                                    \
    X(countedCash, "counted_cash", Integer, Nullable)                                      \
    X(note, "note", Text, Nullable)

// No column is required: an empty insert opens a session with no float, now.
VANTREL_TABLE(CashSession, CashSessionsCompanion, CashSessionsTable, "cash_sessions", VANTREL_CASH_SESSIONS_COLUMNS,
              static CashSessionsCompanion insert(CashSessionsCompanion rest = {}) { return rest; })

}  // namespace vantrel::db
