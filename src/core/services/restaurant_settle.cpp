#include "core/services/restaurant_settle.h"

#include "core/db/app_database.h"
#include "core/db/session.h"

namespace vantrel {

using namespace vantrel::db;

namespace {
bool openIn(Session& s, const QString& orderId) {
    const auto order = s.orders().byId(orderId);
    return order && !order->deletedAt && order->status == orderStatuses::open;
}
}  // namespace

QFuture<bool> isOrderOpen(AppDatabase& db, QString orderId) {
    return db.run([orderId = std::move(orderId)](Session& s) { return openIn(s, orderId); });
}

QFuture<OrderBill> billOrder(AppDatabase& db, RestaurantService service, QString orderId) {
    return db.transaction([service = std::move(service), orderId = std::move(orderId)](Session& s) mutable {
        OrderBill bill;
        bill.lines = service.cartForIn(s, orderId);
        for (const OrderItem& item :
             s.orderItems().select(QStringLiteral("\"order_id\" = ? AND \"deleted_at\" IS NULL"), {orderId}))
            bill.items.insert(item.id, item.qty);
        return bill;
    });
}

QFuture<Settled> settleOrder(AppDatabase& db, RestaurantService service, QString orderId, ItemQuantities paid,
                             QString documentId) {
    return db.transaction([service = std::move(service), orderId = std::move(orderId), paid = std::move(paid),
                           documentId = std::move(documentId)](Session& s) mutable {
        if (!openIn(s, orderId)) throw OrderNotOpenException();
        service.removePaidPartIn(s, orderId, paid, documentId);
        return openIn(s, orderId) ? Settled::PartPaid : Settled::OrderPaid;
    });
}

}  // namespace vantrel
