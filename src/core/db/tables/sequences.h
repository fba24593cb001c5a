#pragma once
// sequences: this PC's document counters, one row per series and year (never replicated).

#include "core/db/table_macros.h"

namespace vantrel::db {

#define VANTREL_SEQUENCES_COLUMNS(X)                   \
    X(series, "series", Text, NotNull, .key = true)    \
    X(year, "year", Integer, NotNull, .key = true)     \
    X(next, "next", Integer, NotNull, .schemaDefault = "1")

VANTREL_TABLE(Sequence, SequencesCompanion, SequencesTable, "sequences", VANTREL_SEQUENCES_COLUMNS,
              static SequencesCompanion insert(QString series, int64_t year, SequencesCompanion rest = {}) {
                  rest.series = std::move(series);
                  rest.year = year;
                  return rest;
              })

}  // namespace vantrel::db
