#pragma once
// The columns of the store that hold an amount (hundredths) or a quantity (thousandths): those the
// one bound of core/money/stored_bound.h holds at every door rows come in by from outside (a
// restore, an export, replication, an import).

#include "core/db/column.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace vantrel::db {

enum class Measure { None, Amount, Quantity };

// What column `column` of table `table` holds; None for every other column (texts, times, flags,
// rates, counts, keys).
Measure measureOf(const TableSpec& table, const ColumnSpec& column);
Measure measureOf(const QString& table, const QString& column);

// Why the whole number `value` cannot be kept in that column ("holds an amount out of range",
// "holds a quantity out of range"), or nullptr when it can.
const char* storedBoundRefusal(const TableSpec& table, const ColumnSpec& column, int64_t value);

struct MeasuredColumn {
    const char* table;
    const char* column;
    Measure measure;
};
// Every such column.
const std::vector<MeasuredColumn>& measuredColumns();

struct MeasuredTable {
    QString table;
    QStringList columns;  // in the order measuredColumns() lists them
};
// The same columns by table, the tables in the order they first appear there.
const std::vector<MeasuredTable>& measuredTables();

}  // namespace vantrel::db
