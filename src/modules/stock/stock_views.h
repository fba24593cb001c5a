#pragma once
// What the To order, Not selling and Stock value tabs take from the stock lines.

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/services/stock_service.h"

namespace vantrel {

inline constexpr int64_t kNotSellingDays = 60;

// The lines to reorder (toOrder above 0), lowest stock first.
std::vector<StockLine> linesToOrder(const std::vector<StockLine>& lines);

// Whole days of 24 hours from `lastSale` to `now` (truncated).
int64_t wholeDaysSince(const QDateTime& lastSale, const QDateTime& now);
// The lines holding stock (at least one thousandth) that never sold or last sold 60 or more whole
// days before `now`, in the list's order.
std::vector<StockLine> linesNotSelling(const std::vector<StockLine>& lines, const QDateTime& now);

struct StockValue {
    int64_t atCost = 0;   // hundredths
    int64_t atPrice = 0;  // hundredths, at the first price level
};
// Each line rounded on its own; a stock below one thousandth adds nothing.
StockValue stockValueOf(const std::vector<StockLine>& lines);

}  // namespace vantrel
