/*
 * Decides for each sold line whether its goods come back only in whole units, going by the
 * product's unit and the quantity sold.
 */
#include "core/services/return_units.h"

#include "core/db/session.h"
#include "core/db/tables/products.h"

#include <QHash>

namespace vantrel {

bool isMeasureUnit(const QString& unit) {
    return unit == db::units::kg || unit == db::units::l || unit == db::units::m;
}

// Quantities are thousandths: 3000 pieces divide evenly by 1000 and give true, 2500 leave 500 and
// give false, and 2000 of kg give false because the unit is tested first.
bool returnsInWholeUnits(const QString& unit, int64_t soldQty) {
    return !isMeasureUnit(unit) && soldQty % kWholeUnit == 0;
}

std::vector<bool> wholeUnitLinesIn(db::Session& s, const std::vector<db::DocumentLine>& sold) {
    QHash<QString, QString> unitOf;
    std::vector<bool> out;
    out.reserve(sold.size());
    for (const db::DocumentLine& line : sold) {
        QString unit;
        if (line.productId) {
            const auto known = unitOf.constFind(*line.productId);
            if (known != unitOf.cend()) {
                unit = *known;
            } else {
                const auto row =
                    s.queryOne(QStringLiteral("SELECT unit FROM products WHERE id = ?"), {*line.productId});
                unit = row ? row->text(QStringLiteral("unit")) : QString();
                // Stored even when no row was found, so repeated lines of one product cost a
                // single query per call.
                unitOf.insert(*line.productId, unit);
            }
        }
        out.push_back(returnsInWholeUnits(unit, line.qty));
    }
    return out;
}

}  // namespace vantrel
