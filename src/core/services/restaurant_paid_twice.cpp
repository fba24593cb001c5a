#include "core/services/restaurant_paid_twice.h"

#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/orders.h"
#include "core/services/handled_notices.h"
#include "core/services/return_cases.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <utility>

namespace vantrel {

using namespace vantrel::db;

namespace {

struct Receipt {
    QString id;
    QString number;
    int64_t at = 0;
};

// What one receipt charged of an item of the order.
struct Charge {
    QString receipt;
    int64_t qty = 0;
};

struct ItemBills {
    QString product;      // the item's dish; none when the item's row is not here
    int64_t ordered = 0;  // the most any bill saw ordered of the item
    std::vector<Charge> charges;  // what the receipts that still count charged of it
    int64_t charged() const {
        int64_t n = 0;
        for (const Charge& c : charges) n += c.qty;
        return n;
    }
};

struct OrderBills {
    QHash<QString, ItemBills> items;  // by item id
    QHash<QString, Receipt> receipts;  // those that still count, by id
};

// The orders with a bill made at `since` or after and at least one other bill: one bill never takes
// more than was open of an item, so an order paid once is never paid twice. A bill is written in its
// receipt's transaction, after it, so every receipt made since then has its bill among these. Read
// from the recent end of the bills' index by time and, per bill, the index of bills by order: what
// costs is what was paid lately, never every bill the store ever held. `likely` tells the planner
// that the status narrows nothing, so it takes the range of times over the index of order statuses
// (which holds every bill of every year); the term still names the bills, as both indexes require.
const QString recentOrdersSql = QStringLiteral(
    "SELECT b.note FROM orders b WHERE likely(b.status = 'bill') AND b.created_at >= ? AND EXISTS"
    " (SELECT 1 FROM orders o WHERE o.note = b.note AND o.status = 'bill' AND o.rowid <> b.rowid)");

// What every bill of those orders paid of each item, by order, then by item. A receipt counts
// while it is final and not deleted; what its credit notes brought back is taken off it later.
QHash<QString, OrderBills> recentOrdersItems(Session& s, int64_t since) {
    const auto rows = s.query(
        QStringLiteral("SELECT bi.order_id AS parent, bi.order_item_id AS item, bi.qty AS qty,"
                       " bi.ordered_qty AS ordered, oi.product_id AS product, d.id AS receipt, d.number AS number,"
                       " d.created_at AS at, (d.status = ? AND d.deleted_at IS NULL) AS counts"
                       " FROM bill_items bi JOIN documents d ON d.id = bi.document_id"
                       " LEFT JOIN order_items oi ON oi.id = bi.order_item_id"
                       " WHERE bi.deleted_at IS NULL AND bi.order_id IN (") +
            recentOrdersSql + QStringLiteral(") ORDER BY d.created_at, d.number, d.id, bi.order_item_id"),
        {documentStatuses::final, since});
    QHash<QString, OrderBills> out;
    for (const ResultRow& r : rows) {
        OrderBills& order = out[r.text(QStringLiteral("parent"))];
        ItemBills& item = order.items[r.text(QStringLiteral("item"))];
        item.ordered = std::max(item.ordered, r.integer(QStringLiteral("ordered")));
        if (!r.isNull(QStringLiteral("product"))) item.product = r.text(QStringLiteral("product"));
        if (r.integer(QStringLiteral("counts")) == 0) continue;
        const QString receipt = r.text(QStringLiteral("receipt"));
        item.charges.push_back({receipt, r.integer(QStringLiteral("qty"))});
        order.receipts.insert(receipt,
                              {receipt, r.text(QStringLiteral("number")), r.integer(QStringLiteral("at"))});
    }
    return out;
}

bool chargedTooOften(const OrderBills& order) {
    for (const ItemBills& item : order.items)
        if (item.charged() > item.ordered) return true;
    return false;
}

// Takes off each receipt of the order what its credit notes brought back, per sold line (a line
// bills the order's items of one dish, so what came back of it comes off those items, first item
// first). A dish refunded leaves the receipt's other dishes charged.
void takeOffReturns(Session& s, const QString& orderId, OrderBills& order) {
    QHash<QString, QHash<QString, int64_t>> back;  // receipt → dish → quantity brought back
    const auto rows = s.query(
        QStringLiteral("SELECT sl.document_id AS receipt, sl.product_id AS product,"
                       " MIN(MAX(sl.qty, 0), ") +
            returnedOfLineSql(QStringLiteral("sl.id")) +
            QStringLiteral(") AS back FROM document_lines sl"
                           " WHERE sl.deleted_at IS NULL AND sl.product_id IS NOT NULL AND sl.document_id IN"
                           " (SELECT bi.document_id FROM bill_items bi WHERE bi.order_id = ? AND bi.deleted_at IS NULL)"),
        {orderId});
    for (const ResultRow& r : rows) {
        const int64_t qty = r.integer(QStringLiteral("back"));
        if (qty > 0) back[r.text(QStringLiteral("receipt"))][r.text(QStringLiteral("product"))] += qty;
    }
    if (back.isEmpty()) return;
    QStringList itemIds = order.items.keys();
    itemIds.sort();
    for (const QString& id : itemIds) {
        ItemBills& item = order.items[id];
        if (item.product.isEmpty()) continue;
        for (Charge& c : item.charges) {
            const auto receipt = back.find(c.receipt);
            if (receipt == back.end()) continue;
            const auto dish = receipt->find(item.product);
            if (dish == receipt->end() || *dish <= 0) continue;
            const int64_t off = std::min(*dish, c.qty);
            c.qty -= off;
            *dish -= off;
        }
    }
}

PaidTwice describe(Session& s, const QString& orderId, const std::vector<Receipt>& receipts) {
    PaidTwice out;
    out.orderId = orderId;
    for (const Receipt& r : receipts) {
        out.receipts << r.number;
        out.receiptIds << r.id;
    }
    const auto row = s.queryOne(
        QStringLiteral("SELECT o.kind AS kind, o.table_id AS table_id, o.customer_name AS customer, t.name AS name"
                       " FROM orders o LEFT JOIN dining_tables t ON t.id = o.table_id AND t.deleted_at IS NULL"
                       " WHERE o.id = ?"),
        {orderId});
    out.kind = row ? row->text(QStringLiteral("kind")) : orderKinds::dine;
    if (row && !row->isNull(QStringLiteral("table_id"))) out.tableId = row->text(QStringLiteral("table_id"));
    if (row && !row->isNull(QStringLiteral("name"))) out.tableName = row->text(QStringLiteral("name"));
    if (row && !row->isNull(QStringLiteral("customer"))) out.customerName = row->text(QStringLiteral("customer"));
    return out;
}

}  // namespace

std::vector<PaidTwice> paidTwiceIn(Session& s, const QDateTime& since) {
    const int64_t from = since.toSecsSinceEpoch();
    std::vector<std::pair<int64_t, PaidTwice>> found;  // with the latest receipt's time
    auto orders = recentOrdersItems(s, from);
    for (auto order = orders.begin(); order != orders.end(); ++order) {
        // Returns only take charges off: an order that is not charged too often without them is
        // not with them either, and its credit notes are not read.
        if (!chargedTooOften(order.value())) continue;
        takeOffReturns(s, order.key(), order.value());
        std::vector<Receipt> involved;
        QSet<QString> seen;
        for (const ItemBills& item : std::as_const(order.value().items)) {
            if (item.charged() <= item.ordered) continue;
            for (const Charge& c : item.charges)
                if (c.qty > 0 && !seen.contains(c.receipt)) {
                    seen.insert(c.receipt);
                    involved.push_back(order.value().receipts.value(c.receipt));
                }
        }
        if (involved.empty()) continue;
        std::sort(involved.begin(), involved.end(), [](const Receipt& x, const Receipt& y) {
            return std::tie(x.at, x.number, x.id) < std::tie(y.at, y.number, y.id);
        });
        const int64_t latest = involved.back().at;
        if (latest < from) continue;
        found.emplace_back(latest, describe(s, order.key(), involved));
    }
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
        return std::tie(x.first, x.second.receipts, x.second.orderId) <
               std::tie(y.first, y.second.receipts, y.second.orderId);
    });
    std::vector<PaidTwice> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

QString paidTwiceKey(const PaidTwice& p) {
    QStringList ids = p.receiptIds;
    ids.sort();
    return ids.join(QLatin1Char(','));
}

std::vector<PaidTwice> unhandledPaidTwice(Session& s, std::vector<PaidTwice> found) {
    return unhandledPaidTwice(std::move(found), s.setting(QString::fromLatin1(paidTwiceHandledKey)));
}

std::vector<PaidTwice> unhandledPaidTwice(std::vector<PaidTwice> found, const std::optional<QString>& stored) {
    if (found.empty()) return found;
    const QSet<QString> handled = handledNoticeKeys(stored);
    if (handled.isEmpty()) return found;
    std::erase_if(found, [&](const PaidTwice& p) { return handled.contains(paidTwiceKey(p)); });
    return found;
}

void markPaidTwiceHandledIn(Session& s, const PaidTwice& p, const std::vector<PaidTwice>& listed) {
    QSet<QString> still;
    for (const PaidTwice& l : listed) still.insert(paidTwiceKey(l));
    markNoticeHandledIn(s, QString::fromLatin1(paidTwiceHandledKey), paidTwiceKey(p), still);
}

}  // namespace vantrel
