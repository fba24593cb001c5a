/*
 * One fixed list says which columns hold amounts or quantities, and the other functions work from
 * it. It is grouped by table for callers that go table by table, and hashed by name for single
 * look-ups. The refusal check tests the number first and asks for the column's measure only when
 * it is out of bound. The list and what is derived from it are built on first use and then kept.
 */
#include "core/db/stored_amounts.h"

#include "core/money/stored_bound.h"

#include <QHash>

#include <algorithm>

namespace vantrel::db {

const std::vector<MeasuredColumn>& measuredColumns() {
    constexpr Measure A = Measure::Amount, Q = Measure::Quantity;
    // The stored bound guard builds its triggers from this list, so adding, removing or reordering
    // a table's columns changes the trigger text, and the guard then replaces those triggers when
    // it next runs.
    static const std::vector<MeasuredColumn> list = {
        {"products", "price", A},          {"products", "price2", A},          {"products", "price3", A},
        {"products", "cost", A},           {"products", "min_stock", Q},       {"stock_movements", "qty", Q},
        {"parties", "opening_balance", A}, {"parties", "credit_limit", A},     {"documents", "subtotal", A},
        {"documents", "tax", A},           {"documents", "stamp", A},          {"documents", "discount", A},
        {"documents", "total", A},         {"document_lines", "qty", Q},       {"document_lines", "unit_price", A},
        {"document_lines", "discount", A}, {"document_lines", "line_total", A}, {"payments", "amount", A},
        {"batches", "qty", Q},             {"order_items", "qty", Q},          {"order_items", "unit_price", A},
        {"orders", "delivery_fee", A},     {"jobs", "estimate", A},            {"jobs", "deposit", A},
        {"cash_sessions", "opening_float", A}, {"cash_sessions", "expected_cash", A},
        {"cash_sessions", "counted_cash", A}, {"cash_movements", "amount", A}, {"expenses", "amount", A},
        {"vouchers", "amount", A},         {"vouchers", "balance", A},         {"price_history", "old_price", A},
        {"price_history", "new_price", A}, {"price_history", "old_cost", A},   {"price_history", "new_cost", A},
        {"money_accounts", "opening_balance", A}, {"money_transfers", "amount", A},
        {"employees", "salary", A},        {"employees", "rate", A},           {"job_parts", "qty", Q},
        {"job_parts", "unit_price", A},
        {"order_items", "paid_qty", Q},    {"bill_items", "qty", Q},           {"bill_items", "ordered_qty", Q},
    };
    return list;
}

const std::vector<MeasuredTable>& measuredTables() {
    static const std::vector<MeasuredTable> list = [] {
        std::vector<MeasuredTable> out;
        for (const MeasuredColumn& c : measuredColumns()) {
            const QString table = QLatin1String(c.table);
            // Searches all tables so far, not just the last one, since a table's entries need not
            // stand together: order_items has qty and unit_price, then paid_qty much later, and
            // all three land in one entry.
            auto it = std::find_if(out.begin(), out.end(), [&](const MeasuredTable& t) { return t.table == table; });
            // Inserting may move the vector's elements, so the iterator it returns is the one to
            // use.
            if (it == out.end()) it = out.insert(out.end(), MeasuredTable{table, {}});
            it->columns << QLatin1String(c.column);
        }
        return out;
    }();
    return list;
}

Measure measureOf(const QString& table, const QString& column) {
    // Keyed by "table.column", since a column name such as qty occurs in several tables. The match
    // is exact, case included.
    static const QHash<QString, Measure> byName = [] {
        QHash<QString, Measure> out;
        for (const MeasuredColumn& c : measuredColumns())
            out.insert(QLatin1String(c.table) + QLatin1Char('.') + QLatin1String(c.column), c.measure);
        return out;
    }();
    return byName.value(table + QLatin1Char('.') + column, Measure::None);
}

Measure measureOf(const TableSpec& table, const ColumnSpec& column) {
    // A listed name counts only while its column is declared an integer; the overload by names has
    // no such test.
    if (column.kind != ColumnKind::Integer) return Measure::None;
    return measureOf(table.name, column.sqlName);
}

const char* storedBoundRefusal(const TableSpec& table, const ColumnSpec& column, int64_t value) {
    if (withinStoredBound(value)) return nullptr;  // nearly every value: no look-up
    switch (measureOf(table, column)) {
    // Both measures share the same bound and differ only in the wording.
    case Measure::Amount: return "holds an amount out of range";
    case Measure::Quantity: return "holds a quantity out of range";
    // A large number in an unmeasured column, such as a time or a count, is accepted.
    case Measure::None: return nullptr;
    }
    return nullptr;
}

}  // namespace vantrel::db
