// The data check: read-only queries, one report.
#include "core/services/data_check.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/stored_amounts.h"
#include "core/db/stored_bound_guard.h"
#include "core/db/table_sql.h"
#include "core/money/stored_bound.h"
#include "core/services/backup_service.h"

#include <iterator>

#include <QHash>

namespace vantrel {
namespace {

QStringList firstColumn(db::Session& s, const QString& sql) {
    QStringList out;
    s.forEach(sql, {}, [&out](const db::ResultRow& r) {
        out << db::sqlValueText(r.values().front());
        return true;
    });
    return out;
}

// Lines of any state whose document row is gone; a soft-deleted document still counts as there.
const QString orphanLinesSql = QStringLiteral(
    "SELECT COUNT(*) AS n FROM document_lines l WHERE NOT EXISTS (SELECT 1 FROM documents d WHERE d.id = l.document_id)");

const QString negativeStockSql = QStringLiteral(
    "SELECT p.name FROM products p "
    "JOIN (SELECT product_id, SUM(qty) AS stock FROM stock_movements WHERE deleted_at IS NULL GROUP BY product_id) m "
    "ON m.product_id = p.id "
    "WHERE p.deleted_at IS NULL AND p.track_stock = 1 AND m.stock < 0");

// Receipts, in practice: every kind but those of the document editor. A difference of up to one
// currency unit (100 hundredths) is rounding, not a fault.
const QString totalMismatchesSql = QStringLiteral(
    "SELECT d.number FROM documents d "
    "JOIN (SELECT document_id, SUM(line_total) AS lines FROM document_lines WHERE deleted_at IS NULL "
    "GROUP BY document_id) l ON l.document_id = d.id "
    "WHERE d.deleted_at IS NULL AND d.status <> 'cancelled' "
    "AND d.kind NOT IN ('invoice', 'quote', 'proforma', 'delivery', 'purchase', 'order', 'credit_note', "
    "'purchase_return') "
    "AND ABS(d.total - d.stamp + d.discount - l.lines) > 100");

const QString missingPartySql = QStringLiteral(
    "SELECT d.number FROM documents d "
    "WHERE d.deleted_at IS NULL AND d.kind IN ('invoice', 'purchase') "
    "AND (d.party_id IS NULL OR NOT EXISTS (SELECT 1 FROM parties p WHERE p.id = d.party_id))");

// Enough to find and mend them: a store holds none, or a handful from one mistaken entry.
constexpr int kStoredValuesShown = 20;

// Every value of a measured column that the store's guard would refuse now, with the place the
// backup would name it by.
std::vector<StoredValueFault> storedValueFaults(db::Session& s) {
    std::vector<StoredValueFault> out;
    for (const auto& [table, columns] : db::measuredTables()) {
        QStringList tests;
        QStringList kinds;  // per column: 0 kept, 1 beyond the bound, 2 not a whole number
        const QString b = QString::number(kMaxStoredMagnitude);
        for (const QString& column : columns) {
            const QString c = db::quoteIdent(column);
            tests << db::storedValueRefusedSql(c);
            kinds << QStringLiteral("CASE WHEN NOT %1 THEN 0 WHEN typeof(%2) IN ('integer', 'real') AND %2 NOT BETWEEN -%3 AND %3 "
                                    "THEN 1 ELSE 2 END")
                         .arg(tests.back(), c, b);
        }
        const QString t = db::quoteIdent(table);
        const auto rows = s.query(QStringLiteral("SELECT rowid AS r, ") + kinds.join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE ") + tests.join(QStringLiteral(" OR ")) +
                                  QStringLiteral(" ORDER BY rowid LIMIT %1").arg(kStoredValuesShown));
        for (const db::ResultRow& r : rows) {
            const int64_t rowid = r.values()[0].index() == 1 ? std::get<int64_t>(r.values()[0]) : 0;
            const int64_t number = s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + t + QStringLiteral(" WHERE rowid <= ?"),
                                              {rowid})
                                       ->integer(QStringLiteral("n"));
            for (int i = 0; i < columns.size(); ++i) {
                const db::SqlValue& v = r.values()[static_cast<size_t>(i) + 1];
                if (v.index() == 1 && std::get<int64_t>(v) != 0)
                    out.push_back({table, number, columns[i], std::get<int64_t>(v) == 1});
            }
            if (static_cast<int>(out.size()) >= kStoredValuesShown) return out;
        }
    }
    return out;
}

}  // namespace

HealthReport BackupService::checkIn(db::Session& s) {
    // One transaction, so the answers describe the same moment.
    return s.transaction([](db::Session& s) {
        HealthReport r;
        r.orphanLines = s.queryOne(orphanLinesSql)->integer(QStringLiteral("n"));
        r.negativeStock = firstColumn(s, negativeStockSql);
        r.totalMismatches = firstColumn(s, totalMismatchesSql);
        r.missingParty = firstColumn(s, missingPartySql);
        r.storedValues = storedValueFaults(s);
        std::vector<ReturnCase> cases = returnCasesIn(s, std::nullopt);
        r.returnCases = ReturnCases(std::make_move_iterator(cases.begin()), std::make_move_iterator(cases.end()));
        return r;
    });
}

QFuture<HealthReport> BackupService::check() {
    return db_.run([](db::Session& s) { return checkIn(s); });
}

}  // namespace vantrel
