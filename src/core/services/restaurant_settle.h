#pragma once
// Paying a restaurant order without losing what happened meanwhile on other PCs.
//
// The bill and the item quantities it covers are read together, so that the payment later takes
// off exactly what was billed: an item added (or a piece more) on another PC while the payment
// dialog was open stays on the order, still to be paid. A payment never lands on an order that is
// no longer open (paid or cancelled elsewhere): it is refused, and the receipt stays as recorded.

#include "core/db/db_errors.h"
#include "core/services/restaurant_service.h"
#include "core/services/shop_types.h"

#include <QFuture>
#include <QString>

#include <vector>

namespace vantrel {

namespace db {
class AppDatabase;
}

// The whole bill of an order, and per item the quantity that bill holds of it.
struct OrderBill {
    std::vector<CartLine> lines;
    ItemQuantities items;
};

// The order to be paid is not open any more (paid, cancelled or deleted on this PC or another).
class OrderNotOpenException : public StateException {
public:
    OrderNotOpenException() : StateException(QStringLiteral("order not open")) {}
};

// Whether the order exists, is not deleted and is still open.
QFuture<bool> isOrderOpen(db::AppDatabase& db, QString orderId);

// One read: `RestaurantService::cartFor` and the items' quantities as they were billed.
QFuture<OrderBill> billOrder(db::AppDatabase& db, RestaurantService service, QString orderId);

// Whether the order was closed by the payment (nothing left on it).
enum class Settled { PartPaid, OrderPaid };

// Takes `paid` off the open order (`removePaidPart`); with nothing left the order becomes paid by
// `documentId`. Fails with OrderNotOpenException when the order is no longer open.
QFuture<Settled> settleOrder(db::AppDatabase& db, RestaurantService service, QString orderId, ItemQuantities paid,
                             QString documentId);

}  // namespace vantrel
