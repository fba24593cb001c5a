#include "core/db/return_links.h"

#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/audit_log.h"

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

// Whether every line of `back` finds its quantity among the sold lines, each with `room` left of
// it. Lines of the same goods share the room of the sold lines of those goods.
bool fitsIn(const std::vector<Line>& sold, std::vector<int64_t> room, const std::vector<Line>& back) {
    if (back.empty() || sold.empty()) return false;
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

// Whether the sale holds every line of `back` with room for its quantity, after what its final
// credit notes brought back (those made before `before` only, when given).
bool holds(Session& s, const QString& saleId, const std::vector<Line>& back, const std::optional<MadeAt>& before) {
    if (back.empty()) return false;
    const std::vector<Line> sold = linesOf(s, saleId, false);
    const QHash<QString, int64_t> taken = takenOf(s, saleId, before);
    std::vector<int64_t> room;
    room.reserve(sold.size());
    for (const Line& line : sold) room.push_back(std::max<int64_t>(0, line.qty - taken.value(line.id, 0)));
    return fitsIn(sold, std::move(room), back);
}

// Whether the sale's lines ever held every line of `back`, whatever came back of them since: the
// sales a credit note could have been made for.
bool everHeld(const std::vector<Line>& sold, const std::vector<Line>& back) {
    std::vector<int64_t> room;
    room.reserve(sold.size());
    for (const Line& line : sold) room.push_back(std::max<int64_t>(0, line.qty));
    return fitsIn(sold, std::move(room), back);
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

// A sale that sold some goods at a price, and how many of them.
struct SoldTo {
    QString sale;
    int64_t at = 0;
    int64_t qty = 0;
};

// The sales a user said a credit note was not made for (audit rows of the credit note), by credit
// note, for the credit notes named.
QHash<QString, QSet<QString>> notMadeForOf(Session& s, const QStringList& creditNoteIds) {
    QHash<QString, QSet<QString>> out;
    if (creditNoteIds.isEmpty()) return out;
    // The action is written out, not bound: the partial index on these rows is chosen only so.
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT entity_id AS note, details AS sale FROM audit_log WHERE entity_id IN (SELECT value "
                            "FROM json_each(?)) AND action = 'credit_note_not_for_sale' AND details IS NOT NULL"),
             {jsonList(creditNoteIds)}))
        out[r.text(QStringLiteral("note"))].insert(r.text(QStringLiteral("sale")));
    return out;
}

// The sales of one party and goods (product, or none for a free-text line) at a price, final or
// cancelled, the earliest first: read once per linking (an upgrade links thousands of old credit
// notes, many of them of the same regular customers and staples), by its key "party|product|price".
struct PartySale {
    SoldTo sold;
    bool cancelled = false;
    int64_t changedAt = 0;  // a cancelled sale's cancel
};
using SalesOfPartyGoods = QHash<QString, std::vector<PartySale>>;

const std::vector<PartySale>& salesOfPartyGoods(Session& s, SalesOfPartyGoods& known, const SqlValue& party,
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
    std::vector<PartySale> sales;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT d.id AS sale, d.created_at AS at, d.status AS status, d.updated_at AS changed, "
                            "SUM(l.qty) AS qty FROM ") + from +
                 QStringLiteral(" WHERE d.party_id = ? AND d.status IN ('final', 'cancelled') AND d.kind IN ('receipt', "
                                "'invoice') AND d.deleted_at IS NULL AND ") +
                 product + (goods.productId.isEmpty() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?")) +
                 QStringLiteral(" AND l.unit_price = ? AND l.deleted_at IS NULL GROUP BY d.id ORDER BY at, d.id"),
             binds))
        sales.push_back({{r.text(QStringLiteral("sale")), r.integer(QStringLiteral("at")), r.integer(QStringLiteral("qty"))},
                         r.text(QStringLiteral("status")) == QLatin1String("cancelled"),
                         r.integer(QStringLiteral("changed"))});
    return *known.insert(key, std::move(sales));
}

// The sales that could hold one credit note: those of its own party first, then the others, each
// part the nearest in time first; at most creditNoteCandidatesCounted, how many of all are found.
struct Candidates {
    QStringList sales;
    int counted = 0;
};

// Whether a sale found through the anchor's goods could hold the whole credit note: it ever held
// every line. Credit notes of one line (most) need no second read.
bool couldHold(Session& s, const QString& sale, const std::vector<Line>& back) {
    return back.size() == 1 || everHeld(linesOf(s, sale, false), back);
}

// The sales of the credit note's party that could hold it, the nearest first.
QStringList ownPartySales(Session& s, SalesOfPartyGoods& known, const SqlValue& party, const std::vector<Line>& back,
                          const MadeAt& made, const QSet<QString>& notFor) {
    const Anchor anchor = anchorOf(back);
    if (!anchor.line) return {};
    const std::vector<PartySale>& all = salesOfPartyGoods(s, known, party, *anchor.line);
    QStringList out;
    for (auto it = all.rbegin(); it != all.rend() && out.size() < creditNoteCandidatesCounted; ++it) {
        const PartySale& p = *it;
        if (p.sold.at > made.at || p.sold.qty < anchor.qty || notFor.contains(p.sold.sale)) continue;
        // A sale cancelled before the credit note was made could not be brought back by it.
        if (p.cancelled && p.changedAt <= made.at) continue;
        if (couldHold(s, p.sold.sale, back)) out << p.sold.sale;
    }
    return out;
}

// The sales of any party but `party` (walk-in included; every one when `party` is null) made
// before the credit note that could hold it, the nearest in time first: at most
// creditNoteCandidatesCounted. Walk-in sales are most of a till's sales and a staple product sells
// in tens of thousands of them, so they are read nearest first and the reading stops once enough
// are found: through the product's lines at the price when they are few, else back in time through
// the sales (each one's lines by its own index), and through the product's lines at the price after
// all when the nearest few thousand documents hold too few.
QStringList otherSales(Session& s, const SqlValue& party, const std::vector<Line>& back, const MadeAt& made,
                       const QSet<QString>& notFor) {
    const Anchor anchor = anchorOf(back);
    // Free-text lines only: no index leads to the sales that hold them.
    if (!anchor.line || anchor.line->productId.isEmpty()) return {};
    const Line& first = *anchor.line;
    const bool anyParty = isNull(party);
    QStringList out;
    const auto take = [&](const ResultRow& r) {
        const QString sale = r.text(QStringLiteral("sale"));
        if (!notFor.contains(sale) && couldHold(s, sale, back)) out << sale;
        return out.size() < creditNoteCandidatesCounted;
    };
    // Final, or cancelled since the credit note was made.
    const QString standing = QStringLiteral(
        "(d.status = 'final' OR (d.status = 'cancelled' AND d.updated_at > ?)) AND d.kind IN ('receipt', 'invoice') "
        "AND d.deleted_at IS NULL");
    const QString others = anyParty ? QStringLiteral("1") : QStringLiteral("(d.party_id IS NULL OR d.party_id <> ?)");
    const auto byProduct = [&] {
        out.clear();
        std::vector<SqlValue> binds{first.productId, first.unitPrice, made.at, made.at};
        if (!anyParty) binds.push_back(party);
        binds.emplace_back(anchor.qty);
        s.forEach(QStringLiteral("SELECT d.id AS sale, MAX(d.created_at) AS at FROM document_lines l CROSS JOIN "
                                 "documents d ON d.id = l.document_id WHERE l.product_id = ? AND l.unit_price = ? AND "
                                 "l.deleted_at IS NULL AND d.created_at <= ? AND ") +
                      standing + QStringLiteral(" AND ") + others +
                      QStringLiteral(" GROUP BY d.id HAVING SUM(l.qty) >= ? ORDER BY at DESC, d.id DESC"),
                  binds, take);
        return out;
    };
    if (linesAtPrice(s, first) < kRowsBound) return byProduct();
    // Back in time from the credit note through idx_doc_created; the other indexes of documents
    // (the party's, which every walk-in sale matches) and the product's lines are kept out.
    constexpr int kWalkedMax = 4000;
    int walked = 0;
    bool cut = false;
    std::vector<SqlValue> binds{first.productId, first.unitPrice, made.at, made.at};
    if (!anyParty) binds.push_back(party);
    s.forEach(QStringLiteral("SELECT d.id AS sale, (SELECT SUM(l.qty) FROM document_lines l WHERE l.document_id = d.id "
                             "AND +l.product_id = ? AND l.unit_price = ? AND l.deleted_at IS NULL) AS qty FROM "
                             "documents d WHERE d.created_at <= ? AND (+d.status = 'final' OR (+d.status = 'cancelled' "
                             "AND d.updated_at > ?)) AND +d.kind IN ('receipt', 'invoice') AND +d.deleted_at IS NULL "
                             "AND ") +
                  (anyParty ? QStringLiteral("1") : QStringLiteral("(+d.party_id IS NULL OR +d.party_id <> ?)")) +
                  QStringLiteral(" ORDER BY d.created_at DESC, d.id DESC"),
              binds, [&](const ResultRow& r) {
                  if (++walked > kWalkedMax) {
                      cut = true;
                      return false;
                  }
                  return r.isNull(QStringLiteral("qty")) || r.integer(QStringLiteral("qty")) < anchor.qty || take(r);
              });
    return cut ? byProduct() : out;
}

Candidates candidatesOf(Session& s, SalesOfPartyGoods& known, const ResultRow& creditNote,
                        const std::vector<Line>& back, const MadeAt& made, const QSet<QString>& notFor) {
    const SqlValue party = creditNote.value(QStringLiteral("party_id"));
    Candidates c;
    if (!isNull(party)) c.sales = ownPartySales(s, known, party, back, made, notFor);
    c.sales << otherSales(s, party, back, made, notFor);
    c.counted = static_cast<int>(std::min<qsizetype>(c.sales.size(), creditNoteCandidatesCounted));
    return c;
}

// The sales among `sales` that a final credit note brought something back from (a line of it names
// one of their lines): only they can have lost the room an undecided credit note needs. Read from
// whichever side holds fewer rows: each sale's lines and the lines naming each, or every line
// that names a sold line (the store's returns), counted up to the sales' number.
QSet<QString> returnedFromOf(Session& s, const QSet<QString>& sales) {
    QSet<QString> out;
    if (sales.isEmpty()) return out;
    const auto returnLines = s.queryOne(
        QStringLiteral("SELECT COUNT(*) AS n FROM (SELECT 1 FROM document_lines WHERE source_line_id IS NOT NULL LIMIT ?)"),
        {int64_t{sales.size()}});
    const auto take = [&](const ResultRow& r) {
        const QString sale = r.text(QStringLiteral("sale"));
        if (sales.contains(sale)) out.insert(sale);
        return true;
    };
    if (returnLines && returnLines->integer(QStringLiteral("n")) < sales.size()) {
        // The returns through the index of the lines that name a sold line (only those), each line's
        // credit note and sold line by their keys.
        s.forEach(QStringLiteral("SELECT DISTINCT sl.document_id AS sale FROM document_lines l CROSS JOIN documents d ON "
                                 "d.id = l.document_id CROSS JOIN document_lines sl ON sl.id = l.source_line_id WHERE "
                                 "l.source_line_id IS NOT NULL AND l.deleted_at IS NULL AND d.kind = 'credit_note' AND "
                                 "d.status = 'final' AND d.deleted_at IS NULL"),
                  {}, take);
        return out;
    }
    s.forEach(QStringLiteral("SELECT DISTINCT sl.document_id AS sale FROM document_lines sl CROSS JOIN document_lines l "
                             "ON l.source_line_id = sl.id CROSS JOIN documents d ON d.id = l.document_id WHERE "
                             "sl.document_id IN (SELECT value FROM json_each(?)) AND d.kind = 'credit_note' AND "
                             "d.status = 'final' AND d.deleted_at IS NULL AND l.deleted_at IS NULL"),
              {jsonList(QStringList(sales.cbegin(), sales.cend()))}, take);
    return out;
}

// The list of credit notes to link, as stored.
struct Listed {
    QString id;
    QStringList sales;
    int total = 0;
};
std::vector<Listed> storedToLink(Session& s) {
    std::vector<Listed> out;
    const std::optional<QString> stored = s.setting(QString::fromLatin1(creditNotesToLinkKey));
    if (!stored) return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(stored->toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        Listed one;
        one.id = o.value(QStringLiteral("id")).toString();
        for (const QJsonValue& sale : o.value(QStringLiteral("sales")).toArray())
            if (sale.isString()) one.sales << sale.toString();
        // A list an earlier version kept counts its sales only.
        one.total = std::max<int>(o.value(QStringLiteral("total")).toInt(0), static_cast<int>(one.sales.size()));
        if (!one.id.isEmpty()) out.push_back(std::move(one));
    }
    return out;
}

// Stores the list: the earlier entries but those of `looked`, then `found`.
void storeToLink(Session& s, const QSet<QString>& looked, const std::vector<Listed>& found) {
    const std::vector<Listed> before = storedToLink(s);
    if (before.empty() && found.empty()) return;
    QJsonArray list;
    const auto add = [&list](const Listed& c) {
        list.append(QJsonObject{{QStringLiteral("id"), c.id},
                                {QStringLiteral("sales"), QJsonArray::fromStringList(c.sales)},
                                {QStringLiteral("total"), c.total}});
    };
    for (const Listed& c : before)
        if (!looked.contains(c.id)) add(c);
    for (const Listed& c : found) add(c);
    s.setSetting(QString::fromLatin1(creditNotesToLinkKey),
                 QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

// Takes back a link made by a guess: the credit note and its lines name no sale again. Not stamped,
// like the guess itself: every PC of this version undoes it the same way, and a PC of an earlier
// version that receives the row makes its own guess again, as it always did.
void unlink(Session& s, const QString& creditNoteId) {
    s.execute(QStringLiteral("UPDATE documents SET sale_id = NULL WHERE id = ?"), {creditNoteId});
    s.execute(QStringLiteral("UPDATE document_lines SET source_line_id = NULL WHERE document_id = ?"), {creditNoteId});
}

// The credit notes to look at, in the order they were made (so that earlier returns take their
// lines first, the same on every PC). Those of `guessed` are linked by a guess, looked at again.
int linkAll(Session& s, const std::vector<ResultRow>& creditNotes, const QSet<QString>& guessed = {}) {
    int linked = 0;
    QSet<QString> looked;
    std::vector<Listed> listed;
    SalesOfPartyGoods known;
    QStringList ids;
    for (const ResultRow& cn : creditNotes) ids << cn.text(QStringLiteral("id"));
    const QHash<QString, QSet<QString>> notFor = notMadeForOf(s, ids);
    for (const ResultRow& cn : creditNotes) {
        const QString id = cn.text(QStringLiteral("id"));
        const MadeAt made{cn.integer(QStringLiteral("created_at")), id};
        QString saleId = cn.isNull(QStringLiteral("sale_id")) ? QString() : cn.text(QStringLiteral("sale_id"));
        if (guessed.contains(id)) {
            // Kept where that sale is the only one that could hold it; else undone and weighed anew.
            const Candidates c = candidatesOf(s, known, cn, linesOf(s, id, false), made, notFor.value(id));
            if (std::all_of(c.sales.cbegin(), c.sales.cend(), [&saleId](const QString& sale) { return sale == saleId; })) {
                linkLines(s, id, saleId, made);
                continue;
            }
            unlink(s, id);
            saleId.clear();
        }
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
            // Named by no sale: tied only to the one sale, of whatever party, that could hold it,
            // when that sale still had room for it; listed for the owner otherwise.
            if (saleId.isEmpty() && cn.text(QStringLiteral("status")) == QLatin1String("final")) {
                const std::vector<Line> back = linesOf(s, id, false);
                const Candidates c = candidatesOf(s, known, cn, back, made, notFor.value(id));
                const bool one = c.sales.size() == 1;
                if (one && holds(s, c.sales.front(), back, made) &&
                    s.queryOne(QStringLiteral("SELECT 1 AS one FROM documents WHERE id = ? AND status = 'final'"),
                               {c.sales.front()}))
                    saleId = c.sales.front();
                else if (!c.sales.isEmpty())
                    listed.push_back({id, c.sales.mid(0, creditNoteCandidatesMax), c.counted});
            }
            if (saleId.isEmpty()) continue;
            s.execute(QStringLiteral("UPDATE documents SET sale_id = ? WHERE id = ?"), {saleId, id});
            ++linked;
        }
        linkLines(s, id, saleId, made);
    }
    if (!looked.isEmpty()) storeToLink(s, looked, listed);
    return linked;
}

const QString kColumns =
    QStringLiteral("SELECT id, note, party_id, device_id, sale_id, created_at, status FROM documents d ");
// A credit note `d` (its kind checked apart) that names no sale, or holds a line that names no sold line.
const QString kUnlinked = QStringLiteral(
    "d.deleted_at IS NULL AND (d.sale_id IS NULL OR "
    "(d.sale_id IS NOT NULL AND EXISTS (SELECT 1 FROM document_lines l WHERE l.document_id = d.id "
    "AND l.source_line_id IS NULL AND l.deleted_at IS NULL)))");
// A final credit note `d` (its kind checked apart) linked by a guess: its note does not name the
// sale, it was not stamped since it was made (the owner's link stamps it), and no audit row says a
// user chose it.
const QString kGuessed = QStringLiteral(
    "d.deleted_at IS NULL AND d.status = 'final' AND d.sale_id IS NOT NULL AND d.updated_at <= d.created_at AND "
    "NOT EXISTS (SELECT 1 FROM documents sd WHERE sd.id = d.sale_id AND sd.number = upper(trim(COALESCE(d.note, '')))) "
    "AND NOT EXISTS (SELECT 1 FROM audit_log a WHERE a.entity_id = d.id AND a.action = 'credit_note_linked')");
const QString kOrder = QStringLiteral(" ORDER BY d.created_at, d.id");

// `rows` in the order the links are made in.
void sortMade(std::vector<ResultRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const ResultRow& a, const ResultRow& b) {
        const int64_t ta = a.integer(QStringLiteral("created_at")), tb = b.integer(QStringLiteral("created_at"));
        return ta != tb ? ta < tb : a.text(QStringLiteral("id")) < b.text(QStringLiteral("id"));
    });
}

}  // namespace

QString countsAgainstSaleSql(const QString& creditNote, const QString& saleId) {
    return creditNote + QStringLiteral(".kind = 'credit_note' AND ") + creditNote + QStringLiteral(".sale_id = ") +
           saleId + QStringLiteral(" AND ") + creditNote + QStringLiteral(".status = 'final' AND ") + creditNote +
           QStringLiteral(".deleted_at IS NULL");
}

QString returnedOfSoldLinesSql() { return returnedOfSoldLinesWhere({}); }

int linkCreditNotes(Session& s) {
    std::vector<ResultRow> creditNotes =
        s.query(kColumns + QStringLiteral("WHERE d.kind = 'credit_note' AND (") + kUnlinked + QStringLiteral(" OR ") +
                kGuessed + QStringLiteral(")") + kOrder);
    QSet<QString> guessed;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT id FROM documents d WHERE d.kind = 'credit_note' AND ") + kGuessed))
        guessed.insert(r.text(QStringLiteral("id")));
    return linkAll(s, creditNotes, guessed);
}

int linkCreditNotes(Session& s, const QStringList& documentIds, const QStringList& lineIds, const QStringList& linkedIds) {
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
        if (!named.contains(r.text(QStringLiteral("id")))) {
            named.insert(r.text(QStringLiteral("id")));
            creditNotes.push_back(std::move(r));
        }
    // And those received with a sale a PC of an earlier version tied them to by a guess.
    QSet<QString> guessed;
    if (!linkedIds.isEmpty())
        for (ResultRow& r : s.query(kColumns + QStringLiteral("WHERE d.id IN (SELECT value FROM json_each(?)) AND "
                                                              "+d.kind = 'credit_note' AND ") + kGuessed,
                                    {jsonList(linkedIds)})) {
            guessed.insert(r.text(QStringLiteral("id")));
            if (!named.contains(r.text(QStringLiteral("id")))) creditNotes.push_back(std::move(r));
        }
    sortMade(creditNotes);
    return linkAll(s, creditNotes, guessed);
}

std::vector<CreditNoteToLink> creditNotesToLinkIn(Session& s, CreditNotesToLinkRead* read) {
    if (read) *read = {};
    const std::vector<Listed> listed = storedToLink(s);
    if (listed.empty()) return {};
    QSet<QString> named;
    QStringList notes;
    for (const Listed& c : listed) {
        named.insert(c.id);
        for (const QString& sale : c.sales) named.insert(sale);
        notes << c.id;
    }
    // Which of them still stand: the credit notes final, live and of no sale, the sales live and
    // final or cancelled; with their numbers. Read by their ids: through the index of kind and
    // status, as the planner chose, this read every sale of the store after every sale.
    struct Standing {
        int64_t at = 0;
        bool cancelled = false;
        int64_t changedAt = 0;
    };
    QHash<QString, Standing> standing;
    standing.reserve(named.size());
    s.forEach(QStringLiteral("SELECT id, created_at, status, updated_at, number FROM documents WHERE id IN (SELECT value "
                             "FROM json_each(?)) AND deleted_at IS NULL AND ((+status IN ('final', 'cancelled') AND "
                             "+kind IN ('receipt', 'invoice')) OR (+status = 'final' AND +kind = 'credit_note' AND "
                             "sale_id IS NULL))"),
              {jsonList(QStringList(named.cbegin(), named.cend()))}, [&](const ResultRow& r) {
                  const QString id = r.text(QStringLiteral("id"));
                  standing.insert(id, {r.integer(QStringLiteral("created_at")),
                                       r.text(QStringLiteral("status")) == QLatin1String("cancelled"),
                                       r.integer(QStringLiteral("updated_at"))});
                  if (read) read->numbers.insert(id, r.text(QStringLiteral("number")));
                  return true;
              });
    if (read) read->named = named;
    QSet<QString> sales;
    for (const Listed& c : listed)
        for (const QString& sale : c.sales)
            if (const auto it = standing.constFind(sale); it != standing.constEnd() && !it->cancelled) sales.insert(sale);
    const QSet<QString> returnedFrom = returnedFromOf(s, sales);
    const QHash<QString, QSet<QString>> notFor = notMadeForOf(s, notes);
    std::vector<CreditNoteToLink> out;
    QSet<QString> seen;
    for (const Listed& c : listed) {
        const auto note = standing.constFind(c.id);
        if (note == standing.constEnd() || note->cancelled || seen.contains(c.id)) continue;
        seen.insert(c.id);
        const QSet<QString> said = notFor.value(c.id);
        CreditNoteToLink one;
        one.creditNoteId = c.id;
        std::optional<std::vector<Line>> back;
        int saidOff = 0;
        for (const QString& sale : c.sales) {
            if (said.contains(sale)) {
                ++saidOff;
                continue;
            }
            const auto found = standing.constFind(sale);
            if (found == standing.constEnd()) continue;  // gone
            if (found->cancelled) {
                // Cancelled before the credit note was made: it could not bring it back.
                if (found->changedAt > note->at) one.cancelledSaleIds << sale;
                continue;
            }
            if (returnedFrom.contains(sale)) {
                if (!back) back = linesOf(s, c.id, false);
                if (!holds(s, sale, *back, std::nullopt)) {
                    one.spentSaleIds << sale;
                    continue;
                }
            }
            one.saleIds << sale;
        }
        // Every kept sale answered for: nothing is left to decide, and it counts against no sale.
        if (one.saleIds.isEmpty() && one.spentSaleIds.isEmpty() && one.cancelledSaleIds.isEmpty() &&
            std::all_of(c.sales.cbegin(), c.sales.cend(), [&said](const QString& sale) { return said.contains(sale); }))
            continue;
        // Of the sales not kept, those a user answered for count off too.
        saidOff += static_cast<int>(std::count_if(said.cbegin(), said.cend(),
                                                  [&c](const QString& sale) { return !c.sales.contains(sale); }));
        one.salesTotal = std::max<int>(static_cast<int>(one.saleIds.size() + one.spentSaleIds.size() +
                                                        one.cancelledSaleIds.size()),
                                       c.total - saidOff);
        out.push_back(std::move(one));
    }
    std::stable_sort(out.begin(), out.end(), [&](const CreditNoteToLink& a, const CreditNoteToLink& b) {
        const int64_t ta = standing.value(a.creditNoteId).at, tb = standing.value(b.creditNoteId).at;
        return ta != tb ? ta < tb : a.creditNoteId < b.creditNoteId;
    });
    return out;
}

QStringList creditNotesGuardingIn(Session& s, const QString& saleId) {
    const auto sale = s.queryOne(QStringLiteral("SELECT created_at FROM documents WHERE id = ?"), {saleId});
    if (!sale) return {};
    const std::vector<Line> sold = linesOf(s, saleId, false);
    if (sold.empty()) return {};
    QStringList prices;
    for (const Line& l : sold) prices << QString::number(l.unitPrice);
    // The credit notes naming no sale made since the sale (idx_doc_unlinked_credit, which holds only
    // them: left to choose, the planner read every final credit note through idx_doc_invoice_due),
    // holding a line at one of its prices; then each one's lines, all in one read, weighed whole. A
    // sale made after every such credit note (the till's every sale, once a store is upgraded)
    // reads nothing.
    QStringList found;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT DISTINCT c.id AS id, c.created_at AS at FROM documents c INDEXED BY "
                            "idx_doc_unlinked_credit CROSS JOIN document_lines l ON l.document_id = c.id WHERE c.kind = "
                            "'credit_note' AND c.sale_id IS NULL AND c.created_at >= ? AND c.status = 'final' AND "
                            "c.deleted_at IS NULL AND l.deleted_at IS NULL AND l.unit_price IN (SELECT CAST(value AS "
                            "INTEGER) FROM json_each(?)) ORDER BY at, id"),
             {sale->integer(QStringLiteral("created_at")), jsonList(prices)}))
        found << r.text(QStringLiteral("id"));
    if (found.isEmpty()) return found;
    QHash<QString, std::vector<Line>> back;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT document_id, id, product_id, label, unit_price, qty FROM document_lines WHERE "
                            "document_id IN (SELECT value FROM json_each(?)) AND deleted_at IS NULL ORDER BY "
                            "document_id, position, id"),
             {jsonList(found)}))
        back[r.text(QStringLiteral("document_id"))].push_back(
            {r.text(QStringLiteral("id")),
             r.isNull(QStringLiteral("product_id")) ? QString() : r.text(QStringLiteral("product_id")),
             r.text(QStringLiteral("label")), r.integer(QStringLiteral("unit_price")), r.integer(QStringLiteral("qty"))});
    found.removeIf([&](const QString& id) { return !everHeld(sold, back.value(id)); });
    if (found.isEmpty()) return found;
    // Only those the links left undecided (a credit note a user made in the editor for no sale, as a
    // goodwill credit, guards nothing), and not answered for this sale.
    QSet<QString> listed;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT json_extract(j.value, '$.id') AS id FROM settings t, "
                                                     "json_each(t.value) j WHERE t.key = ?"),
                                      {QString::fromLatin1(creditNotesToLinkKey)}))
        listed.insert(r.text(QStringLiteral("id")));
    const QHash<QString, QSet<QString>> notFor = notMadeForOf(s, found);
    found.removeIf([&](const QString& id) { return !listed.contains(id) || notFor.value(id).contains(saleId); });
    return found;
}

QStringList ownPartySalesHoldingIn(Session& s, const QString& creditNoteId) {
    const auto note = s.queryOne(kColumns + QStringLiteral("WHERE d.id = ?"), {creditNoteId});
    if (!note || note->isNull(QStringLiteral("party_id"))) return {};
    const std::vector<Line> back = linesOf(s, creditNoteId, false);
    SalesOfPartyGoods known;
    const MadeAt made{note->integer(QStringLiteral("created_at")), creditNoteId};
    QStringList out = ownPartySales(s, known, note->value(QStringLiteral("party_id")), back, made,
                                    notMadeForOf(s, {creditNoteId}).value(creditNoteId));
    out.removeIf([&](const QString& sale) {
        return !s.queryOne(QStringLiteral("SELECT 1 AS one FROM documents WHERE id = ? AND status = 'final' AND "
                                          "deleted_at IS NULL"),
                           {sale}) ||
               !holds(s, sale, back, std::nullopt);
    });
    std::reverse(out.begin(), out.end());
    return out;
}

bool saleHoldsCreditNoteIn(Session& s, const QString& saleId, const QString& creditNoteId) {
    return holds(s, saleId, linesOf(s, creditNoteId, false), std::nullopt);
}

QStringList creditNotesBeyondRoomIn(Session& s, const QString& saleId, const QHash<QString, int64_t>& taking,
                                    const QStringList& creditNoteIds) {
    if (creditNoteIds.isEmpty()) return {};
    const std::vector<Line> sold = linesOf(s, saleId, false);
    if (sold.empty()) return {};
    // The sale's goods: each sold line counted in the first line of the same goods, with the room
    // left of it once its final credit notes and `taking` came back.
    const QHash<QString, int64_t> taken = takenOf(s, saleId);
    std::vector<std::size_t> goodsOf(sold.size());
    std::vector<int64_t> room(sold.size(), 0);
    std::vector<bool> touched(sold.size(), false);
    for (std::size_t i = 0; i < sold.size(); ++i) {
        std::size_t g = 0;
        while (g < i && !sameGoods(sold[i], sold[g])) ++g;
        goodsOf[i] = g;
        const int64_t given = taking.value(sold[i].id, 0);
        room[g] += std::max<int64_t>(0, sold[i].qty - taken.value(sold[i].id, 0) - given);
        if (given > 0) touched[g] = true;
    }
    // What the credit notes would bring back of each of those goods, all of them counted against
    // this sale; their lines in one read.
    QHash<QString, std::vector<std::size_t>> goodsOfNote;
    std::vector<int64_t> wanted(sold.size(), 0);
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT document_id, id, product_id, label, unit_price, qty FROM document_lines WHERE "
                            "document_id IN (SELECT value FROM json_each(?)) AND deleted_at IS NULL"),
             {jsonList(creditNoteIds)})) {
        const Line back{r.text(QStringLiteral("id")),
                        r.isNull(QStringLiteral("product_id")) ? QString() : r.text(QStringLiteral("product_id")),
                        r.text(QStringLiteral("label")), r.integer(QStringLiteral("unit_price")),
                        r.integer(QStringLiteral("qty"))};
        const auto match = std::find_if(sold.begin(), sold.end(), [&](const Line& l) { return sameGoods(back, l); });
        if (match == sold.end()) continue;
        const std::size_t g = goodsOf[static_cast<std::size_t>(match - sold.begin())];
        wanted[g] += back.qty;
        goodsOfNote[r.text(QStringLiteral("document_id"))].push_back(g);
    }
    // Only the goods this return gives back can come back twice through it; of those, the ones
    // whose room the credit notes together overrun.
    std::vector<bool> overrun(sold.size(), false);
    for (std::size_t g = 0; g < sold.size(); ++g) overrun[g] = touched[g] && wanted[g] > room[g];
    QStringList out;
    for (const QString& id : creditNoteIds) {
        const std::vector<std::size_t>& goods = goodsOfNote.value(id);
        if (std::any_of(goods.begin(), goods.end(), [&](std::size_t g) { return overrun[g]; })) out << id;
    }
    return out;
}

namespace {

void auditCreditNote(Session& s, const QString& creditNoteId, const QString& action, const QString& saleId,
                     const std::optional<QString>& userId, const QString& deviceId) {
    AuditLogCompanion row = AuditLogCompanion::insert(auditEntities::document, creditNoteId, action);
    row.details = std::optional<QString>(saleId);
    row.userId = userId;
    row.deviceId = deviceId.isEmpty() ? s.setting(QStringLiteral("device_id")).value_or(QString()) : deviceId;
    s.auditLog().insert(row);
}

}  // namespace

void recordNotMadeForIn(Session& s, const QString& creditNoteId, const QString& saleId,
                        const std::optional<QString>& userId, const QString& deviceId) {
    auditCreditNote(s, creditNoteId, auditActions::creditNoteNotForSale, saleId, userId, deviceId);
}

void linkCreditNoteToIn(Session& s, const QString& creditNoteId, const QString& saleId, int64_t now,
                        const std::optional<QString>& userId, const QString& deviceId) {
    s.execute(QStringLiteral("UPDATE documents SET sale_id = ?, updated_at = ? WHERE id = ?"), {saleId, now, creditNoteId});
    linkLines(s, creditNoteId, saleId, std::nullopt, now);
    auditCreditNote(s, creditNoteId, auditActions::creditNoteLinked, saleId, userId, deviceId);
    storeToLink(s, {creditNoteId}, {});
}

}  // namespace vantrel::db
