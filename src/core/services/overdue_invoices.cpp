#include "core/services/overdue_invoices.h"

#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"

namespace vantrel {

using namespace vantrel::db;

namespace {

constexpr int64_t kMsecsPerDay = 86'400'000;

const QString& overdueSql() {
    static const QString sql =
        QStringLiteral("SELECT ") + joinColumns(DocumentsTable::spec(), QStringLiteral("d")) +
        QStringLiteral(", d.total - COALESCE((SELECT SUM(p.amount) FROM payments p WHERE p.document_id = d.id "
                       "AND p.deleted_at IS NULL AND p.direction = 'in'), 0) AS left_to_pay "
                       "FROM documents d WHERE d.kind = 'invoice' AND d.status = 'final' AND d.deleted_at IS NULL "
                       "AND d.due_date IS NOT NULL AND d.due_date < ? "
                       "ORDER BY d.due_date, d.created_at, d.id");
    return sql;
}

}  // namespace

std::vector<Overdue> OverdueInvoices::overdueIn(Session& s) {
    const QDateTime now = s.now();
    const auto rows = s.query(overdueSql(), {static_cast<int64_t>(now.toSecsSinceEpoch())});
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
