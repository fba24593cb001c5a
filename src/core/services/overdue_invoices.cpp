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

// The invoices past due with something left to pay, and what is left, from the invoice dues the
// store keeps (only the invoices still owed something): a store keeps tens of thousands of
// invoices past due and paid, and this list is read again after every sale and payment. The ? is
// the cut-off second.
// The document's columns come under their own names, in their declared order, so that each is
// read at its known place rather than looked up by a prefixed name.
// CROSS JOIN keeps the dues as the outer table: ordered by the invoice's due date, SQLite would
// otherwise walk every invoice ever due through its due-date index (tens of thousands, most of
// them paid) to find the few still owed, twenty times slower on a busy store.
const QString& overdueSql() {
    static const QString sql = [] {
        QStringList columns;
        for (const ColumnSpec& c : DocumentsTable::spec().columns) columns << QStringLiteral("d.") + quoteIdent(c.sqlName);
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(", u.left_to_pay AS left_to_pay FROM invoice_dues u CROSS JOIN documents d ON "
                              "d.id = u.document_id WHERE u.due_date < ? ORDER BY d.due_date, d.created_at, d.id");
    }();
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
        Document doc = Document::read(row);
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
