#include "core/services/overdue_invoices.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"

namespace vantrel {

using namespace vantrel::db;

namespace {

constexpr int64_t kMsecsPerDay = 86'400'000;

// The invoices past due with something left to pay, and what is left. Only those rows leave the
// query: a store keeps tens of thousands of invoices past due and paid, and this list is read
// again after every sale and payment. What was received is summed per invoice from the payments
// index by document. The ? is the cut-off second.
const QString& overdueSql() {
    static const QString sql =
        QStringLiteral("SELECT ") + joinColumns(DocumentsTable::spec(), QStringLiteral("d")) +
        QStringLiteral(", u.left_to_pay AS left_to_pay FROM (SELECT i.id AS id, i.total - COALESCE("
                       "(SELECT SUM(p.amount) FROM payments p WHERE p.document_id = i.id AND p.deleted_at IS NULL "
                       "AND p.direction = 'in'), 0) AS left_to_pay FROM documents i "
                       "WHERE i.kind = 'invoice' AND i.status = 'final' AND i.deleted_at IS NULL "
                       "AND i.due_date IS NOT NULL AND i.due_date < ?) u "
                       "JOIN documents d ON d.id = u.id WHERE u.left_to_pay >= 1 "
                       "ORDER BY d.due_date, d.created_at, d.id");
    return sql;
}

}  // namespace

std::vector<Overdue> OverdueInvoices::overdueIn(Session& s) {
    const QDateTime now = s.now();
    const int64_t cutoff = now.toSecsSinceEpoch();
    const auto rows = s.query(overdueSql(), {cutoff});
    std::vector<Overdue> out;
    for (const ResultRow& row : rows) {
        const int64_t left = row.integer(QStringLiteral("left_to_pay"));
        if (left < 1) continue;
        Document doc = Document::read(row, QStringLiteral("d"));
        const int64_t late = (now.toMSecsSinceEpoch() - doc.dueDate->toMSecsSinceEpoch()) / kMsecsPerDay;
        out.push_back(Overdue{std::move(doc), left, late});
    }
    return out;
}

QFuture<std::vector<Overdue>> OverdueInvoices::overdue() {
    return db_.run([self = *this](Session& s) mutable { return self.overdueIn(s); });
}

LiveQuery<std::vector<Overdue>>* OverdueInvoices::watchOverdue(QObject* parent) {
    return db_.watch<std::vector<Overdue>>({QStringLiteral("documents"), QStringLiteral("payments")},
                                          [self = *this](Session& s) mutable { return self.overdueIn(s); }, parent);
}

}  // namespace vantrel
