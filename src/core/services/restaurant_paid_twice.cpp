#include "core/services/restaurant_paid_twice.h"

#include "core/db/session.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/orders.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace vantrel {

using namespace vantrel::db;

namespace {

struct Bill {
    QString device;
    int64_t held = 0;  // the bills of the order its PC held when it was paid
    QString receipt;   // document id
    QString number;
    int64_t receiptAt = 0;
    bool counts = false;  // its receipt is final and not deleted
    // Filled in below: its place among the bills of its own PC, and how many bills of the other
    // PCs its PC held at most when it was paid.
    int64_t rank = 0;
    int64_t othersHeld = 0;
};

// Every bill of the orders that have a bill whose receipt was made at `since` or after, by order
// and then in the order each PC made them.
QHash<QString, std::vector<Bill>> recentOrdersBills(Session& s, int64_t since) {
    const auto rows = s.query(
        QStringLiteral("SELECT b.note AS parent, b.device_id AS device, b.guests AS held, d.id AS receipt,"
                       " d.number AS number, d.created_at AS receipt_at,"
                       " (d.status = ? AND d.deleted_at IS NULL) AS counts"
                       " FROM orders b JOIN documents d ON d.id = b.document_id"
                       " WHERE b.status = ? AND b.deleted_at IS NULL AND b.note IN ("
                       "  SELECT r.note FROM documents e JOIN orders r ON r.document_id = e.id"
                       "  WHERE e.created_at >= ? AND r.status = ? AND r.deleted_at IS NULL)"
                       " ORDER BY b.note, b.created_at, b.id"),
        {documentStatuses::final, orderStatuses::bill, since, orderStatuses::bill});
    QHash<QString, std::vector<Bill>> out;
    for (const ResultRow& r : rows) {
        Bill b;
        b.device = r.text(QStringLiteral("device"));
        b.held = r.integer(QStringLiteral("held"));
        b.receipt = r.text(QStringLiteral("receipt"));
        b.number = r.text(QStringLiteral("number"));
        b.receiptAt = r.integer(QStringLiteral("receipt_at"));
        b.counts = r.integer(QStringLiteral("counts")) != 0;
        out[r.text(QStringLiteral("parent"))].push_back(std::move(b));
    }
    return out;
}

// A PC's bills reach the other PCs in the order it made them, so a bill that knew another PC's
// bill knew every earlier bill of that PC too: it held at least rank + 1 of that PC's bills.
// Holding fewer bills of the other PCs than that proves it never saw it.
bool unaware(const Bill& of, const Bill& other) { return other.rank >= of.othersHeld; }

bool returnedOrCancelled(Session& s, const Bill& b) {
    return !b.counts ||
           s.queryOne(QStringLiteral("SELECT 1 AS found FROM documents WHERE kind = ? AND note = ? AND status = ?"
                                     " AND deleted_at IS NULL"),
                      {documentKinds::creditNote, b.number, documentStatuses::final})
               .has_value();
}

QSet<QString> productsOf(Session& s, const QString& receipt) {
    QSet<QString> out;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT DISTINCT product_id AS p FROM document_lines"
                                                     " WHERE document_id = ? AND product_id IS NOT NULL"
                                                     " AND deleted_at IS NULL"),
                                      {receipt}))
        out.insert(r.text(QStringLiteral("p")));
    return out;
}

PaidTwice describe(Session& s, const QString& orderId, const Bill& earlier, const Bill& later) {
    PaidTwice out;
    out.orderId = orderId;
    out.first = earlier.number;
    out.second = later.number;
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
    std::vector<std::pair<int64_t, PaidTwice>> found;  // with the later receipt's time
    QHash<QString, QSet<QString>> products;            // by receipt, read once
    const auto productsFor = [&](const QString& receipt) -> const QSet<QString>& {
        auto it = products.find(receipt);
        if (it == products.end()) it = products.insert(receipt, productsOf(s, receipt));
        return *it;
    };
    const QHash<QString, std::vector<Bill>> orders = recentOrdersBills(s, from);
    for (auto it = orders.constBegin(); it != orders.constEnd(); ++it) {
        std::vector<Bill> bills = it.value();
        QHash<QString, int64_t> made;  // bills met so far per PC
        for (Bill& b : bills) {
            b.rank = made[b.device]++;
            b.othersHeld = std::max<int64_t>(0, b.held - b.rank);
        }
        if (made.size() < 2) continue;  // one PC's payments follow one another
        for (size_t i = 0; i < bills.size(); ++i) {
            for (size_t j = i + 1; j < bills.size(); ++j) {
                const Bill& a = bills[i];
                const Bill& b = bills[j];
                if (a.device == b.device || !unaware(a, b) || !unaware(b, a)) continue;
                const Bill& earlier = std::tie(a.receiptAt, a.number) <= std::tie(b.receiptAt, b.number) ? a : b;
                const Bill& later = &earlier == &a ? b : a;
                if (later.receiptAt < from) continue;
                if (returnedOrCancelled(s, a) || returnedOrCancelled(s, b)) continue;
                const QSet<QString>& one = productsFor(a.receipt);
                const QSet<QString>& two = productsFor(b.receipt);
                if (!one.intersects(two)) continue;  // two guests paying their own dishes at once
                found.emplace_back(later.receiptAt, describe(s, it.key(), earlier, later));
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
        return std::tie(x.first, x.second.second, x.second.first) < std::tie(y.first, y.second.second, y.second.first);
    });
    std::vector<PaidTwice> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

}  // namespace vantrel
