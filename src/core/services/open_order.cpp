/*
 * Works out what is left to pay of a restaurant order from its item rows and the bills that name
 * them. openItemsIn runs the whole path: it selects the rows that may hold something open,
 * billedItemsIn sums the billed quantities per item, and keepOpenItems reduces the rows through
 * openQty. The row supplies what was ordered and the bills supply what was paid.
 */
#include "core/services/open_order.h"

#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/documents.h"
#include "core/money/money_math.h"

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

// A bill counts while its receipt is final and not deleted; one whose receipt has not arrived yet
// counts too, so that an item is never offered for payment twice on its account.
const QString kBillCounts = QStringLiteral("(d.id IS NULL OR (d.status = ? AND d.deleted_at IS NULL))");

}  // namespace

bool OpenOrder::hasUnsent() const {
    return std::any_of(items.begin(), items.end(),
                       [](const db::OrderItem& i) { return i.status == db::orderItemStatuses::new_; });
}

int64_t OpenOrder::total() const {
    int64_t sum = 0;
    // Rounding per item can differ from rounding the sum: two items of qty 1500 at 333 are 499.5
    // each, so they add up to 1000, not 999.
    for (const db::OrderItem& i : items) sum = checkedAdd(sum, amountForQty(i.qty, i.unitPrice));
    return sum;
}

// The outer parentheses keep the OR together when a caller joins the condition to others with AND,
// as openItemsIn does.
QString mayBeOpenSql(const QString& alias) {
    const QString p = alias.isEmpty() ? QString() : QStringLiteral("\"") + alias + QStringLiteral("\".");
    return QStringLiteral("(") + p + QStringLiteral("\"deleted_at\" IS NULL OR ") + p + QStringLiteral("\"paid_qty\" > 0)");
}

BilledItems billedItemsIn(Session& s, const QStringList& orderIds) {
    BilledItems out;
    if (orderIds.isEmpty()) return out;
    const QString ids = jsonList(orderIds);
    // The CASE stands in the sum, not in WHERE, so an item whose receipts were all cancelled still
    // gets a row, with paid 0. The status is bound first because its placeholder comes before the
    // one in json_each.
    const auto rows = s.query(
        QStringLiteral("SELECT bi.order_item_id AS item, SUM(CASE WHEN ") + kBillCounts +
            QStringLiteral(" THEN bi.qty ELSE 0 END) AS paid FROM bill_items bi"
                           " LEFT JOIN documents d ON d.id = bi.document_id"
                           " WHERE bi.deleted_at IS NULL AND bi.order_id IN (SELECT value FROM json_each(?))"
                           " GROUP BY bi.order_item_id"),
        {documentStatuses::final, ids});
    for (const ResultRow& r : rows)
        out.insert(r.text(QStringLiteral("item")), ItemBilled{r.integer(QStringLiteral("paid")), true});
    return out;
}

int64_t orderedQty(const OrderItem& item) {
    return item.deletedAt ? item.paidQty : checkedAdd(item.qty, item.paidQty);
}

// Two PCs each bill 1000 of 3000 and the surviving row says qty 2000, paidQty 1000: 3000 ordered
// less 2000 billed leaves 1000 open.
int64_t openQty(const OrderItem& item, const BilledItems& billed) {
    const auto found = billed.constFind(item.id);
    if (found == billed.constEnd() || !found->billed) return item.deletedAt ? 0 : std::max<int64_t>(item.qty, 0);
    return std::max<int64_t>(0, orderedQty(item) - found->paid);
}

int64_t openItemQtyIn(Session& s, const OrderItem& item) { return openQty(item, billedItemsIn(s, {item.orderId})); }

// Needs rows as read from the store: qty is overwritten while paidQty stays, so a second pass
// would take the payments off again.
bool keepOpenItems(std::vector<OrderItem>& items, const BilledItems& billed) {
    bool anyBilled = false;
    std::vector<OrderItem> kept;
    kept.reserve(items.size());
    for (OrderItem& item : items) {
        if (billed.contains(item.id)) anyBilled = true;
        const int64_t open = openQty(item, billed);
        if (open < 1) continue;
        item.qty = open;
        item.deletedAt = std::nullopt;
        kept.push_back(std::move(item));
    }
    items = std::move(kept);
    // An order with no bills is not reported as paid, even when nothing is left in the list.
    return anyBilled && items.empty();
}

std::vector<OrderItem> openItemsIn(Session& s, const QString& orderId, bool* paid) {
    std::vector<OrderItem> items = s.orderItems().select(
        QStringLiteral("\"order_id\" = ? AND ") + mayBeOpenSql(), {orderId}, QStringLiteral("\"created_at\", \"id\""));
    const bool none = keepOpenItems(items, billedItemsIn(s, {orderId}));
    if (paid) *paid = none;
    return items;
}

// The inner join passes over a bill whose receipt has not arrived, though billedItemsIn counts it,
// so a fully paid order can still give none here.
std::optional<QString> lastReceiptIn(Session& s, const QString& orderId) {
    const auto row = s.queryOne(
        QStringLiteral("SELECT d.id AS id FROM bill_items bi JOIN documents d ON d.id = bi.document_id"
                       " WHERE bi.order_id = ? AND bi.deleted_at IS NULL AND d.status = ? AND d.deleted_at IS NULL"
                       " ORDER BY d.created_at DESC, d.number DESC, d.id DESC LIMIT 1"),
        {orderId, documentStatuses::final});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("id"));
}

}  // namespace vantrel
