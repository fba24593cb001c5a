#pragma once
// The stock sums: per product, the running total of its live stock movements and the date of its
// latest counted sale (a line of a final, not deleted receipt or invoice), so that the stock
// screens read one row per product instead of every movement and every sale line.
//
// stock_sums (product_id): qty (thousandths, the sum of the live movements), moves (how many live
//                          movements), last_sale (UTC seconds, none when never sold)
//
// They are derived data, kept like the report sums and together with them (report_sums.h): by
// triggers of the store file in the transaction of every write, never exported nor replicated,
// made again whole when missing or stale.

#include <QStringList>

namespace vantrel::db {

class Session;

// Makes the table, fills it from the movements and documents and adds its triggers.
void createStockSums(Session& s);
// Drops the triggers and the table.
void dropStockSums(Session& s);
const QStringList& stockSumsTables();
QStringList stockSumsTriggers();

}  // namespace vantrel::db
