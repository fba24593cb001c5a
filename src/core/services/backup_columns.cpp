#include "core/services/backup_columns.h"

#include "core/db/sequence_counter.h"
#include "core/db/stored_amounts.h"
#include "core/db/tables/sequences.h"

namespace vantrel::backup {

const char* refusal(const db::ColumnSpec& c, ValueKind v) {
    const bool text = c.kind == db::ColumnKind::Text;
    switch (v) {
    case ValueKind::Null: return c.nullable ? nullptr : "is null";
    case ValueKind::Text: return text ? nullptr : "holds a text";
    case ValueKind::Bool: return text ? "holds true or false" : nullptr;
    case ValueKind::Whole: return text ? "holds a number" : nullptr;
    case ValueKind::BeyondWhole: return text ? "holds a number" : "holds a whole number beyond 64 bits";
    case ValueKind::Decimal: return text ? "holds a number" : "holds a decimal number";
    }
    return "holds an unknown value";
}

const char* wholeRefusal(const db::TableSpec& table, const db::ColumnSpec& c, int64_t value) {
    // A counter restored at the edge of 64 bits (or below 1) would number the next receipt with a
    // wrapped, negative counter, or stop the till: no backup of ours holds one.
    static const db::TableSpec& sequences = db::SequencesTable::spec();
    if (table.name == sequences.name && c.sqlName == QLatin1String("next") && !db::isSequenceNext(value))
        return "holds a counter out of range";
    // An amount or a quantity beyond what the program keeps: no field of ours takes one, and
    // every figure worked out from it would be wrong.
    return db::storedBoundRefusal(table, c, value);
}

ValueKind kindOf(const db::SqlValue& v) {
    switch (v.index()) {
    case 1: return ValueKind::Whole;
    case 2: return ValueKind::Decimal;
    case 3: return ValueKind::Text;
    default: return ValueKind::Null;
    }
}

}  // namespace vantrel::backup
