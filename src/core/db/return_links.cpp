#include "core/db/return_links.h"

#include "core/db/session.h"
#include "core/db/table_sql.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {

namespace {

struct Line {
    QString id;
    QString productId;  // empty: a free-text line
    QString label;
    int64_t unitPrice = 0;
    int64_t qty = 0;
};

std::vector<Line> linesOf(Session& s, const QString& documentId, bool unlinkedOnly) {
    std::vector<Line> out;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT id, product_id, label, unit_price, qty FROM document_lines "
                            "WHERE document_id = ? AND deleted_at IS NULL") +
                 (unlinkedOnly ? QStringLiteral(" AND source_line_id IS NULL") : QString()) +
                 QStringLiteral(" ORDER BY position, id"),
             {documentId}))
        out.push_back({r.text(QStringLiteral("id")), r.isNull(QStringLiteral("product_id")) ? QString() : r.text(QStringLiteral("product_id")),
                       r.text(QStringLiteral("label")), r.integer(QStringLiteral("unit_price")),
                       r.integer(QStringLiteral("qty"))});
    return out;
}

// How well a credit-note line fits a sold line: a line of another product never does; then the
// same product, the same label and the same unit price each add, in that weight.
int fit(const Line& back, const Line& sold) {
    if (!back.productId.isEmpty() && !sold.productId.isEmpty() && back.productId != sold.productId) return 0;
    int score = 0;
    if (!back.productId.isEmpty() && back.productId == sold.productId) score += 4;
    if (back.label.trimmed().compare(sold.label.trimmed(), Qt::CaseInsensitive) == 0) score += 2;
    if (back.unitPrice == sold.unitPrice) score += 1;
    return score;
}

// Links the credit note's lines that name no sold line to the sale's lines.
void linkLines(Session& s, const QString& creditNoteId, const QString& saleId) {
    const std::vector<Line> back = linesOf(s, creditNoteId, true);
    if (back.empty()) return;
    const std::vector<Line> sold = linesOf(s, saleId, false);
    if (sold.empty()) return;
    // What the sale's final credit notes already bring back of each line.
    QHash<QString, int64_t> taken;
    for (const ResultRow& r : s.query(returnedOfSoldLinesSql(), {saleId}))
        taken.insert(r.text(QStringLiteral("line")), r.integer(QStringLiteral("qty")));
    for (const Line& line : back) {
        // The best fit that still has room for the whole line, else the best with some room, else
        // the best at all: a line returned once too often stays counted against its sold line.
        std::optional<std::size_t> best;
        int bestScore = 0;
        int bestRoom = -1;  // 2: room for all of it, 1: some room, 0: none
        for (std::size_t i = 0; i < sold.size(); ++i) {
            const int score = fit(line, sold[i]);
            if (score == 0) continue;
            const int64_t room = sold[i].qty - taken.value(sold[i].id, 0);
            const int roomRank = room >= line.qty ? 2 : room > 0 ? 1 : 0;
            if (!best || roomRank > bestRoom || (roomRank == bestRoom && score > bestScore)) {
                best = i;
                bestScore = score;
                bestRoom = roomRank;
            }
        }
        if (!best) continue;
        s.execute(QStringLiteral("UPDATE document_lines SET source_line_id = ? WHERE id = ?"), {sold[*best].id, line.id});
        taken[sold[*best].id] += line.qty;
    }
}

// The credit notes to look at, in the order they were made (so that earlier returns take their
// lines first, the same on every PC).
int linkAll(Session& s, const std::vector<ResultRow>& creditNotes) {
    int linked = 0;
    for (const ResultRow& cn : creditNotes) {
        const QString id = cn.text(QStringLiteral("id"));
        QString saleId = cn.isNull(QStringLiteral("sale_id")) ? QString() : cn.text(QStringLiteral("sale_id"));
        if (saleId.isEmpty()) {
            const QString number = cn.text(QStringLiteral("note")).trimmed().toUpper();
            if (number.isEmpty()) continue;
            const auto sale = s.queryOne(
                QStringLiteral("SELECT id FROM documents WHERE number = ? AND kind IN ('receipt', 'invoice') "
                               "AND deleted_at IS NULL AND party_id IS ? "
                               "ORDER BY device_id = ? DESC, created_at, id LIMIT 1"),
                {number, cn.value(QStringLiteral("party_id")), cn.text(QStringLiteral("device_id"))});
            if (!sale) continue;
            saleId = sale->text(QStringLiteral("id"));
            s.execute(QStringLiteral("UPDATE documents SET sale_id = ? WHERE id = ?"), {saleId, id});
            ++linked;
        }
        linkLines(s, id, saleId);
    }
    return linked;
}

const QString kColumns = QStringLiteral("SELECT id, note, party_id, device_id, sale_id, created_at FROM documents d ");
const QString kUnlinked = QStringLiteral(
    "d.kind = 'credit_note' AND d.deleted_at IS NULL AND ((d.sale_id IS NULL AND d.note IS NOT NULL) OR "
    "(d.sale_id IS NOT NULL AND EXISTS (SELECT 1 FROM document_lines l WHERE l.document_id = d.id "
    "AND l.source_line_id IS NULL AND l.deleted_at IS NULL)))");
const QString kOrder = QStringLiteral(" ORDER BY d.created_at, d.id");

}  // namespace

QString countsAgainstSaleSql(const QString& creditNote, const QString& saleId) {
    return creditNote + QStringLiteral(".kind = 'credit_note' AND ") + creditNote + QStringLiteral(".sale_id = ") +
           saleId + QStringLiteral(" AND ") + creditNote + QStringLiteral(".status = 'final' AND ") + creditNote +
           QStringLiteral(".deleted_at IS NULL");
}

QString returnedOfSoldLinesSql() {
    // CROSS JOIN keeps this order (SQLite never reorders it): the sale's lines, the lines that
    // name each (idx_lines_source), their credit note by its key. Left to choose, the planner
    // started from the credit notes through the index on kind and status, and so read every
    // credit note of the store for each sale.
    return QStringLiteral(
        "SELECT l.source_line_id AS line, SUM(l.qty) AS qty FROM document_lines sl "
        "CROSS JOIN document_lines l ON l.source_line_id = sl.id CROSS JOIN documents d ON d.id = l.document_id "
        "WHERE sl.document_id = ? AND d.kind = 'credit_note' AND d.status = 'final' AND d.deleted_at IS NULL "
        "AND l.deleted_at IS NULL GROUP BY l.source_line_id");
}

int linkCreditNotes(Session& s) {
    return linkAll(s, s.query(kColumns + QStringLiteral("WHERE ") + kUnlinked + kOrder));
}

int linkCreditNotes(Session& s, const QStringList& documentIds, const QStringList& lineIds) {
    // The credit notes named, and those holding one of the lines named.
    std::vector<ResultRow> creditNotes = s.query(
        kColumns + QStringLiteral("WHERE (d.id IN (SELECT value FROM json_each(?)) OR d.id IN (SELECT document_id FROM "
                                  "document_lines WHERE id IN (SELECT value FROM json_each(?)))) AND ") + kUnlinked,
        {jsonList(documentIds), jsonList(lineIds)});
    std::sort(creditNotes.begin(), creditNotes.end(), [](const ResultRow& a, const ResultRow& b) {
        const int64_t ta = a.integer(QStringLiteral("created_at")), tb = b.integer(QStringLiteral("created_at"));
        return ta != tb ? ta < tb : a.text(QStringLiteral("id")) < b.text(QStringLiteral("id"));
    });
    return linkAll(s, creditNotes);
}

}  // namespace vantrel::db
