/*
 * Reads what a restaurant order still owes and, when a receipt pays it, checks that bill again
 * before taking it off the order. A bill is a snapshot: cart lines to charge, plus a quantity per
 * item id. Nothing reserves those items between reading and paying, so settling compares the
 * snapshot with the order as it then stands and throws on a mismatch. The caller must run the
 * settling step in the receipt's own transaction.
 */
#include "core/services/restaurant_settle.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

// Open, and not left paid by its bills (paid on several PCs, each for a part).
bool openIn(Session& s, const QString& orderId) {
    const auto order = s.orders().byId(orderId);
    if (!order || order->deletedAt || order->status != orderStatuses::open) return false;
    bool paid = false;
    // Called only for `paid`: the row's status can still say open when the bills have covered
    // everything.
    openItemsIn(s, orderId, &paid);
    return !paid;
}

// The fee a whole bill of this order carries: cartFor bills it with the food, never alone.
int64_t feeBilled(const Order& order, bool hasLines) {
    return order.kind == orderKinds::delivery && order.deliveryFee > 0 && hasLines ? order.deliveryFee : 0;
}

}  // namespace

QFuture<bool> isOrderOpen(AppDatabase& db, QString orderId) {
    return db.run([orderId = std::move(orderId)](Session& s) { return openIn(s, orderId); });
}

QFuture<OrderBill> billOrder(AppDatabase& db, RestaurantService service, QString orderId) {
    // On the service's clock: a bill may create the delivery product.
    const ClockedDatabase store(db, service.store().clock());
    return store.transaction([service = std::move(service), orderId = std::move(orderId)](Session& s) mutable {
        OrderBill bill;
        bill.whole = true;
        bill.lines = service.cartForIn(s, orderId);
        for (const OrderItem& item : openItemsIn(s, orderId)) bill.items.insert(item.id, item.qty);
        // Comes after the loop, since the fee depends on whether any item was billed; a missing
        // order keeps the fee at 0.
        if (const auto order = s.orders().byId(orderId)) bill.deliveryFee = feeBilled(*order, !bill.items.isEmpty());
        return bill;
    });
}

QFuture<OrderBill> billItems(AppDatabase& db, RestaurantService service, QString orderId, ItemQuantities wanted) {
    const ClockedDatabase store(db, service.store().clock());
    return store.run([service = std::move(service), orderId = std::move(orderId), wanted = std::move(wanted)](
                      Session& s) mutable {
        OrderBill bill;
        bill.lines = service.cartForItemsIn(s, orderId, wanted);
        // The same quantities as the lines: what is wanted, at most what the item holds.
        for (const OrderItem& item : openItemsIn(s, orderId)) {
            const int64_t want = wanted.value(item.id, 0);
            if (want < 1) continue;
            // Wanting 5 of an item that holds 3 bills 3.
            const int64_t qty = std::min(want, item.qty);
            if (qty >= 1) bill.items.insert(item.id, qty);
        }
        return bill;
    });
}

Settled settleOrderIn(Session& s, RestaurantService& service, const QString& orderId, const OrderBill& billed,
                      const QString& documentId) {
    const auto order = s.orders().byId(orderId);
    if (!order || order->deletedAt || order->status != orderStatuses::open) throw OrderNotOpenException();
    bool paid = false;
    ItemQuantities open;
    for (const OrderItem& item : openItemsIn(s, orderId, &paid)) open.insert(item.id, item.qty);
    if (paid) throw OrderNotOpenException();
    // Only billed items are compared, so additions don't matter: 3 billed with 5 open passes, with
    // 2 open it throws.
    for (auto it = billed.items.constBegin(); it != billed.items.constEnd(); ++it) {
        if (it.value() < 1) continue;
        const auto left = open.constFind(it.key());
        if (left == open.constEnd() || *left < it.value()) throw BillChangedException();
    }
    // Whole bills only: a guest's part carries fee 0 and would be refused on any delivery order
    // with a fee.
    if (billed.whole && feeBilled(*order, !billed.items.isEmpty()) != billed.deliveryFee) throw BillChangedException();
    // Runs after every check, so a refused bill has taken nothing off the order.
    return service.removePaidPartIn(s, orderId, billed.items, documentId) ? Settled::OrderPaid : Settled::PartPaid;
}

}  // namespace vantrel
