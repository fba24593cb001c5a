#include "core/db/sale_returns_sql.h"

namespace vantrel::db {

QString countsAgainstSaleSql(const QString& creditNote, const QString& saleId) {
    return creditNote + QStringLiteral(".kind = 'credit_note' AND ") + creditNote + QStringLiteral(".sale_id = ") +
           saleId + QStringLiteral(" AND ") + creditNote + QStringLiteral(".status = 'final' AND ") + creditNote +
           QStringLiteral(".deleted_at IS NULL");
}

QString returnedOfSoldLinesSql(const QString& creditNoteCondition) {
    // CROSS JOIN keeps this order (SQLite never reorders it): the sale's lines, the lines that
    // name each (idx_lines_source), their credit note by its key. Left to choose, the planner
    // started from the credit notes through the index on kind and status, and so read every
    // credit note of the store for each sale.
    return QStringLiteral(
               "SELECT l.source_line_id AS line, SUM(l.qty) AS qty FROM document_lines sl "
               "CROSS JOIN document_lines l ON l.source_line_id = sl.id CROSS JOIN documents d ON d.id = l.document_id "
               "WHERE sl.document_id = ? AND d.kind = 'credit_note' AND d.status = 'final' AND d.deleted_at IS NULL "
               "AND l.deleted_at IS NULL") +
           creditNoteCondition + QStringLiteral(" GROUP BY l.source_line_id");
}

}  // namespace vantrel::db
