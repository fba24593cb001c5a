/*
 * Derives the kitchen's tickets and column sizes from plain values, without widgets or stored
 * state. Tickets keep the sequence of the orders passed in; nothing is sorted here.
 */
#include "modules/restaurant/kitchen_board.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

bool KitchenTicketData::anySent() const {
    return std::any_of(lines.begin(), lines.end(),
                       [](const db::OrderItem& i) { return i.status == db::orderItemStatuses::sent; });
}

std::vector<KitchenTicketData> kitchenTickets(const std::vector<OpenOrder>& orders) {
    std::vector<KitchenTicketData> out;
    for (const OpenOrder& o : orders) {
        KitchenTicketData t{o.order, {}, {}};
        for (const db::OrderItem& item : o.items) {
            if (item.status != db::orderItemStatuses::sent && item.status != db::orderItemStatuses::ready) continue;
            const QDateTime at = item.sentAt.value_or(item.createdAt);
            // The first line always sets the time, as a default QDateTime is invalid; later ones
            // only move it forward, so a new sending makes the ticket young again.
            if (!t.kitchenTime.isValid() || at > t.kitchenTime) t.kitchenTime = at;
            t.lines.push_back(item);
        }
        if (!t.lines.empty()) out.push_back(std::move(t));
    }
    return out;
}

// 1280 px gives 4 columns; 200 px would give 0 and is raised to 1, and 3000 px would give 9 and is
// held at 6.
int kitchenColumns(double width) { return std::clamp(static_cast<int>(std::floor(width / 320.0)), 1, 6); }

double kitchenTicketWidth(double width) {
    const int columns = kitchenColumns(width);
    return (width - 32.0 - 12.0 * (columns - 1)) / columns;
}

}  // namespace vantrel
