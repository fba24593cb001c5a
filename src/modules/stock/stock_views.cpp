/*
 * Pure functions that filter, sort and sum stock lines, working on copies and leaving the caller's
 * list as it is.
 */
#include "modules/stock/stock_views.h"

#include <algorithm>

#include "core/money/money_math.h"

namespace vantrel {

std::vector<StockLine> linesToOrder(const std::vector<StockLine>& lines) {
    std::vector<StockLine> out;
    for (const StockLine& l : lines)
        if (l.toOrder > 0) out.push_back(l);
    // A stable sort keeps lines of equal stock in the order they came in.
    std::stable_sort(out.begin(), out.end(), [](const StockLine& a, const StockLine& b) { return a.stock < b.stock; });
    return out;
}

int64_t wholeDaysSince(const QDateTime& lastSale, const QDateTime& now) {
    const qint64 secs = lastSale.secsTo(now);
    return secs / (24 * 3600);  // toward zero: a sale 59 days and 23 hours ago is 59 days back
}

std::vector<StockLine> linesNotSelling(const std::vector<StockLine>& lines, const QDateTime& now) {
    std::vector<StockLine> out;
    for (const StockLine& l : lines) {
        if (l.stock < 1) continue;
        if (!l.lastSale || wholeDaysSince(*l.lastSale, now) >= kNotSellingDays) out.push_back(l);
    }
    return out;
}

StockValue stockValueOf(const std::vector<StockLine>& lines) {
    StockValue v;
    for (const StockLine& l : lines) {
        if (l.stock < 1) continue;
        // Quantities are in thousandths and each product is rounded before it is added, so the
        // total equals the sum of the rounded line amounts.
        v.atCost = checkedAdd(v.atCost, amountForQty(l.stock, l.product.cost));
        v.atPrice = checkedAdd(v.atPrice, amountForQty(l.stock, l.product.price));
    }
    return v;
}

}  // namespace vantrel
