/*
 * Describes a booking whose table may be left open: table_id is nullable, while the name and the
 * time are required and have no default. insert() asks for just those two. The schema's own
 * defaults are 2 guests and the status 'booked'.
 */
#pragma once
// reservations: bookings of the dining room.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_RESERVATIONS_COLUMNS(X)                                        \
    VANTREL_SYNC_COLUMNS(X)                                                    \
    X(name, "name", Text, NotNull)                                             \
    X(phone, "phone", Text, Nullable)                                          \
    X(at, "at", DateTime, NotNull)                                             \
    X(guests, "guests", Integer, NotNull, .schemaDefault = "2")                \
    X(tableId, "table_id", Text, Nullable, .references = "dining_tables")      \
    X(note, "note", Text, Nullable)                                            \
    X(status, "status", Text, NotNull, .schemaDefault = "'booked'")

VANTREL_TABLE(Reservation, ReservationsCompanion, ReservationsTable, "reservations", VANTREL_RESERVATIONS_COLUMNS,
              static ReservationsCompanion insert(QString name, QDateTime at, ReservationsCompanion rest = {}) {
                  rest.name = std::move(name);
                  rest.at = std::move(at);
                  return rest;
              })

namespace reservationStatuses {
// The status column's default spells this word again as SQL text, so the two must stay equal.
extern const QString booked;  // "booked": still to come
extern const QString seated;  // "seated"
// The stored word has an underscore that the C++ name lacks.
extern const QString noShow;  // "no_show"
extern const QString cancelled;  // "cancelled"
}  // namespace reservationStatuses

}  // namespace vantrel::db
