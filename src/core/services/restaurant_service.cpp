// RestaurantService: dining tables, orders, their items, the kitchen and the waiter report.
#include "core/services/restaurant_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/documents.h"
#include "core/money/line_bounds.h"
#include "core/money/money_math.h"
#include "core/services/blank_text.h"
#include "core/services/happy_hour.h"
#include "core/services/line_bounds_check.h"
#include "core/services/row_unchanged.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <utility>

namespace vantrel {

using namespace vantrel::db;

namespace {

// created_at has one-second resolution; the UUID v7 id orders rows made within one second.

void requireRow(int changed, const char* what) {
    if (changed == 0) throw StateException(QString::fromLatin1(what) + QStringLiteral(" not found"));
}

// An order is paid as one bill (or split into several): a dish the till could never sell (a price
// an older PC left past what a price takes) or an order no payment settles is refused when it is
// ordered, not once the money is asked. Checked after the item that grew was written, in the same
// transaction: the refusal takes the write back. Only what grows is refused; an order an older PC
// left past the bound can still be lowered, split or cancelled.
void refuseGrownOrderBeyondBounds(Session& s, const QString& orderId, const QString& grownItemId) {
    OpenOrder order;
    order.items = openItemsIn(s, orderId);
    const auto grown = std::find_if(order.items.begin(), order.items.end(),
                                    [&](const OrderItem& item) { return item.id == grownItemId; });
    // The dish's own price and quantity first; then the order as one bill (what the grown line comes
    // to is part of it, so the order's words come before the line's).
    if (grown != order.items.end() && (grown->unitPrice > kMaxUnitPrice || grown->qty > kMaxLineQuantity))
        refuseLineBeyondBounds(grown->label, grown->qty, grown->unitPrice);
    int64_t total = 0;
    try {
        total = order.total();
    } catch (const std::overflow_error&) {
        throw RefusedException(Refusal::AmountTooLarge);
    }
    refuseTotalBeyondBound(documentKinds::receipt, total);
    if (grown != order.items.end()) refuseLineBeyondBounds(grown->label, grown->qty, grown->unitPrice);
}

// The open orders with their items, oldest first; `only` narrows them to the orders of a JSON
// list of ids (a second bind).
QString openOrdersSql(bool only) {
    return QStringLiteral("SELECT ") + joinColumns(OrdersTable::spec(), QStringLiteral("o")) + QStringLiteral(", ") +
           joinColumns(OrderItemsTable::spec(), QStringLiteral("i")) +
           QStringLiteral(" FROM orders AS \"o\" LEFT JOIN order_items AS \"i\""
                          " ON \"i\".\"order_id\" = \"o\".\"id\" AND ") + mayBeOpenSql(QStringLiteral("i")) +
           QStringLiteral(" WHERE \"o\".\"status\" = ? AND \"o\".\"deleted_at\" IS NULL") +
           (only ? QStringLiteral(" AND \"o\".\"id\" IN (SELECT value FROM json_each(?))") : QString()) +
           QStringLiteral(" ORDER BY \"o\".\"created_at\", \"o\".\"id\", \"i\".\"created_at\", \"i\".\"id\"");
}

std::vector<OpenOrder> readOpenOrders(Session& s, const std::optional<QStringList>& only) {
    static const QString all = openOrdersSql(false);
    static const QString some = openOrdersSql(true);
    std::vector<SqlValue> binds{orderStatuses::open};
    if (only) binds.emplace_back(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(*only)).toJson(QJsonDocument::Compact)));
    std::vector<OpenOrder> out;
    QHash<QString, size_t> at;  // order id → its place in `out`
    s.forEach(only ? some : all, binds, [&out, &at](const ResultRow& row) {
        Order order = Order::read(row, QStringLiteral("o"));
        auto found = at.constFind(order.id);
        size_t index;
        if (found == at.constEnd()) {
            index = out.size();
            at.insert(order.id, index);
            out.push_back(OpenOrder{std::move(order), {}});
        } else {
            index = *found;
        }
        if (auto item = OrderItem::readOptional(row, QStringLiteral("i"))) out[index].items.push_back(std::move(*item));
        return true;
    });
    // Each item as open as its bills leave it; an order whose bills leave nothing open is paid.
    QStringList ids;
    for (const OpenOrder& o : out) ids << o.order.id;
    const BilledItems billed = billedItemsIn(s, ids);
    std::erase_if(out, [&billed](OpenOrder& o) { return keepOpenItems(o.items, billed); });
    return out;
}

bool oldestFirst(const OpenOrder& a, const OpenOrder& b) {
    return a.order.createdAt != b.order.createdAt ? a.order.createdAt < b.order.createdAt : a.order.id < b.order.id;
}

// The open orders kept up to date by the orders that changed: the first run reads them all;
// later runs re-read only the orders whose row or items were written since (the connection's
// change tracking names them), and the list on the UI thread takes those in their places.
class OpenOrdersFeed {
public:
    using Orders = std::vector<OpenOrder>;
    using Update = std::function<void(std::optional<Orders>&)>;

    Update refresh(Session& s) {
        const bool retracked = s.ensureTouchTriggers();
        if (!touched_ || retracked || touched_->all) {
            // Follow first, then read: a write between the two cannot be missed on one connection.
            if (!touched_) touched_ = s.followTouches(QStringLiteral("order"));
            touched_->all = false;
            touched_->keys.clear();
            return [whole = readOpenOrders(s, std::nullopt)](std::optional<Orders>& value) { value = whole; };
        }
        const QSet<QString> keys = std::exchange(touched_->keys, {});
        Orders fresh = keys.isEmpty() ? Orders{} : readOpenOrders(s, QStringList(keys.begin(), keys.end()));
        return [keys, fresh = std::move(fresh)](std::optional<Orders>& value) {
            if (!value) value.emplace();
            // An order that changed leaves its place; one still open comes back in its place.
            std::erase_if(*value, [&keys](const OpenOrder& o) { return keys.contains(o.order.id); });
            for (const OpenOrder& o : fresh)
                value->insert(std::upper_bound(value->begin(), value->end(), o, oldestFirst), o);
        };
    }

private:
    std::shared_ptr<TouchedKeys> touched_;
};

}  // namespace

RestaurantService::RestaurantService(AppDatabase& db, QString deviceId, Clock clock, QString deliveryLabel)
    : db_(db, clock), deviceId_(std::move(deviceId)), clock_(std::move(clock)), deliveryLabel_(std::move(deliveryLabel)) {}

QDateTime RestaurantService::now() const { return clock_().toUTC(); }

// --- tables ---

void checkDiningCount(int64_t count) {
    if (count < 1 || count > kMaxDiningCount) throw RefusedException(Refusal::CountOutOfRange);
}

LiveQuery<std::vector<DiningTable>>* RestaurantService::watchTables(QObject* parent) {
    return db_.watch<std::vector<DiningTable>>(
        {QStringLiteral("dining_tables")},
        [](Session& s) mutable {
            return s.diningTables().select(QStringLiteral("\"deleted_at\" IS NULL"), {},
                                           QStringLiteral("\"position\", \"name\", \"id\""));
        },
        parent);
}

QString RestaurantService::saveTableIn(Session& outer, const QString& name, const std::optional<QString>& id,
                                       int64_t seats) {
    checkDiningCount(seats);
    return outer.transaction([&](Session& s) mutable {
        const QDateTime at = now();
        if (id) {
            DiningTablesCompanion write;
            write.name = name;
            write.seats = seats;
            write.updatedAt = at;
            requireRow(s.diningTables().update(write, kById, {*id}), "table");
            return *id;
        }
        const auto row = s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM dining_tables WHERE deleted_at IS NULL"));
        DiningTablesCompanion table = DiningTablesCompanion::insert(name);
        table.seats = seats;
        table.position = row ? row->integer(QStringLiteral("n")) : 0;
        table.deviceId = deviceId_;
        table.createdAt = at;
        table.updatedAt = at;
        return s.diningTables().insertReturning(table).id;
    });
}

QFuture<QString> RestaurantService::saveTable(QString name, std::optional<QString> id, int64_t seats,
                                             std::optional<DiningTable> read) {
    return db_.transaction([self = *this, name = std::move(name), id = std::move(id), seats,
                            read = std::move(read)](Session& s) mutable {
        requireSignedIn(self.db_);
        if (read) requireRowUnchanged<DiningTablesTable>(s, *read);
        return self.saveTableIn(s, name, id, seats);
    });
}

QFuture<std::optional<DiningTable>> RestaurantService::table(QString tableId) {
    return db_.run([tableId = std::move(tableId)](Session& s) -> std::optional<DiningTable> {
        std::optional<DiningTable> row = s.diningTables().byId(tableId);
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

QFuture<void> RestaurantService::deleteTable(QString tableId) {
    return db_.transaction([self = *this, tableId = std::move(tableId)](Session& s) mutable {
        requireSignedIn(self.db_);
        const QDateTime at = self.now();
        DiningTablesCompanion write;
        write.deletedAt = std::optional<QDateTime>(at);
        write.updatedAt = at;
        requireRow(s.diningTables().update(write, kById, {tableId}), "table");
    });
}

// --- orders ---

QString RestaurantService::openOrderIn(Session& outer, const std::optional<QString>& tableId,
                                       const std::optional<QString>& userId) {
    return outer.transaction([&](Session& s) mutable {
        if (tableId) {
            // Replication can leave two open orders on one table: the oldest answers, on every PC.
            // One whose bills, paid on several PCs, leave nothing open is paid by its last receipt.
            for (const Order& open : s.orders().select(
                     QStringLiteral("\"table_id\" = ? AND \"status\" = ? AND \"deleted_at\" IS NULL"),
                     {*tableId, orderStatuses::open}, kOldestFirst)) {
                bool paid = false;
                openItemsIn(s, open.id, &paid);
                if (!paid) return open.id;
                markPaidIn(s, open.id, lastReceiptIn(s, open.id));
            }
        }
        const QDateTime at = now();
        OrdersCompanion order = OrdersCompanion::insert();
        order.tableId = tableId;
        order.userId = userId;
        order.deviceId = deviceId_;
        order.createdAt = at;
        order.updatedAt = at;
        return s.orders().insertReturning(order).id;
    });
}

QFuture<QString> RestaurantService::openOrder(std::optional<QString> tableId, std::optional<QString> userId) {
    return db_.transaction([self = *this, tableId = std::move(tableId), userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.openOrderIn(s, tableId, userId);
    });
}

QFuture<void> RestaurantService::moveOrder(QString orderId, std::optional<QString> tableId) {
    return db_.transaction([self = *this, orderId = std::move(orderId), tableId = std::move(tableId)](Session& s) mutable {
        requireSignedIn(self.db_);
        OrdersCompanion write;
        write.tableId = tableId;
        write.updatedAt = self.now();
        requireRow(s.orders().update(write, kById, {orderId}), "order");
    });
}

QFuture<void> RestaurantService::cancelOrder(QString orderId) {
    return db_.transaction([self = *this, orderId = std::move(orderId)](Session& s) mutable {
        requireSignedIn(self.db_);
        OrdersCompanion write;
        write.status = orderStatuses::cancelled;
        write.updatedAt = self.now();
        requireRow(s.orders().update(write, kById, {orderId}), "order");
    });
}

std::vector<OpenOrder> RestaurantService::openOrdersIn(Session& s) { return readOpenOrders(s, std::nullopt); }

LiveQuery<std::vector<OpenOrder>>* RestaurantService::watchOpenOrders(QObject* parent) {
    auto feed = std::make_shared<OpenOrdersFeed>();
    return db_.watchByUpdates<std::vector<OpenOrder>>(
        // Bills and their receipts decide what is open: a bill replicated or a receipt cancelled
        // changes an order whose rows did not change.
        {QStringLiteral("orders"), QStringLiteral("order_items"), QStringLiteral("bill_items"),
         QStringLiteral("documents")},
        [feed](Session& s) { return feed->refresh(s); },
        parent);
}

// --- items ---

void RestaurantService::addItemIn(Session& outer, const QString& orderId, const Product& product,
                                  const std::optional<QString>& note) {
    outer.transaction([&](Session& s) mutable {
        const QDateTime at = now();
        const auto happyHour = HappyHour::parse(s.setting(happyHourSettingKey));
        const int64_t unitPrice = happyHour ? happyHour->priceAt(product.price, at) : product.price;
        const std::optional<QString> kept = trimmedOrNone(note);
        if (!kept) {
            const auto waiting = s.orderItems().selectOne(
                QStringLiteral("\"order_id\" = ? AND \"product_id\" = ? AND \"status\" = ? AND \"note\" IS NULL"
                               " AND \"unit_price\" = ? AND \"deleted_at\" IS NULL"),
                {orderId, product.id, orderItemStatuses::new_, unitPrice}, kOldestFirst);
            if (waiting) {
                setQtyIn(s, waiting->id, checkedAdd(openItemQtyIn(s, *waiting), 1000));
                refuseGrownOrderBeyondBounds(s, orderId, waiting->id);
                return;
            }
        }
        OrderItemsCompanion item = OrderItemsCompanion::insert(orderId, product.id, product.name, 1000, unitPrice);
        item.note = kept;
        item.deviceId = deviceId_;
        item.createdAt = at;
        item.updatedAt = at;
        refuseGrownOrderBeyondBounds(s, orderId, s.orderItems().insertReturning(item).id);
    });
}

QFuture<void> RestaurantService::addItem(QString orderId, Product product, std::optional<QString> note) {
    return db_.transaction([self = *this, orderId = std::move(orderId), product = std::move(product),
                            note = std::move(note)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.addItemIn(s, orderId, product, note);
    });
}

void RestaurantService::setQtyIn(Session& s, const QString& itemId, int64_t qty) {
    OrderItemsCompanion write;
    const QDateTime at = now();
    write.updatedAt = at;
    // `qty` is what is to be open: of an item with bills, the row takes what they paid as its
    // paid part, so that a part given back by a cancelled receipt is neither lost nor counted twice.
    const auto item = s.orderItems().byId(itemId);
    if (!item) throw StateException(QStringLiteral("order item not found"));
    const BilledItems billed = billedItemsIn(s, {item->orderId});
    const auto bills = billed.constFind(itemId);
    const bool hasBills = bills != billed.constEnd() && bills->billed;
    if (hasBills) write.paidQty = bills->paid;
    if (qty > 0) {
        write.qty = qty;
        if (hasBills) write.deletedAt = std::optional<QDateTime>();
    } else {
        write.deletedAt = std::optional<QDateTime>(at);
    }
    requireRow(s.orderItems().update(write, kById, {itemId}), "order item");
}

QFuture<void> RestaurantService::setQty(QString itemId, int64_t qty) {
    return db_.transaction(
        [self = *this, itemId = std::move(itemId), qty](Session& s) mutable {
            requireSignedIn(self.db_);
            const auto item = s.orderItems().byId(itemId);
            const int64_t before = item ? openItemQtyIn(s, *item) : 0;
            self.setQtyIn(s, itemId, qty);
            if (item && qty > before) refuseGrownOrderBeyondBounds(s, item->orderId, itemId);
        });
}

QFuture<void> RestaurantService::setItemStatus(QString itemId, QString status) {
    return db_.transaction([self = *this, itemId = std::move(itemId), status = std::move(status)](Session& s) mutable {
        requireSignedIn(self.db_);
        OrderItemsCompanion write;
        write.status = status;
        write.updatedAt = self.now();
        requireRow(s.orderItems().update(write, kById, {itemId}), "order item");
    });
}

std::vector<OrderItem> RestaurantService::sendToKitchenIn(Session& outer, const QString& orderId) {
    return outer.transaction([&](Session& s) mutable {
        if (!s.queryOne(QStringLiteral("SELECT 1 AS found FROM orders WHERE id = ?"), {orderId}))
            throw StateException(QStringLiteral("order not found"));
        std::vector<OrderItem> waiting = s.orderItems().select(
            QStringLiteral("\"order_id\" = ? AND \"status\" = ? AND \"deleted_at\" IS NULL"),
            {orderId, orderItemStatuses::new_}, kOldestFirst);
        if (waiting.empty()) return waiting;
        const QDateTime at = now();
        OrderItemsCompanion sent;
        sent.status = orderItemStatuses::sent;
        sent.sentAt = std::optional<QDateTime>(at);
        sent.updatedAt = at;
        // Exactly the items read, so an item added meanwhile by another path is not sent unseen.
        for (const OrderItem& item : waiting) s.orderItems().update(sent, kById, {item.id});
        OrdersCompanion touched;
        touched.updatedAt = at;
        s.orders().update(touched, kById, {orderId});
        return waiting;
    });
}

QFuture<std::vector<OrderItem>> RestaurantService::sendToKitchen(QString orderId) {
    return db_.transaction(
        [self = *this, orderId = std::move(orderId)](Session& s) mutable {
            requireSignedIn(self.db_);
            return self.sendToKitchenIn(s, orderId);
        });
}

LiveQuery<std::vector<PaidTwice>>* RestaurantService::watchPaidTwice(QObject* parent) {
    return db_.watch<std::vector<PaidTwice>>(
        {QStringLiteral("orders"), QStringLiteral("bill_items"), QStringLiteral("documents"),
         QStringLiteral("dining_tables")},
        [self = *this](Session& s) { return paidTwiceIn(s, self.now().addDays(-paidTwiceDays)); },
        parent);
}

QFuture<void> RestaurantService::markPaidTwiceHandled(PaidTwice handled) {
    return db_.transaction([self = *this, handled = std::move(handled)](Session& s) {
        requireSignedIn(self.db_);
        markPaidTwiceHandledIn(s, handled, paidTwiceIn(s, self.now().addDays(-paidTwiceDays)));
    });
}

// --- waiter report ---

QFuture<CountsAndTotals> RestaurantService::byWaiter(QDateTime from, QDateTime to) {
    const int64_t start = from.toSecsSinceEpoch();
    const int64_t end = to.toSecsSinceEpoch();
    return db_.run([start, end](Session& s) mutable {
        // The day's receipts and what each paid: an order closed by it (which counts once, on the
        // day of its last receipt), or a bill of an order (a guest's share, which counts on its
        // own day; the last receipt has one too). Orders paid before bills were kept, or on a PC
        // that keeps none, are found by the receipt stored on the order alone. A receipt cancelled
        // afterwards adds nothing, as in every report; its order still counts.
        const auto rows = s.query(
            QStringLiteral(
                "WITH linked(doc, who, paid_order) AS ("
                " SELECT d.id, COALESCE(o.user_id, ''), o.id FROM documents d JOIN orders o ON o.document_id = d.id"
                "  WHERE d.created_at >= ? AND d.created_at < ? AND o.status = ? AND o.deleted_at IS NULL"
                " UNION ALL"
                " SELECT d.id, COALESCE(o.user_id, ''), NULL FROM documents d"
                "  JOIN orders b ON b.document_id = d.id JOIN orders o ON o.id = b.note"
                "  WHERE d.created_at >= ? AND d.created_at < ? AND b.status = ? AND b.deleted_at IS NULL"
                "  AND o.deleted_at IS NULL AND o.status <> ?),"
                " receipts AS (SELECT doc, who, MAX(paid_order) AS paid_order FROM linked GROUP BY doc, who)"
                " SELECT r.who AS who, COUNT(DISTINCT r.paid_order) AS n,"
                " COALESCE(SUM(CASE WHEN d.status = ? AND d.deleted_at IS NULL THEN d.total ELSE 0 END), 0) AS total"
                " FROM receipts r JOIN documents d ON d.id = r.doc"
                " GROUP BY r.who ORDER BY total DESC, r.who"),
            {start, end, orderStatuses::paid, start, end, orderStatuses::bill, orderStatuses::bill,
             documentStatuses::final});
        CountsAndTotals out = countsAndTotalsOf(rows);
        // An order paid in parts on several PCs, each for a part, keeps its open row until the
        // table is seated again: it is paid by its last receipt, and counts on that receipt's day.
        const auto settledByBills = s.query(
            QStringLiteral("SELECT DISTINCT o.id AS id, COALESCE(o.user_id, '') AS who FROM orders o"
                           " JOIN orders b ON b.note = o.id AND b.status = ? AND b.deleted_at IS NULL"
                           " JOIN documents d ON d.id = b.document_id"
                           " WHERE o.status = ? AND o.deleted_at IS NULL AND d.created_at >= ? AND d.created_at < ?"),
            {orderStatuses::bill, orderStatuses::open, start, end});
        for (const ResultRow& r : settledByBills) {
            const QString orderId = r.text(QStringLiteral("id"));
            bool paid = false;
            openItemsIn(s, orderId, &paid);
            const auto last = paid ? lastReceiptIn(s, orderId) : std::nullopt;
            if (!last) continue;
            const auto made = s.queryOne(QStringLiteral("SELECT created_at AS at FROM documents WHERE id = ?"), {*last});
            if (!made || made->integer(QStringLiteral("at")) < start || made->integer(QStringLiteral("at")) >= end)
                continue;
            const QString who = r.text(QStringLiteral("who"));
            const auto row = std::find_if(out.begin(), out.end(), [&who](const CountAndTotal& c) { return c.key == who; });
            if (row != out.end())
                ++row->count;
            else
                out.push_back(CountAndTotal{who, 1, 0});
        }
        return out;
    });
}

}  // namespace vantrel
