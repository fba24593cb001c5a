#pragma once
// In what steps goods come back from a sale. Goods counted (pieces, boxes, any unit that is no
// measure) come back in whole units: "1,5" of a box is no return. Goods sold by weight or measure
// (kg, l, m), and any line sold in a fraction (2,5 pieces), come back in any quantity up to what
// is left of them: of 1,750 kg, 1 kg and then the last 0,750 kg. One rule for every door: the
// return's transaction refuses what it does not allow, and the return's screen offers only that.

#include "core/db/tables/document_lines.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel {

namespace db {
class Session;
}

// One unit of a quantity (thousandths): the step of the return's "+" and "−".
inline constexpr int64_t kWholeUnit = 1000;
// The whole units of `left` (thousandths): of 1,750 at most 1.
constexpr int64_t wholeUnitsOf(int64_t left) { return left > 0 ? left / kWholeUnit * kWholeUnit : 0; }

// Whether goods in `unit` are sold by weight or measure (kg, l, m) rather than counted.
bool isMeasureUnit(const QString& unit);

// Whether a sold line of `soldQty` (thousandths) of goods in `unit` comes back only in whole
// units: goods counted, sold in whole units.
bool returnsInWholeUnits(const QString& unit, int64_t soldQty);

// The most that can come back of a line with `left` (thousandths) still out.
constexpr int64_t mostToReturn(int64_t left, bool wholeUnits) {
    return wholeUnits ? wholeUnitsOf(left) : (left > 0 ? left : 0);
}
// Whether `qty` (thousandths) is a quantity such a line can come back in.
constexpr bool inReturnSteps(int64_t qty, bool wholeUnits) { return !wholeUnits || qty % kWholeUnit == 0; }
// What the return's "+" makes of `chosen`: one unit more, or the rest when less is left.
constexpr int64_t oneUnitMore(int64_t chosen, int64_t left, bool wholeUnits) {
    const int64_t most = mostToReturn(left, wholeUnits);
    return chosen >= most - kWholeUnit ? most : chosen + kWholeUnit;
}

// For each sold line (same order), whether it comes back only in whole units, by its product's
// unit; a line of no product (typed on the sale) counts as goods counted.
std::vector<bool> wholeUnitLinesIn(db::Session& s, const std::vector<db::DocumentLine>& sold);

}  // namespace vantrel
