/*
 * Lists the dining_tables columns once as an X-macro and hands that list to VANTREL_TABLE,
 * together with an insert helper that makes the name mandatory.
 */
#pragma once
// dining_tables: the tables of a restaurant's dining room, in floor order.

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_DINING_TABLES_COLUMNS(X)                                    \
    VANTREL_SYNC_COLUMNS(X)                                                 \
    X(name, "name", Text, NotNull, .maxLength = 40)                         \
    X(seats, "seats", Integer, NotNull, .schemaDefault = "4")               \
    X(position, "position", Integer, NotNull, .schemaDefault = "0")

VANTREL_TABLE(DiningTable, DiningTablesCompanion, DiningTablesTable, "dining_tables", VANTREL_DINING_TABLES_COLUMNS,
              static DiningTablesCompanion insert(QString name, DiningTablesCompanion rest = {}) {
                  // The argument replaces any name already set in `rest`; seats and position stay
                  // as the caller left them there.
                  rest.name = std::move(name);
                  return rest;
              })

}  // namespace vantrel::db
