#pragma once
// Reading a result row's columns by their place, for queries whose columns are fixed: on lists of
// tens of thousands of rows, looking each column up by name costs more than the reading itself.
// A null (or a value of another kind) reads as empty.

#include "core/db/sql_value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {

inline QString textAt(const std::vector<SqlValue>& row, size_t i) {
    const auto* text = std::get_if<QString>(&row[i]);
    return text ? *text : QString();
}

inline std::optional<QString> optionalTextAt(const std::vector<SqlValue>& row, size_t i) {
    const auto* text = std::get_if<QString>(&row[i]);
    return text ? std::optional<QString>(*text) : std::nullopt;
}

inline int64_t integerAt(const std::vector<SqlValue>& row, size_t i) {
    const auto* n = std::get_if<int64_t>(&row[i]);
    return n ? *n : 0;
}

}  // namespace vantrel::db
