// The data check: four read-only queries, one report.
#include "core/services/data_check.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"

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

}  // namespace

HealthReport BackupService::checkIn(db::Session& s) {
    // One transaction, so the four answers describe the same moment.
    return s.transaction([](db::Session& s) {
        HealthReport r;
        r.orphanLines = s.queryOne(orphanLinesSql)->integer(QStringLiteral("n"));
        r.negativeStock = firstColumn(s, negativeStockSql);
        r.totalMismatches = firstColumn(s, totalMismatchesSql);
        r.missingParty = firstColumn(s, missingPartySql);
        return r;
    });
}

QFuture<HealthReport> BackupService::check() {
    return db_.run([](db::Session& s) { return checkIn(s); });
}

}  // namespace vantrel
