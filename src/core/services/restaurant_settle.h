#pragma once
// Paying a restaurant order without losing what happened meanwhile on other PCs.
//
// A bill and the item quantities it covers are read together; the receipt that pays it and the
// settlement of the order (its lines taken off, the order closed when nothing is left) are written
// in one transaction, so a crash between them cannot leave a paid line open. At that commit the
// payment bills only what is still open: when a part of the bill was paid, removed or changed
// meanwhile (on this PC or replicated from another), the payment is refused and the order left as
// it is. An item added meanwhile is not part of the bill and stays on the order, still to be paid.

#include "core/db/db_errors.h"
#include "core/services/restaurant_service.h"
#include "core/services/shop_types.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel {

namespace db {
class AppDatabase;
class Session;
}  // namespace db

// A bill of an order, and per item the quantity that bill holds of it.
struct OrderBill {
    std::vector<CartLine> lines;
    ItemQuantities items;
    int64_t deliveryFee = 0;  // the fee billed with it; 0 for none
    bool whole = false;       // the whole bill (cartFor), not a guest's part
};

// The order to be paid is not open any more (paid, cancelled or deleted on this PC or another).
class OrderNotOpenException : public StateException {
public:
    OrderNotOpenException() : StateException(QStringLiteral("order not open")) {}
};

// What the bill charges is no longer open on the order: a part of it was paid, removed or
// changed since the bill was read.
class BillChangedException : public StateException {
public:
    BillChangedException() : StateException(QStringLiteral("the bill changed before it was paid")) {}
};

// Whether the order exists, is not deleted and is still open.
QFuture<bool> isOrderOpen(db::AppDatabase& db, QString orderId);

// The whole bill: `RestaurantService::cartFor` and the items' quantities as they were billed.
QFuture<OrderBill> billOrder(db::AppDatabase& db, RestaurantService service, QString orderId);
// A guest's part: `RestaurantService::cartForItems` and the quantities it bills, each at most
// what the item holds.
QFuture<OrderBill> billItems(db::AppDatabase& db, RestaurantService service, QString orderId, ItemQuantities wanted);

// Whether the order was closed by the payment (nothing left on it).
enum class Settled { PartPaid, OrderPaid };

// Inside the transaction that stores the receipt `documentId`: takes what `billed` holds off the
// open order (`removePaidPart`); with nothing left the order becomes paid by that receipt.
// Throws OrderNotOpenException when the order is no longer open, BillChangedException when an
// item holds less than was billed of it, or a whole bill's delivery fee is no longer the order's;
// the caller's transaction then rolls the receipt back with it.
Settled settleOrderIn(db::Session& s, RestaurantService& service, const QString& orderId, const OrderBill& billed,
                      const QString& documentId);

}  // namespace vantrel
