#include "core/services/backup_columns.h"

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

ValueKind kindOf(const db::SqlValue& v) {
    switch (v.index()) {
    case 1: return ValueKind::Whole;
    case 2: return ValueKind::Decimal;
    case 3: return ValueKind::Text;
    default: return ValueKind::Null;
    }
}

}  // namespace vantrel::backup
