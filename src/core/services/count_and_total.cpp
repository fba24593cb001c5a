/*
 * Copies report rows one for one, neither sorting nor merging, so the order and unique keys must
 * come from the query.
 */
#include "core/services/count_and_total.h"

namespace vantrel {

CountsAndTotals countsAndTotalsOf(const std::vector<db::ResultRow>& rows) {
    CountsAndTotals out;
    out.reserve(rows.size());
    for (const db::ResultRow& r : rows)
        out.push_back(CountAndTotal{r.text(QStringLiteral("who")), r.integer(QStringLiteral("n")),
                                    r.integer(QStringLiteral("total"))});
    return out;
}

}  // namespace vantrel
