#pragma once
// What a column of a store table takes from a backup. The store's own columns are texts or whole
// numbers (amounts, quantities, times and flags alike), read back strictly as such: a decimal or a
// text in a number column makes every later read of that row fail. One rule serves both sides, so
// that a restore refuses such a value and an export never writes a file its restore would refuse.

#include "core/db/column.h"
#include "core/db/sql_value.h"

namespace vantrel::backup {

// The kinds of value a row can give a column.
enum class ValueKind {
    Null,
    Bool,         // true or false: 1 or 0 in a number column
    Whole,        // a whole number within 64 bits
    BeyondWhole,  // a whole number beyond 64 bits
    Decimal,      // a number written with a fraction or an exponent, or a stored real
    Text,
};

// Why a restore refuses a value of kind `v` in column `c` ("is null", "holds a text" …), or
// nullptr when the column takes it.
const char* refusal(const db::ColumnSpec& c, ValueKind v);

// Why a restore refuses the whole number `value` in column `c` of `table` although the column
// takes whole numbers: a numbering counter that numbering could not go on from ("holds a counter
// out of range"), an amount or a quantity beyond the stored bound ("holds an amount out of
// range", "holds a quantity out of range"). nullptr when taken.
const char* wholeRefusal(const db::TableSpec& table, const db::ColumnSpec& c, int64_t value);

// The kind of a stored value.
ValueKind kindOf(const db::SqlValue& v);

}  // namespace vantrel::backup
