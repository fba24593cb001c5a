#pragma once
// The dashboard's figures, worked out from the shared lists: what customers owe, the products
// running short, the whole units a pill shows.

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/db/tables/parties.h"
#include "core/services/listed_products.h"

namespace vantrel {

// The sum of the customers' balances of at least one hundredth; what the business owes a
// customer (a balance below zero) adds nothing.
int64_t customerDebts(const std::vector<db::Party>& customers, const QHash<QString, qint64>& balances);

struct LowStock {
    QString id;
    QString name;
    int64_t stock = 0;  // thousandths
    bool operator==(const LowStock&) const = default;
};
// Active products that track stock and hold no more than their minimum (0 when they have no
// movement), in the list's order (by name).
std::vector<LowStock> lowStock(const ListedProducts& products, const QHash<QString, qint64>& stock);

// Thousandths as whole units, the fraction dropped toward zero: 2500 → "2", −400 → "0".
QString wholeUnits(int64_t thousandths);

}  // namespace vantrel
