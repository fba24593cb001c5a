#include "core/services/restaurant_paid_twice.h"

#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/orders.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace vantrel {

using namespace vantrel::db;

namespace {

struct Receipt {
    QString id;
    QString number;
    int64_t at = 0;
};

struct ItemBills {
    int64_t ordered = 0;  // the most any bill saw ordered of the item
    int64_t paid = 0;     // what the receipts that still count paid of it
    std::vector<Receipt> receipts;  // those receipts
};

// What every bill of the orders paid of each item, for the orders that have a bill whose receipt
// was made at `since` or after: by order, then by item.
QHash<QString, QHash<QString, ItemBills>> recentOrdersItems(Session& s, int64_t since) {
    // A receipt counts while it is final, not deleted and not refunded by a credit note.
    const auto rows = s.query(
        QStringLiteral("SELECT bi.order_id AS parent, bi.order_item_id AS item, bi.qty AS qty,"
                       " bi.ordered_qty AS ordered, d.id AS receipt, d.number AS number, d.created_at AS at,"
                       " (d.status = ? AND d.deleted_at IS NULL AND NOT EXISTS (SELECT 1 FROM documents c"
                       "  WHERE c.kind = ? AND c.note = d.number AND c.status = ? AND c.deleted_at IS NULL)) AS counts"
                       " FROM bill_items bi JOIN documents d ON d.id = bi.document_id"
                       " WHERE bi.deleted_at IS NULL AND bi.order_id IN ("
                       "  SELECT b.note FROM documents e JOIN orders b ON b.document_id = e.id"
                       "  WHERE e.created_at >= ? AND b.status = ? AND b.deleted_at IS NULL)"
                       " ORDER BY d.created_at, d.number, d.id"),
        {documentStatuses::final, documentKinds::creditNote, documentStatuses::final, since, orderStatuses::bill});
    QHash<QString, QHash<QString, ItemBills>> out;
    for (const ResultRow& r : rows) {
        ItemBills& item = out[r.text(QStringLiteral("parent"))][r.text(QStringLiteral("item"))];
        item.ordered = std::max(item.ordered, r.integer(QStringLiteral("ordered")));
        if (r.integer(QStringLiteral("counts")) == 0) continue;
        item.paid += r.integer(QStringLiteral("qty"));
        item.receipts.push_back(
            {r.text(QStringLiteral("receipt")), r.text(QStringLiteral("number")), r.integer(QStringLiteral("at"))});
    }
    return out;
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

QStringList handledKeys(const std::optional<QString>& stored) {
    QStringList out;
    if (!stored) return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(stored->toUtf8()).array())
        if (v.isString()) out << v.toString();
    return out;
}

}  // namespace

std::vector<PaidTwice> paidTwiceIn(Session& s, const QDateTime& since) {
    const int64_t from = since.toSecsSinceEpoch();
    std::vector<std::pair<int64_t, PaidTwice>> found;  // with the latest receipt's time
    const auto orders = recentOrdersItems(s, from);
    for (auto order = orders.constBegin(); order != orders.constEnd(); ++order) {
        std::vector<Receipt> involved;
        QSet<QString> seen;
        for (const ItemBills& item : order.value()) {
            if (item.paid <= item.ordered) continue;
            for (const Receipt& r : item.receipts)
                if (!seen.contains(r.id)) {
                    seen.insert(r.id);
                    involved.push_back(r);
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
    const QStringList handledList = handledKeys(stored);
    if (handledList.isEmpty()) return found;
    const QSet<QString> handled(handledList.begin(), handledList.end());
    std::erase_if(found, [&](const PaidTwice& p) { return handled.contains(paidTwiceKey(p)); });
    return found;
}

void markPaidTwiceHandledIn(Session& s, const PaidTwice& p, const std::vector<PaidTwice>& listed) {
    QSet<QString> still;
    for (const PaidTwice& l : listed) still.insert(paidTwiceKey(l));
    const QString key = paidTwiceKey(p);
    QJsonArray kept;
    for (const QString& k : handledKeys(s.setting(QString::fromLatin1(paidTwiceHandledKey))))
        if (k != key && still.contains(k)) kept.append(k);
    kept.append(key);
    s.setSetting(QString::fromLatin1(paidTwiceHandledKey),
                 QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}

}  // namespace vantrel
