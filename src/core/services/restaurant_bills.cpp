// RestaurantService: bills and their split, the delivery product, delivery orders.
#include "core/services/restaurant_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/money/money_math.h"
#include "core/services/blank_text.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"
#include "core/services/stale_form.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

// Turns an order's open items into cart lines and, once a receipt exists, records what it paid.
// cartForIn bills the whole order and cartForItemsIn a share; afterwards markPaidIn closes the
// order, or removePaidPartIn takes the share off and closes it when nothing is left open. What is
// open comes from the item rows together with the bills, not from the quantity of a row alone.
// Methods ending in In work on the caller's session, and the ones returning a QFuture run the same
// work on a copy of the service.
struct ItemWithProduct {
    OrderItem item;
    Product product;
};

// The order's items with something open joined to their products, oldest first, each with its
// open quantity (see open_order.h); `extraWhere` narrows them.
std::vector<ItemWithProduct> itemsWithProducts(Session& s, const QString& orderId, const QString& extraWhere = {},
                                               const std::vector<SqlValue>& extraBinds = {}) {
    // mayBeOpenSql only narrows the rows; openQty decides below. The text is built once, so
    // whatever differs per call has to come in through extraWhere and the binds.
    static const QString head = QStringLiteral("SELECT ") + joinColumns(OrderItemsTable::spec(), QStringLiteral("i")) +
                                QStringLiteral(", ") + joinColumns(ProductsTable::spec(), QStringLiteral("p")) +
                                QStringLiteral(" FROM order_items AS \"i\" JOIN products AS \"p\""
                                               " ON \"p\".\"id\" = \"i\".\"product_id\""
                                               " WHERE \"i\".\"order_id\" = ? AND ") +
                                mayBeOpenSql(QStringLiteral("i"));
    // The order id goes first because its placeholder stands before those of extraWhere.
    std::vector<SqlValue> binds{orderId};
    binds.insert(binds.end(), extraBinds.begin(), extraBinds.end());
    // The id settles the order of items created at the same time, so cart lines come out in the
    // same sequence on every call.
    const auto rows = s.query(head + extraWhere + QStringLiteral(" ORDER BY \"i\".\"created_at\", \"i\".\"id\""),
                              binds);
    const BilledItems billed = billedItemsIn(s, {orderId});
    std::vector<ItemWithProduct> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) {
        ItemWithProduct row{OrderItem::read(r, QStringLiteral("i")), Product::read(r, QStringLiteral("p"))};
        // From here on qty means what is still open, not what the stored row says. Both cart
        // methods bill this number as it stands.
        const int64_t open = openQty(row.item, billed);
        if (open < 1) continue;
        row.item.qty = open;
        // A row emptied by a payment can be open again after its receipt was cancelled. Only this
        // copy loses the mark; the stored row is untouched.
        row.item.deletedAt = std::nullopt;
        out.push_back(std::move(row));
    }
    return out;
}

// Throws when the id has no row. An order marked deleted still passes, since byId returns such
// rows too (order() below filters them itself).
Order requireOrder(Session& s, const QString& orderId) {
    auto order = s.orders().byId(orderId);
    if (!order) throw StateException(QStringLiteral("order not found"));
    return std::move(*order);
}

}  // namespace

// Bills everything open, adding up items of one product that share its first price. Throws for an
// unknown order and gives no lines when nothing is open.
std::vector<CartLine> RestaurantService::cartForIn(Session& outer, const QString& orderId) {
    // A transaction, so that the delivery product is looked for and created in one step.
    return outer.transaction([&](Session& s) mutable {
        const Order order = requireOrder(s, orderId);
        std::vector<CartLine> lines;
        // Holds positions in lines rather than pointers, because push_back may move the elements.
        QHash<QString, size_t> byKey;  // product id (first price) or item id (another price) → line
        for (const ItemWithProduct& row : itemsWithProducts(s, orderId)) {
            const auto found = byKey.constFind(row.product.id);
            if (found == byKey.constEnd()) {
                byKey.insert(row.product.id, lines.size());
                lines.push_back(CartLine{row.product, row.item.qty, row.item.unitPrice, 0});
            } else if (lines[*found].unitPrice == row.item.unitPrice) {
                lines[*found].qty = checkedAdd(lines[*found].qty, row.item.qty);
            } else {
                // Later rows are compared with the product's first price only. Rows of one product
                // at 500, 600, 600 and 500 give three lines: the two at 500 together, and each 600
                // on its own.
                byKey.insert(row.item.id, lines.size());
                lines.push_back(CartLine{row.product, row.item.qty, row.item.unitPrice, 0});
            }
        }
        // A delivery fee is billed with the food, never alone.
        if (order.kind == orderKinds::delivery && order.deliveryFee > 0 && !lines.empty())
            lines.push_back(CartLine{deliveryProductIn(s, deliveryLabel_), 1000, order.deliveryFee, 0});
        return lines;
    });
}

// Needs a transaction although it returns a cart, because billing a delivery fee may create the
// delivery product.
QFuture<std::vector<CartLine>> RestaurantService::cartFor(QString orderId) {
    return db_.transaction(
        [self = *this, orderId = std::move(orderId)](Session& s) mutable { return self.cartForIn(s, orderId); });
}

// Gives one line per item, without adding up equal products, and adds no delivery fee.
std::vector<CartLine> RestaurantService::cartForItemsIn(Session& s, const QString& orderId,
                                                        const ItemQuantities& wanted) {
    requireOrder(s, orderId);
    // Stops before an IN list without ids is built. The order was checked first, so an unknown one
    // throws even when nothing is wanted.
    if (wanted.isEmpty()) return {};
    QStringList marks;
    std::vector<SqlValue> ids;
    // Placeholders and ids grow in the same loop, which keeps their number and order equal.
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        marks << QStringLiteral("?");
        ids.emplace_back(it.key());
    }
    std::vector<CartLine> lines;
    for (const ItemWithProduct& row :
         itemsWithProducts(s, orderId, QStringLiteral(" AND \"i\".\"id\" IN (") + marks.join(QLatin1Char(',')) +
                                           QLatin1Char(')'),
                           ids)) {
        // Asking for 3000 of an item with 2000 open bills 2000; asking for 0 or less bills
        // nothing.
        const int64_t want = wanted.value(row.item.id, 0);
        if (want < 1) continue;
        // Never more than the item holds; an item holding nothing (damaged data) gives no line.
        const int64_t qty = std::min(want, row.item.qty);
        if (qty < 1) continue;
        lines.push_back(CartLine{row.product, qty, row.item.unitPrice, 0});
    }
    return lines;
}

// A plain run is enough here, as cartForItemsIn only reads.
QFuture<std::vector<CartLine>> RestaurantService::cartForItems(QString orderId, ItemQuantities wanted) {
    return db_.run([self = *this, orderId = std::move(orderId), wanted = std::move(wanted)](Session& s) mutable {
        return self.cartForItemsIn(s, orderId, wanted);
    });
}

// A bill is itself a row of orders: its status is bill, its note holds the id of the order paid
// and its document_id the receipt. The paid-twice search finds the bills of an order through that
// note.
void RestaurantService::recordBillIn(Session& s, const Order& order, const QString& documentId) {
    // Once per receipt: the last part of a split bill passes here twice (its share, then the order paid).
    if (s.queryOne(QStringLiteral("SELECT 1 AS found FROM orders WHERE status = ? AND note = ? AND document_id = ?"),
                   {orderStatuses::bill, order.id, documentId}))
        return;
    // Counted before the insert, so the new bill does not count itself. Bills marked deleted are
    // left out here, while the check above finds them too.
    const auto held = s.queryOne(
        QStringLiteral("SELECT COUNT(*) AS n FROM orders WHERE status = ? AND note = ? AND deleted_at IS NULL"),
        {orderStatuses::bill, order.id});
    // The paid-twice search picks recent bills by created_at, so this has to be the time of the
    // payment.
    const QDateTime at = now();
    OrdersCompanion bill = OrdersCompanion::insert();
    bill.status = orderStatuses::bill;
    bill.note = std::optional<QString>(order.id);
    bill.documentId = std::optional<QString>(documentId);
    bill.userId = order.userId;
    bill.tableId = order.tableId;
    bill.kind = order.kind;
    // On a bill row this is the number of bills the order already had, not its guests: 0 for the
    // first, 1 for the second.
    bill.guests = held ? held->integer(QStringLiteral("n")) : 0;
    bill.deviceId = deviceId_;
    bill.createdAt = at;
    bill.updatedAt = at;
    s.orders().insert(bill);
}

// Without a document the order is closed and no bill is written. With one it gets its bill row but
// no bill_items; removePaidPartIn writes those before it calls this.
void RestaurantService::markPaidIn(Session& outer, const QString& orderId, const std::optional<QString>& documentId) {
    outer.transaction([&](Session& s) {
        OrdersCompanion write;
        write.status = orderStatuses::paid;
        write.documentId = documentId;
        write.updatedAt = now();
        // The update doubles as the check that the order exists, and it throws before a bill is
        // recorded.
        if (s.orders().update(write, kById, {orderId}) == 0) throw StateException(QStringLiteral("order not found"));
        if (documentId) recordBillIn(s, requireOrder(s, orderId), *documentId);
    });
}

// The sign-in check is made here, not in markPaidIn, so code calling that one directly goes
// without it.
QFuture<void> RestaurantService::markPaid(QString orderId, std::optional<QString> documentId) {
    return db_.transaction([self = *this, orderId = std::move(orderId), documentId = std::move(documentId)](
                               Session& s) mutable {
        requireSignedIn(self.db_);
        self.markPaidIn(s, orderId, documentId);
    });
}

// Books the quantities one receipt paid and returns true when that closed the order. Writing the
// rows, the bill and the closing in one transaction keeps a share from being half recorded.
bool RestaurantService::removePaidPartIn(Session& outer, const QString& orderId, const ItemQuantities& paid,
                                         const QString& documentId) {
    return outer.transaction([&](Session& s) mutable {
        const Order order = requireOrder(s, orderId);
        const auto items = s.orderItems().select(QStringLiteral("\"order_id\" = ? AND ") + mayBeOpenSql(), {orderId},
                                                 kOldestFirst);
        // Read before the loop writes its own lines, so openQty does not yet count this receipt.
        const BilledItems billed = billedItemsIn(s, {orderId});
        const QDateTime at = now();
        for (const OrderItem& item : items) {
            // Items the receipt did not pay are missing from the map and give 0.
            const int64_t part = paid.value(item.id, 0);
            if (part <= 0) continue;
            // What was ordered, from this one version of the row. Another PC's version may reflect
            // other bills; the bills themselves decide what is open (open_order.h).
            const int64_t ordered = orderedQty(item);
            // With 3000 ordered, 3000 open and a part of 1000, left is 2000. A part larger than
            // what is open gives 0, never a negative rest.
            const int64_t left = std::max<int64_t>(0, checkedSub(openQty(item, billed), part));
            // The row still tells PCs that keep no bills what is left; a row a payment emptied
            // before (reopened by a cancelled receipt) stays as it is.
            if (!item.deletedAt) {
                OrderItemsCompanion write;
                // Paid and left add up to what was ordered: 3000 ordered with 2000 left stores
                // 1000 as paid.
                write.paidQty = checkedSub(ordered, left);
                write.updatedAt = at;
                // An emptied row is marked deleted and its qty is not rewritten to 0.
                if (left > 0)
                    write.qty = left;
                else
                    write.deletedAt = std::optional<QDateTime>(at);
                if (s.orderItems().update(write, kById, {item.id}) == 0)
                    throw StateException(QStringLiteral("order item not found"));
            }
            // Keeps the full part, even beyond what was open, beside the quantity ordered.
            // paidTwiceIn compares the sum of the parts with the largest ordered quantity, so a
            // capped part would hide a double payment.
            BillItemsCompanion line = BillItemsCompanion::insert(orderId, item.id, documentId, part, ordered);
            line.deviceId = deviceId_;
            line.createdAt = at;
            line.updatedAt = at;
            s.billItems().insert(line);
        }
        // Every receipt of the order stays linked to it, the shares' as well as the last one.
        recordBillIn(s, order, documentId);
        // Has to follow the inserts above; read earlier, the last share would still look open and
        // the order would not close.
        if (!openItemsIn(s, orderId).empty()) return false;
        markPaidIn(s, orderId, documentId);
        return true;
    });
}

// Drops the result of removePaidPartIn, so the caller does not learn here whether the order was
// closed.
QFuture<void> RestaurantService::removePaidPart(QString orderId, ItemQuantities paid, QString documentId) {
    return db_.transaction([self = *this, orderId = std::move(orderId), paid = std::move(paid),
                            documentId = std::move(documentId)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.removePaidPartIn(s, orderId, paid, documentId);
    });
}

// The label names the product only when it is created; one that exists is returned with the name
// it has.
Product RestaurantService::deliveryProductIn(Session& outer, const QString& label) {
    return outer.transaction([&](Session& s) mutable {
        // Two PCs may each have made one before replicating: the oldest answers on every PC.
        if (auto found = s.products().selectOne(QStringLiteral("\"sku\" = ? AND \"deleted_at\" IS NULL"),
                                                {deliveryProductSku}, kOldestFirst))
            return std::move(*found);
        const QDateTime at = now();
        ProductsCompanion p = ProductsCompanion::insert(label);
        // The search above goes by this sku alone. Without it, every call would add another
        // product.
        p.sku = std::optional<QString>(deliveryProductSku);
        p.trackStock = false;
        // The search does not ask for active products, so an inactive one is still found.
        p.active = false;
        p.deviceId = deviceId_;
        p.createdAt = at;
        p.updatedAt = at;
        // Returns the stored row, as the companion sets no id and the cart line needs the whole
        // product.
        return s.products().insertReturning(p);
    });
}

QFuture<Product> RestaurantService::deliveryProduct(QString label) {
    return db_.transaction(
        [self = *this, label = std::move(label)](Session& s) mutable { return self.deliveryProductIn(s, label); });
}

// Creates the order and remembers its fee in one transaction, and returns the new order's id.
QFuture<QString> RestaurantService::openDelivery(QString customerName, std::optional<QString> phone,
                                                 std::optional<QString> address, int64_t fee,
                                                 std::optional<QString> userId) {
    return db_.transaction([self = *this, customerName = std::move(customerName), phone = std::move(phone),
                            address = std::move(address), fee, userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        const QDateTime at = self.now();
        OrdersCompanion order = OrdersCompanion::insert();
        order.kind = orderKinds::delivery;
        // A blank name is stored as an empty text, not refused.
        order.customerName = std::optional<QString>(customerName.trimmed());
        order.phone = trimmedOrNone(phone);
        order.address = trimmedOrNone(address);
        order.deliveryFee = fee;
        order.deliveryStatus = std::optional<QString>(deliveryStatuses::new_);
        order.note = std::optional<QString>();
        order.userId = userId;
        order.deviceId = self.deviceId_;
        order.createdAt = at;
        order.updatedAt = at;
        const QString id = s.orders().insertReturning(order).id;
        // Keeps the fee just used as a setting, in the same units as on the order. Without a key
        // nothing is remembered.
        if (!self.deliveryFeeKey_.isEmpty()) s.setSetting(self.deliveryFeeKey_, QString::number(fee));
        return id;
    });
}

// Writes only the fields the caller filled in, plus the time of the change.
QFuture<void> RestaurantService::updateDelivery(QString orderId, DeliveryUpdate changes) {
    return db_.transaction([self = *this, orderId = std::move(orderId), changes = std::move(changes)](Session& s) mutable {
        requireSignedIn(self.db_);
        // The comparison and the write share a transaction, so nothing can change the order in
        // between. The delivery status is not compared, so a status moved on meanwhile does not
        // refuse the form. An order that is gone passes here and fails at the update.
        if (changes.read) {
            const std::optional<Order> stored = s.orders().byId(orderId);
            const Order& read = *changes.read;
            if (stored && (stored->customerName != read.customerName || stored->phone != read.phone ||
                           stored->address != read.address || stored->deliveryFee != read.deliveryFee))
                throw StaleFormException();
        }
        OrdersCompanion write;
        if (changes.name) write.customerName = std::optional<QString>(changes.name->trimmed());
        if (changes.phone) write.phone = trimmedOrNone(changes.phone);
        if (changes.address) write.address = trimmedOrNone(changes.address);
        if (changes.fee) write.deliveryFee = *changes.fee;
        if (changes.status) write.deliveryStatus = changes.status;
        write.updatedAt = self.now();
        // Throws before the fee is remembered, so a missing order leaves the setting alone.
        if (s.orders().update(write, kById, {orderId}) == 0) throw StateException(QStringLiteral("order not found"));
        if (changes.fee && !self.deliveryFeeKey_.isEmpty())
            s.setSetting(self.deliveryFeeKey_, QString::number(*changes.fee));
    });
}

QFuture<std::optional<Order>> RestaurantService::order(QString orderId) {
    return db_.run([orderId = std::move(orderId)](Session& s) -> std::optional<Order> {
        std::optional<Order> row = s.orders().byId(orderId);
        // An order marked deleted is reported as none, the same as an unknown id.
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

}  // namespace vantrel
