#include "core/db/return_links.h"

#include "core/db/session.h"
#include "core/db/table_sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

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

// A credit note's place in the order the links are made in: when it was made, then its id.
struct MadeAt {
    int64_t at = 0;
    QString id;
};

// "What came back of each sold line" (returnedOfSoldLinesSql), with an extra condition on the
// credit note `d` before its grouping.
QString returnedOfSoldLinesWhere(const QString& extra) {
    // CROSS JOIN keeps this order (SQLite never reorders it): the sale's lines, the lines that
    // name each (idx_lines_source), their credit note by its key. Left to choose, the planner
    // started from the credit notes through the index on kind and status, and so read every
    // credit note of the store for each sale.
    return QStringLiteral(
               "SELECT l.source_line_id AS line, SUM(l.qty) AS qty FROM document_lines sl "
               "CROSS JOIN document_lines l ON l.source_line_id = sl.id CROSS JOIN documents d ON d.id = l.document_id "
               "WHERE sl.document_id = ? AND d.kind = 'credit_note' AND d.status = 'final' AND d.deleted_at IS NULL "
               "AND l.deleted_at IS NULL") +
           extra + QStringLiteral(" GROUP BY l.source_line_id");
}

// What the sale's final credit notes already bring back of each of its lines: all of them, or
// with `before` only those made before that credit note. An older credit note is weighed against
// what its sale still held when it was made: a return made later at the till (while it counted
// against no sale) does not make it belong elsewhere; it makes that sale's goods come back twice,
// which the checks then say.
QHash<QString, int64_t> takenOf(Session& s, const QString& saleId, const std::optional<MadeAt>& before = std::nullopt) {
    QHash<QString, int64_t> taken;
    const std::vector<ResultRow> rows =
        before ? s.query(returnedOfSoldLinesWhere(
                             QStringLiteral(" AND (d.created_at < ? OR (d.created_at = ? AND d.id < ?))")),
                         {saleId, before->at, before->at, before->id})
               : s.query(returnedOfSoldLinesSql(), {saleId});
    for (const ResultRow& r : rows) taken.insert(r.text(QStringLiteral("line")), r.integer(QStringLiteral("qty")));
    return taken;
}

// Links the credit note's lines that name no sold line to the sale's lines, weighing the room
// left by the returns made before it when given; with `stamp`, each line linked is stamped with it.
void linkLines(Session& s, const QString& creditNoteId, const QString& saleId, const std::optional<MadeAt>& before,
               std::optional<int64_t> stamp = std::nullopt) {
    const std::vector<Line> back = linesOf(s, creditNoteId, true);
    if (back.empty()) return;
    const std::vector<Line> sold = linesOf(s, saleId, false);
    if (sold.empty()) return;
    QHash<QString, int64_t> taken = takenOf(s, saleId, before);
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
        if (stamp)
            s.execute(QStringLiteral("UPDATE document_lines SET updated_at = ? WHERE id = ?"), {*stamp, line.id});
        taken[sold[*best].id] += line.qty;
    }
}

// Whether a credit-note line and a sold line are the same goods at the same price: the same
// product, or for a line of no product the same label, and the same unit price.
bool sameGoods(const Line& back, const Line& sold) {
    if (back.unitPrice != sold.unitPrice || back.productId != sold.productId) return false;
    return !back.productId.isEmpty() || back.label.trimmed().compare(sold.label.trimmed(), Qt::CaseInsensitive) == 0;
}

// Whether the sale holds every line of `back` with room for its quantity, after what its final
// credit notes brought back (those made before `before` only, when given). Lines of the same goods
// share the room of the sold lines of those goods.
bool holds(Session& s, const QString& saleId, const std::vector<Line>& back, const std::optional<MadeAt>& before) {
    if (back.empty()) return false;
    const std::vector<Line> sold = linesOf(s, saleId, false);
    const QHash<QString, int64_t> taken = takenOf(s, saleId, before);
    std::vector<int64_t> room;
    room.reserve(sold.size());
    for (const Line& line : sold) room.push_back(std::max<int64_t>(0, line.qty - taken.value(line.id, 0)));
    for (const Line& line : back) {
        int64_t wanted = line.qty;
        for (std::size_t i = 0; i < sold.size() && wanted > 0; ++i) {
            if (!sameGoods(line, sold[i])) continue;
            const int64_t used = std::min(wanted, room[i]);
            room[i] -= used;
            wanted -= used;
        }
        if (wanted > 0) return false;
    }
    return true;
}

// The sale that a line of the credit note already names, if any.
QString saleOfLinkedLines(Session& s, const QString& creditNoteId) {
    const auto row = s.queryOne(
        QStringLiteral("SELECT sl.document_id AS sale FROM document_lines l JOIN document_lines sl ON sl.id = "
                       "l.source_line_id JOIN documents sd ON sd.id = sl.document_id WHERE l.document_id = ? "
                       "AND l.deleted_at IS NULL AND sd.kind IN ('receipt', 'invoice') AND sd.deleted_at IS NULL "
                       "ORDER BY l.position, l.id LIMIT 1"),
        {creditNoteId});
    return row ? row->text(QStringLiteral("sale")) : QString();
}

// How many rows `fromWhere` ("table WHERE column = ? …") holds, counted up to a bound through the
// columns' index.
constexpr int64_t kRowsBound = 2000;
int64_t rowsUpTo(Session& s, const QString& fromWhere, std::vector<SqlValue> binds) {
    binds.emplace_back(kRowsBound);
    const auto row = s.queryOne(
        QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT 1 FROM ") + fromWhere + QStringLiteral(" LIMIT ?)"), binds);
    return row ? row->integer(QStringLiteral("n")) : 0;
}

// How many lines of the goods' product at its price the store holds, up to the bound.
int64_t linesAtPrice(Session& s, const Line& goods) {
    return rowsUpTo(s, QStringLiteral("document_lines WHERE product_id = ? AND unit_price = ?"),
                    {goods.productId, goods.unitPrice});
}

// The line the sales are looked for by: the first of a product (an index leads to its sales), else
// the first; and how much of its goods comes back over all the credit note's lines.
struct Anchor {
    const Line* line = nullptr;
    int64_t qty = 0;
};
Anchor anchorOf(const std::vector<Line>& back) {
    if (back.empty()) return {};
    const auto product = std::find_if(back.begin(), back.end(), [](const Line& l) { return !l.productId.isEmpty(); });
    Anchor a{product != back.end() ? &*product : &back.front(), 0};
    for (const Line& l : back)
        if (sameGoods(*a.line, l)) a.qty += l.qty;
    return a;
}

// A sale of a party that sold some goods at a price, and how many of them.
struct SoldTo {
    QString sale;
    int64_t at = 0;
    int64_t qty = 0;
};
// The final sales of each party and goods (product, or none for a free-text line) at a price, the
// earliest first: read once per linking (an upgrade links thousands of old credit notes, many of
// them of the same regular customers and staples), by its key "party|product|price".
using SalesOfPartyGoods = QHash<QString, std::vector<SoldTo>>;

const std::vector<SoldTo>& salesOfPartyGoods(Session& s, SalesOfPartyGoods& known, const SqlValue& party,
                                             const Line& goods) {
    const QString key = sqlValueText(party) + QLatin1Char('|') + goods.productId + QLatin1Char('|') +
                        QString::number(goods.unitPrice);
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    // Through the party's documents and each one's lines, or through the product's lines at the
    // price and each one's document, whichever reads fewer rows: a regular customer may hold
    // thousands of documents, a staple product tens of thousands of lines. Each side is counted
    // only up to a bound, so choosing costs little however large both are.
    const bool byProduct = !goods.productId.isEmpty() &&
                           rowsUpTo(s, QStringLiteral("documents WHERE party_id = ?"), {party}) > linesAtPrice(s, goods);
    // The plan is held to the chosen order: the other side's index is kept out of it.
    const QString from = byProduct ? QStringLiteral("document_lines l CROSS JOIN documents d ON d.id = l.document_id")
                                   : QStringLiteral("documents d CROSS JOIN document_lines l ON l.document_id = d.id");
    const QString product = byProduct ? QStringLiteral("l.product_id") : QStringLiteral("+l.product_id");
    std::vector<SqlValue> binds{party};
    if (!goods.productId.isEmpty()) binds.emplace_back(goods.productId);
    binds.emplace_back(goods.unitPrice);
    std::vector<SoldTo> sales;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT d.id AS sale, d.created_at AS at, SUM(l.qty) AS qty FROM ") + from +
                 QStringLiteral(" WHERE d.party_id = ? AND d.status = 'final' AND d.kind IN ('receipt', 'invoice') "
                                "AND d.deleted_at IS NULL AND ") +
                 product + (goods.productId.isEmpty() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?")) +
                 QStringLiteral(" AND l.unit_price = ? AND l.deleted_at IS NULL GROUP BY d.id ORDER BY at, d.id"),
             binds))
        sales.push_back({r.text(QStringLiteral("sale")), r.integer(QStringLiteral("at")), r.integer(QStringLiteral("qty"))});
    return *known.insert(key, std::move(sales));
}

// The earlier final sales of the credit note's party that held every one of its lines when it was
// made, the earliest first: at most creditNoteCandidatesMax + 1. The sales are found through the
// anchor line: indexed look-ups, never a read of every sale.
QStringList partySales(Session& s, SalesOfPartyGoods& known, const ResultRow& creditNote, const std::vector<Line>& back,
                       const MadeAt& made) {
    const Anchor anchor = anchorOf(back);
    if (!anchor.line) return {};
    QStringList out;
    for (const SoldTo& sold : salesOfPartyGoods(s, known, creditNote.value(QStringLiteral("party_id")), *anchor.line)) {
        if (sold.at > made.at || out.size() > creditNoteCandidatesMax) break;
        // The sale sold at least as much of the anchor's goods as comes back (what was left of it
        // is weighed for the candidates only).
        if (sold.qty >= anchor.qty && holds(s, sold.sale, back, made)) out << sold.sale;
    }
    return out;
}

// The walk-in sales made before the credit note that held every one of its lines when it was
// made, the nearest in time first: at most walkInCandidatesMax. Walk-in sales are most of a till's
// sales and a staple product sells in tens of thousands of them, so they are read nearest first and
// the reading stops once enough are found: through the product's lines at the price when they are
// few, else back in time through the walk-in sales (each one's lines by its own index), and through
// the product's lines at the price after all when the nearest few thousand walk-in sales hold too
// few.
QStringList walkInSales(Session& s, const std::vector<Line>& back, const MadeAt& made) {
    const Anchor anchor = anchorOf(back);
    // Free-text lines only: no index leads to the sales that hold them.
    if (!anchor.line || anchor.line->productId.isEmpty()) return {};
    const Line& first = *anchor.line;
    QStringList out;
    const auto take = [&](const ResultRow& r) {
        const QString sale = r.text(QStringLiteral("sale"));
        if (holds(s, sale, back, made)) out << sale;
        return out.size() < walkInCandidatesMax;
    };
    const auto byProduct = [&] {
        out.clear();
        s.forEach(QStringLiteral(
                      "SELECT d.id AS sale, MAX(d.created_at) AS at FROM document_lines l CROSS JOIN documents d ON "
                      "d.id = l.document_id WHERE l.product_id = ? AND l.unit_price = ? AND l.deleted_at IS NULL AND "
                      "d.party_id IS NULL AND d.status = 'final' AND d.kind IN ('receipt', 'invoice') AND "
                      "d.deleted_at IS NULL AND d.created_at <= ? GROUP BY d.id HAVING SUM(l.qty) >= ? "
                      "ORDER BY at DESC, d.id DESC"),
                  {first.productId, first.unitPrice, made.at, anchor.qty}, take);
        return out;
    };
    if (linesAtPrice(s, first) < kRowsBound) return byProduct();
    // Back in time from the credit note through idx_doc_created; the other indexes of documents
    // (the party's, which every walk-in sale matches) and the product's lines are kept out.
    constexpr int kWalkedMax = 4000;
    int walked = 0;
    bool cut = false;
    s.forEach(QStringLiteral(
                  "SELECT d.id AS sale, (SELECT SUM(l.qty) FROM document_lines l WHERE l.document_id = d.id AND "
                  "+l.product_id = ? AND l.unit_price = ? AND l.deleted_at IS NULL) AS qty FROM documents d "
                  "WHERE d.created_at <= ? AND +d.party_id IS NULL AND +d.status = 'final' AND "
                  "+d.kind IN ('receipt', 'invoice') AND +d.deleted_at IS NULL ORDER BY d.created_at DESC, d.id DESC"),
              {first.productId, first.unitPrice, made.at}, [&](const ResultRow& r) {
                  if (++walked > kWalkedMax) {
                      cut = true;
                      return false;
                  }
                  return r.isNull(QStringLiteral("qty")) || r.integer(QStringLiteral("qty")) < anchor.qty || take(r);
              });
    return cut ? byProduct() : out;
}

// The list of credit notes to link, as stored.
std::vector<CreditNoteToLink> storedToLink(Session& s) {
    std::vector<CreditNoteToLink> out;
    const std::optional<QString> stored = s.setting(QString::fromLatin1(creditNotesToLinkKey));
    if (!stored) return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(stored->toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        CreditNoteToLink one;
        one.creditNoteId = o.value(QStringLiteral("id")).toString();
        for (const QJsonValue& sale : o.value(QStringLiteral("sales")).toArray())
            if (sale.isString()) one.saleIds << sale.toString();
        if (!one.creditNoteId.isEmpty()) out.push_back(std::move(one));
    }
    return out;
}

// Stores the list: the earlier entries but those of `looked`, then `found`.
void storeToLink(Session& s, const QSet<QString>& looked, const std::vector<CreditNoteToLink>& found) {
    const std::vector<CreditNoteToLink> before = storedToLink(s);
    if (before.empty() && found.empty()) return;
    QJsonArray list;
    for (const CreditNoteToLink& c : before)
        if (!looked.contains(c.creditNoteId))
            list.append(QJsonObject{{QStringLiteral("id"), c.creditNoteId},
                                    {QStringLiteral("sales"), QJsonArray::fromStringList(c.saleIds)}});
    for (const CreditNoteToLink& c : found)
        list.append(QJsonObject{{QStringLiteral("id"), c.creditNoteId},
                                {QStringLiteral("sales"), QJsonArray::fromStringList(c.saleIds)}});
    s.setSetting(QString::fromLatin1(creditNotesToLinkKey),
                 QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

// The credit notes to look at, in the order they were made (so that earlier returns take their
// lines first, the same on every PC).
int linkAll(Session& s, const std::vector<ResultRow>& creditNotes) {
    int linked = 0;
    QSet<QString> looked;
    std::vector<CreditNoteToLink> several;
    SalesOfPartyGoods known;
    for (const ResultRow& cn : creditNotes) {
        const QString id = cn.text(QStringLiteral("id"));
        const MadeAt made{cn.integer(QStringLiteral("created_at")), id};
        QString saleId = cn.isNull(QStringLiteral("sale_id")) ? QString() : cn.text(QStringLiteral("sale_id"));
        if (saleId.isEmpty()) {
            looked.insert(id);
            saleId = saleOfLinkedLines(s, id);
            const QString number = cn.isNull(QStringLiteral("note")) ? QString() : cn.text(QStringLiteral("note")).trimmed().toUpper();
            if (saleId.isEmpty() && !number.isEmpty()) {
                const auto sale = s.queryOne(
                    QStringLiteral("SELECT id FROM documents WHERE number = ? AND kind IN ('receipt', 'invoice') "
                                   "AND deleted_at IS NULL "
                                   "ORDER BY party_id IS ? DESC, device_id = ? DESC, created_at, id LIMIT 1"),
                    {number, cn.value(QStringLiteral("party_id")), cn.text(QStringLiteral("device_id"))});
                if (sale) saleId = sale->text(QStringLiteral("id"));
            }
            // Named by no sale: the one earlier sale of its party that held it, if only one did;
            // when none did, the one walk-in sale before it that held it (the earlier editors
            // refused a walk-in credit note, so a walk-in sale's return names some customer).
            if (saleId.isEmpty() && cn.text(QStringLiteral("status")) == QLatin1String("final")) {
                const std::vector<Line> back = linesOf(s, id, false);
                QStringList sales;
                if (!cn.isNull(QStringLiteral("party_id"))) sales = partySales(s, known, cn, back, made);
                if (sales.isEmpty()) sales = walkInSales(s, back, made);
                if (sales.size() == 1) saleId = sales.front();
                else if (sales.size() > 1) several.push_back({id, sales.mid(0, creditNoteCandidatesMax)});
            }
            if (saleId.isEmpty()) continue;
            s.execute(QStringLiteral("UPDATE documents SET sale_id = ? WHERE id = ?"), {saleId, id});
            ++linked;
        }
        linkLines(s, id, saleId, made);
    }
    if (!looked.isEmpty()) storeToLink(s, looked, several);
    return linked;
}

const QString kColumns =
    QStringLiteral("SELECT id, note, party_id, device_id, sale_id, created_at, status FROM documents d ");
// A credit note `d` (its kind checked apart) that names no sale, or holds a line that names no sold line.
const QString kUnlinked = QStringLiteral(
    "d.deleted_at IS NULL AND (d.sale_id IS NULL OR "
    "(d.sale_id IS NOT NULL AND EXISTS (SELECT 1 FROM document_lines l WHERE l.document_id = d.id "
    "AND l.source_line_id IS NULL AND l.deleted_at IS NULL)))");
const QString kOrder = QStringLiteral(" ORDER BY d.created_at, d.id");

}  // namespace

QString countsAgainstSaleSql(const QString& creditNote, const QString& saleId) {
    return creditNote + QStringLiteral(".kind = 'credit_note' AND ") + creditNote + QStringLiteral(".sale_id = ") +
           saleId + QStringLiteral(" AND ") + creditNote + QStringLiteral(".status = 'final' AND ") + creditNote +
           QStringLiteral(".deleted_at IS NULL");
}

QString returnedOfSoldLinesSql() { return returnedOfSoldLinesWhere({}); }

int linkCreditNotes(Session& s) {
    return linkAll(s, s.query(kColumns + QStringLiteral("WHERE d.kind = 'credit_note' AND ") + kUnlinked + kOrder));
}

int linkCreditNotes(Session& s, const QStringList& documentIds, const QStringList& lineIds) {
    // Every batch of rows a PC receives comes here (its sales name no credit note's sale): the
    // documents are read by their own ids, never through the index of their kind, which would
    // read every credit note, or every sale, of the store for each batch.
    // The credit notes named, and those holding one of the lines named.
    std::vector<ResultRow> creditNotes = s.query(
        kColumns + QStringLiteral("WHERE d.id IN (SELECT value FROM json_each(?) UNION SELECT document_id FROM "
                                  "document_lines WHERE id IN (SELECT value FROM json_each(?))) AND "
                                  "+d.kind = 'credit_note' AND ") + kUnlinked,
        {jsonList(documentIds), jsonList(lineIds)});
    // And those noted with the number of a sale just received (a credit note may come before its
    // sale when they were made on two PCs).
    QSet<QString> named;
    for (const ResultRow& r : creditNotes) named.insert(r.text(QStringLiteral("id")));
    for (ResultRow& r : s.query(kColumns + QStringLiteral("WHERE d.note IN (SELECT number FROM documents WHERE id IN "
                                                          "(SELECT value FROM json_each(?)) AND +kind IN ('receipt', "
                                                          "'invoice')) AND d.sale_id IS NULL AND +d.kind = "
                                                          "'credit_note' AND ") + kUnlinked,
                                {jsonList(documentIds)}))
        if (!named.contains(r.text(QStringLiteral("id")))) creditNotes.push_back(std::move(r));
    std::sort(creditNotes.begin(), creditNotes.end(), [](const ResultRow& a, const ResultRow& b) {
        const int64_t ta = a.integer(QStringLiteral("created_at")), tb = b.integer(QStringLiteral("created_at"));
        return ta != tb ? ta < tb : a.text(QStringLiteral("id")) < b.text(QStringLiteral("id"));
    });
    return linkAll(s, creditNotes);
}

std::vector<CreditNoteToLink> creditNotesToLinkIn(Session& s) {
    std::vector<CreditNoteToLink> listed = storedToLink(s);
    if (listed.empty()) return listed;
    QStringList ids;
    for (const CreditNoteToLink& c : listed) ids << c.creditNoteId << c.saleIds;
    // Which of them still stand: the credit notes final, live and of no sale, the sales final and live.
    // Read by their ids: through the index of kind and status, as the planner chose, this read every
    // sale of the store after every sale.
    QHash<QString, int64_t> standing;  // id → when made
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT id, created_at FROM documents WHERE id IN (SELECT value FROM json_each(?)) AND "
                            "deleted_at IS NULL AND +status = 'final' AND (+kind IN ('receipt', 'invoice') OR "
                            "(+kind = 'credit_note' AND sale_id IS NULL))"),
             {jsonList(ids)}))
        standing.insert(r.text(QStringLiteral("id")), r.integer(QStringLiteral("created_at")));
    // The sales something came back from since: only they can have lost the room a credit note
    // needs (each held it when it was listed), so only they are weighed again. The notices read
    // this after every sale.
    QStringList sales;
    for (const CreditNoteToLink& c : listed) sales << c.saleIds;
    QSet<QString> returnedFrom;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT DISTINCT sl.document_id AS sale FROM document_lines sl CROSS JOIN document_lines l "
                            "ON l.source_line_id = sl.id CROSS JOIN documents d ON d.id = l.document_id WHERE "
                            "sl.document_id IN (SELECT value FROM json_each(?)) AND d.kind = 'credit_note' AND "
                            "d.status = 'final' AND d.deleted_at IS NULL AND l.deleted_at IS NULL"),
             {jsonList(sales)}))
        returnedFrom.insert(r.text(QStringLiteral("sale")));
    std::vector<CreditNoteToLink> out;
    QSet<QString> seen;
    for (CreditNoteToLink& c : listed) {
        if (!standing.contains(c.creditNoteId) || seen.contains(c.creditNoteId)) continue;
        seen.insert(c.creditNoteId);
        std::optional<std::vector<Line>> back;
        c.saleIds.removeIf([&](const QString& sale) {
            if (!standing.contains(sale)) return true;
            if (!returnedFrom.contains(sale)) return false;
            if (!back) back = linesOf(s, c.creditNoteId, false);
            return !holds(s, sale, *back, std::nullopt);
        });
        out.push_back(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(), [&](const CreditNoteToLink& a, const CreditNoteToLink& b) {
        const int64_t ta = standing.value(a.creditNoteId), tb = standing.value(b.creditNoteId);
        return ta != tb ? ta < tb : a.creditNoteId < b.creditNoteId;
    });
    return out;
}

bool saleHoldsCreditNoteIn(Session& s, const QString& saleId, const QString& creditNoteId) {
    return holds(s, saleId, linesOf(s, creditNoteId, false), std::nullopt);
}

void linkCreditNoteToIn(Session& s, const QString& creditNoteId, const QString& saleId, int64_t now) {
    s.execute(QStringLiteral("UPDATE documents SET sale_id = ?, updated_at = ? WHERE id = ?"), {saleId, now, creditNoteId});
    linkLines(s, creditNoteId, saleId, std::nullopt, now);
    storeToLink(s, {creditNoteId}, {});
}

}  // namespace vantrel::db
