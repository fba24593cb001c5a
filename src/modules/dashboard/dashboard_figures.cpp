/*
 * Works out the dashboard's debt sum, short-stock rows and pill text from its arguments alone,
 * with no shared state, so lowStock can run on a worker thread.
 */
#include "modules/dashboard/dashboard_figures.h"

#include "core/money/stored_bound.h"

namespace vantrel {

int64_t customerDebts(const std::vector<db::Party>& customers, const QHash<QString, qint64>& balances) {
    int64_t sum = 0;
    for (const db::Party& c : customers) {
        const qint64 balance = balances.value(c.id, 0);
        // Held within the figures' bound rather than thrown: the dashboard opens with the store.
        if (balance >= 1) sum = addFigures(sum, balance);
    }
    return sum;
}

std::vector<LowStock> lowStock(const ListedProducts& products, const QHash<QString, qint64>& stock) {
    std::vector<LowStock> out;
    for (const ListedProduct& p : products) {
        if (!p.trackStock || !p.active) continue;
        const int64_t level = stock.value(p.id, 0);
        // A level equal to the minimum already counts as short: with a minimum of 0, a product
        // without movements is listed at 0.
        if (level <= p.minStock) out.push_back({p.id, p.name, level});
    }
    return out;
}

QString wholeUnits(int64_t thousandths) { return QString::number(thousandths / 1000); }

}  // namespace vantrel
