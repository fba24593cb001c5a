#pragma once
// The service of a restaurant or café: the dining tables, orders at a table, for take-away or
// for delivery, their items on the way through the kitchen, the bill and its split, the hidden
// delivery product, reservations, and the sales per waiter. Nothing it writes leaves an audit row.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker. Every time the
// service stamps comes from its own clock, so that tests and the happy hour see one "now": its work
// runs with that clock lent to the store, so the rows' ids and the times the tables stamp agree.

#include "core/db/clocked_database.h"
#include "core/db/tables/dining_tables.h"
#include "core/db/tables/order_items.h"
#include "core/db/tables/orders.h"
#include "core/db/tables/products.h"
#include "core/db/tables/reservations.h"
#include "core/services/count_and_total.h"
#include "core/services/open_order.h"
#include "core/services/restaurant_paid_twice.h"
#include "core/services/shop_types.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// The most seats a table, and guests a booking, may have: more than any dining room holds, and a
// number every screen shows whole. A typed count beyond it is a slip of the keys.
inline constexpr int64_t kMaxDiningCount = 1000;
// Refuses a table's seats or a booking's guests outside 1 … kMaxDiningCount (Refusal::CountOutOfRange).
void checkDiningCount(int64_t count);

// The delivery details to change; absent members are left as they are.
struct DeliveryUpdate {
    std::optional<QString> name;     // trimmed
    std::optional<QString> phone;    // trimmed; blank clears it
    std::optional<QString> address;  // trimmed; blank clears it
    std::optional<int64_t> fee;      // hundredths
    std::optional<QString> status;   // "new", "on_the_way"
    // The order as the delivery form read it: when the store holds other delivery details by now
    // (customer, phone, address or fee: a restore, a replicated change), StaleFormException and
    // nothing written. Its items, status and stamps may have moved on meanwhile: the form does not
    // write them.
    std::optional<db::Order> read;
};

// Quantities (thousandths) by order item id: what a split bill pays of each item.
using ItemQuantities = QHash<QString, int64_t>;

// Operations copy the service into their closure (the delivery label as it is at the call),
// so a service built for one call may go out of scope before the call completes.
class RestaurantService {
public:
    // `clock` gives the current time (any zone); `deliveryLabel` names the delivery product
    // when a bill has to create it.
    RestaurantService(db::AppDatabase& db, QString deviceId, Clock clock = systemClock(),
                      QString deliveryLabel = QStringLiteral("Livraison"));

    const QString& deviceId() const { return deviceId_; }
    // The store on this service's clock: work that joins the service's steps starts here.
    const db::ClockedDatabase& store() const { return db_; }
    // The order screen sets the word for delivery of the interface's language before a bill.
    const QString& deliveryLabel() const { return deliveryLabel_; }
    void setDeliveryLabel(QString label) { deliveryLabel_ = std::move(label); }
    // The delivery form keeps the fee of the delivery it saves as the one it proposes next, under
    // this setting, in the delivery's own unit of work (with it, or not at all). Empty: not kept.
    void keepDeliveryFeeAs(QString settingKey) { deliveryFeeKey_ = std::move(settingKey); }

    // --- tables ---
    // Live: the tables not deleted, by position, then name.
    db::LiveQuery<std::vector<db::DiningTable>>* watchTables(QObject* parent);
    // A new table (no id) goes last; an existing one keeps its position. Gives the table's id.
    // Seats from 1 to kMaxDiningCount; "count out of range" otherwise, nothing written.
    // `read`: the table as the form read it; when the store holds another row by now (a restore, a
    // replicated change), StaleFormException and nothing written.
    QFuture<QString> saveTable(QString name, std::optional<QString> id = std::nullopt, int64_t seats = 4,
                               std::optional<db::DiningTable> read = std::nullopt);
    // The table's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::DiningTable>> table(QString tableId);
    QString saveTableIn(db::Session& s, const QString& name, const std::optional<QString>& id = std::nullopt,
                        int64_t seats = 4);
    // Orders and reservations on the table are left as they are.
    QFuture<void> deleteTable(QString tableId);

    // --- orders and items ---
    // The table's open order, else a new one; without a table (take-away) always a new one.
    QFuture<QString> openOrder(std::optional<QString> tableId, std::optional<QString> userId);
    QString openOrderIn(db::Session& s, const std::optional<QString>& tableId, const std::optional<QString>& userId);
    // Onto another table, or none (take-away); the target is not looked at.
    QFuture<void> moveOrder(QString orderId, std::optional<QString> tableId);
    QFuture<void> cancelOrder(QString orderId);
    // Live: the open orders (deliveries too) with their items, oldest first.
    db::LiveQuery<std::vector<OpenOrder>>* watchOpenOrders(QObject* parent);
    std::vector<OpenOrder> openOrdersIn(db::Session& s);

    // One portion at the price of the moment (happy hour included). Without a note it joins the
    // waiting item of the same product at the same price when there is one. Refused, nothing
    // written, when the dish's line would pass a line's bounds ("unit price too large", "line
    // amount too large", named by the dish) or the order would come to more than one payment
    // settles ("total too large", named `receipt`, with the order's total).
    QFuture<void> addItem(QString orderId, db::Product product, std::optional<QString> note = std::nullopt);
    void addItemIn(db::Session& s, const QString& orderId, const db::Product& product,
                   const std::optional<QString>& note);
    // `qty` is what is to be open of the item (what the order shows, its paid parts aside).
    // 0 or less removes the item (its quantity is kept as it was). A quantity raised is refused as
    // addItem refuses; one lowered never is.
    QFuture<void> setQty(QString itemId, int64_t qty);
    void setQtyIn(db::Session& s, const QString& itemId, int64_t qty);
    QFuture<void> setItemStatus(QString itemId, QString status);
    // Marks the waiting items sent and gives them as they were, for the kitchen ticket;
    // nothing waiting: the empty list and nothing written.
    QFuture<std::vector<db::OrderItem>> sendToKitchen(QString orderId);
    std::vector<db::OrderItem> sendToKitchenIn(db::Session& s, const QString& orderId);

    // Per waiter (user id, the empty text for none): the orders paid by a last receipt made in
    // [from, to), and the total of every receipt made in [from, to) that paid the waiter's orders
    // (the shares of split bills too) and is still final; largest total first.
    QFuture<CountsAndTotals> byWaiter(QDateTime from, QDateTime to);

    // Live: the orders paid twice on several PCs (see paidTwiceIn) whose latest receipt is at most
    // `paidTwiceDays` days old (those marked handled on this PC included: see unhandledPaidTwice);
    // read again whenever orders, their bills, documents or tables change.
    db::LiveQuery<std::vector<PaidTwice>>* watchPaidTwice(QObject* parent);
    static constexpr int paidTwiceDays = 7;
    // Marks the case handled on this PC only: it leaves this PC's list for good.
    QFuture<void> markPaidTwiceHandled(PaidTwice handled);

    // --- bills ---
    // The order as cart lines: items of a product at the price of its first item merged, each
    // item at another price a line of its own, and the delivery fee as a last line.
    QFuture<std::vector<CartLine>> cartFor(QString orderId);
    std::vector<CartLine> cartForIn(db::Session& s, const QString& orderId);
    // The quantities a split bill pays, one line per item, each at most the item's quantity.
    QFuture<std::vector<CartLine>> cartForItems(QString orderId, ItemQuantities wanted);
    std::vector<CartLine> cartForItemsIn(db::Session& s, const QString& orderId, const ItemQuantities& wanted);
    QFuture<void> markPaid(QString orderId, std::optional<QString> documentId);
    void markPaidIn(db::Session& s, const QString& orderId, const std::optional<QString>& documentId);
    // Takes the paid quantities off the order; with nothing left the order is paid by `documentId`
    // (removePaidPartIn then answers true).
    QFuture<void> removePaidPart(QString orderId, ItemQuantities paid, QString documentId);
    bool removePaidPartIn(db::Session& s, const QString& orderId, const ItemQuantities& paid,
                          const QString& documentId);
    // The hidden product that carries a delivery fee, created under `label` the first time.
    QFuture<db::Product> deliveryProduct(QString label);
    db::Product deliveryProductIn(db::Session& s, const QString& label);

    // --- deliveries ---
    QFuture<QString> openDelivery(QString customerName, std::optional<QString> phone,
                                  std::optional<QString> address, int64_t fee, std::optional<QString> userId);
    QFuture<void> updateDelivery(QString orderId, DeliveryUpdate changes);
    // The order's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::Order>> order(QString orderId);

    // --- reservations ---
    // Inserts (no id) or updates a reservation, its status untouched; gives its id. Guests from 1 to
    // kMaxDiningCount; "count out of range" otherwise, nothing written.
    QFuture<QString> saveReservation(std::optional<QString> id, QString name, QDateTime at, int64_t guests,
                                     std::optional<QString> phone, std::optional<QString> note,
                                     std::optional<QString> tableId);
    QFuture<void> setReservationStatus(QString reservationId, QString status);
    void setReservationStatusIn(db::Session& s, const QString& reservationId, const QString& status);
    // Marks the reservation seated and, with a table, opens (or finds) the table's order with
    // the reservation's guests, all in one transaction. Gives the order's id.
    QFuture<std::optional<QString>> seat(db::Reservation reservation, std::optional<QString> userId);
    std::optional<QString> seatIn(db::Session& s, const db::Reservation& reservation,
                                  const std::optional<QString>& userId);
    // Live: the booked reservations from three hours before the list started, earliest first.
    db::LiveQuery<std::vector<db::Reservation>>* watchReservations(QObject* parent);

private:
    QDateTime now() const;  // the clock's time, in UTC
    // Links the receipt to the order it paid (all of it or a part): a row of status "bill".
    void recordBillIn(db::Session& s, const db::Order& order, const QString& documentId);

    db::ClockedDatabase db_;
    QString deviceId_;
    Clock clock_;
    QString deliveryLabel_;
    QString deliveryFeeKey_;
};

}  // namespace vantrel
