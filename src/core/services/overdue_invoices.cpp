#include "core/services/overdue_invoices.h"

#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"

namespace vantrel {

using namespace vantrel::db;

namespace {

constexpr int64_t kMsecsPerDay = 86'400'000;

// The invoices past due, with what was received for each. The payments are summed for those
// invoices only, in one pass, so the list stays one query whether or not payments are indexed
// by document (a sum per invoice would scan every payment once per invoice).
// Both ? are the cut-off second.
const QString& overdueSql() {
    static const QString sql =
        QStringLiteral("SELECT ") + joinColumns(DocumentsTable::spec(), QStringLiteral("d")) +
        QStringLiteral(", d.total - COALESCE(y.paid, 0) AS left_to_pay FROM documents d "
                       "LEFT JOIN (SELECT p.document_id AS document_id, SUM(p.amount) AS paid FROM payments p "
                       "WHERE p.deleted_at IS NULL AND p.direction = 'in' AND p.document_id IN "
                       "(SELECT i.id FROM documents i WHERE i.kind = 'invoice' AND i.status = 'final' "
                       "AND i.deleted_at IS NULL AND i.due_date IS NOT NULL AND i.due_date < ?) "
                       "GROUP BY p.document_id) y ON y.document_id = d.id "
                       "WHERE d.kind = 'invoice' AND d.status = 'final' AND d.deleted_at IS NULL "
                       "AND d.due_date IS NOT NULL AND d.due_date < ? "
                       "ORDER BY d.due_date, d.created_at, d.id");
    return sql;
}

}  // namespace

std::vector<Overdue> OverdueInvoices::overdueIn(Session& s) {
    const QDateTime now = s.now();
    const int64_t cutoff = now.toSecsSinceEpoch();
    const auto rows = s.query(overdueSql(), {cutoff, cutoff});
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
