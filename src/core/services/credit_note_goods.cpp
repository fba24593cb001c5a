/*
 * Loads many documents with their lines in one joined query, then puts them in the caller's order.
 * The join gives one row per line, so a hash by document id gathers the rows of a document into
 * one entry. A second pass over the requested ids moves the entries out, which settles order,
 * unknown ids and repeats together.
 */
#include "core/services/credit_note_goods.h"

#include <QHash>

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"

namespace vantrel {

std::vector<CreditNoteGoods> creditNoteGoodsIn(db::Session& s, const QStringList& ids) {
    if (ids.isEmpty()) return {};
    // The documents through their primary key, each with its live lines in the order it shows them.
    // Row by row as they are read: a list's batch of thousands holds no copy of every row at once.
    QHash<QString, CreditNoteGoods> byId;
    byId.reserve(ids.size());
    s.forEach(
        QStringLiteral("SELECT d.id AS id, d.number AS number, d.date AS date, d.total AS total, p.name AS party, "
                       "l.id AS line, l.label AS label, l.qty AS qty, l.unit_price AS price FROM documents d "
                       "LEFT JOIN parties p ON p.id = d.party_id "
                       "LEFT JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                       "WHERE d.id IN (SELECT value FROM json_each(?)) ORDER BY d.id, l.position, l.id"),
        {db::jsonList(ids)}, [&byId](const db::ResultRow& r) {
            const QString id = r.text(QStringLiteral("id"));
            auto it = byId.find(id);
            // Document columns repeat on every joined row, so only the first row fills the header;
            // a document with three lines takes three rows but one entry.
            if (it == byId.end()) {
                CreditNoteGoods g;
                g.id = id;
                g.number = r.text(QStringLiteral("number"));
                g.date = r.integer(QStringLiteral("date"));
                g.total = r.integer(QStringLiteral("total"));
                if (!r.isNull(QStringLiteral("party"))) g.partyName = r.text(QStringLiteral("party"));
                it = byId.emplace(id, std::move(g));
            }
            // The left join gives a document without live lines a single row with a null line id;
            // it keeps its header and an empty list.
            if (!r.isNull(QStringLiteral("line")))
                it->lines.push_back({r.text(QStringLiteral("label")), r.integer(QStringLiteral("qty")),
                                     r.integer(QStringLiteral("price"))});
            return true;
        });
    std::vector<CreditNoteGoods> out;
    out.reserve(static_cast<size_t>(byId.size()));
    for (const QString& id : ids) {
        auto it = byId.find(id);
        if (it == byId.end()) continue;
        out.push_back(std::move(*it));
        // Erasing after the move makes a repeated id find nothing, instead of returning a
        // moved-from entry: ids A, B, A give A, B.
        byId.erase(it);
    }
    return out;
}

QFuture<std::vector<CreditNoteGoods>> readCreditNoteGoods(db::AppDatabase& db, QStringList ids) {
    // The closure owns the ids because it may run after the caller's list is gone.
    return db.run([ids = std::move(ids)](db::Session& s) { return creditNoteGoodsIn(s, ids); });
}

}  // namespace vantrel
