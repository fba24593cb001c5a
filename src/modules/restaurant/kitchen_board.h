#pragma once
// What the kitchen display shows, worked out from the open orders: one ticket per order with
// lines sent to the kitchen and not yet served, its age from the latest sending, and the columns.

#include <QDateTime>
#include <QString>

#include <vector>

#include "core/services/open_order.h"

namespace vantrel {

struct KitchenTicketData {
    db::Order order;
    std::vector<db::OrderItem> lines;  // "sent" and "ready", in the order's line order
    QDateTime kitchenTime;             // the latest sentAt (createdAt for a line never stamped)

    bool anySent() const;
    bool operator==(const KitchenTicketData&) const = default;
};

// The tickets, oldest order first.
std::vector<KitchenTicketData> kitchenTickets(const std::vector<OpenOrder>& orders);

// Late from the 20th minute.
inline bool isLate(int64_t ageMinutes) { return ageMinutes > 19; }

// floor(width ÷ 320), clamped to 1 … 6.
int kitchenColumns(double width);
// (width − 32 − 12 × (columns − 1)) ÷ columns.
double kitchenTicketWidth(double width);

}  // namespace vantrel
