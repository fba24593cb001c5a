#pragma once
// SQL for adding up stored amounts and quantities so that a sum never fails ("integer overflow")
// nor turns to floating point, whatever the store holds. The derived sums are made again when the
// store opens (report_sums.h): a sum that failed there would keep the store from opening.
//
// Each row counts within ±kMaxStoredMagnitude (core/money/stored_bound.h): a value beyond, which
// only data from outside can hold, counts at the bound. Sums, and products of a count or a
// quantity with a price, are held within ±kMaxFigureMagnitude. Within those bounds every figure is
// exact, the same as plain SQL arithmetic gives.

#include <QString>

namespace vantrel::db {

// One stored value as a row counts: its whole part, held within ±kMaxStoredMagnitude; a text (which
// only data from outside can hold) as 0.
QString boundedSql(const QString& expr);

// The sum of `expr` over a group, as SUM(expr) (null over no rows) but held within
// ±kMaxFigureMagnitude. `expr` must lie within ±kMaxFigureMagnitude on every row (a boundedSql
// value, a product of timesSql…). An aggregate: it may stand wherever SUM may, triggers included.
QString sumSql(const QString& expr);

// `expr` held within ±kMaxFigureMagnitude: a figure made of several sums.
QString heldSql(const QString& expr);

// a + b, for two values within ±kMaxFigureMagnitude, held within it: the update of a kept sum.
QString addSql(const QString& a, const QString& b);

// a × b ÷ divisor (SQLite's integer division, toward zero) held within ±kMaxFigureMagnitude, for
// a and b within ±kMaxStoredMagnitude; a product beyond 64 bits is held too. `divisor` is a
// positive literal below 10 000. a and b are named several times: columns, not subqueries.
QString timesSql(const QString& a, const QString& b, int divisor = 1);

// The cost of `qty` thousandths at `cost` hundredths a unit, as qty × cost ÷ 1000, both counted
// as boundedSql.
QString costOfQtySql(const QString& qty, const QString& cost);

}  // namespace vantrel::db
