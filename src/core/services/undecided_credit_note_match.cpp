#include "core/services/undecided_credit_note_match.h"

#include "core/db/sale_returns_sql.h"
#include "core/db/table_sql.h"
#include "core/services/undecided_credit_notes.h"

#include <algorithm>

namespace vantrel::undecided {

using db::isNull;
using db::jsonList;
using db::sqlValueText;

namespace {

Line lineOf(const ResultRow& r) {
    return {r.text(QStringLiteral("id")),
            r.isNull(QStringLiteral("product_id")) ? QString() : r.text(QStringLiteral("product_id")),
            r.text(QStringLiteral("label")),
            r.integer(QStringLiteral("unit_price")),
            r.integer(QStringLiteral("qty")),
            r.integer(QStringLiteral("linked")) != 0};
}

}  // namespace

std::vector<Line> linesOf(Session& s, const QString& documentId, bool unlinkedOnly) {
    std::vector<Line> out;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT id, product_id, label, unit_price, qty, source_line_id IS NOT NULL AS linked FROM "
                            "document_lines WHERE document_id = ? AND deleted_at IS NULL") +
                 (unlinkedOnly ? QStringLiteral(" AND source_line_id IS NULL") : QString()) +
                 QStringLiteral(" ORDER BY position, id"),
             {documentId}))
        out.push_back(lineOf(r));
    return out;
}

QHash<QString, std::vector<Line>> linesOfEach(Session& s, const QStringList& documentIds) {
    QHash<QString, std::vector<Line>> out;
    if (documentIds.isEmpty()) return out;
    s.forEach(QStringLiteral("SELECT document_id, id, product_id, label, unit_price, qty, source_line_id IS NOT NULL AS "
                             "linked FROM document_lines WHERE document_id IN (SELECT value FROM json_each(?)) AND "
                             "deleted_at IS NULL ORDER BY document_id, position, id"),
              {jsonList(documentIds)}, [&out](const ResultRow& r) {
                  out[r.text(QStringLiteral("document_id"))].push_back(lineOf(r));
                  return true;
              });
    return out;
}

namespace {

// Whether two lines' texts name the same goods: the same words, whatever the case and the spaces
// around them.
bool sameText(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// How well a credit-note line fits a sold line: a line of another product never does; then the
// same product, the same label and the same unit price each add, in that weight.
int fit(const Line& back, const Line& sold) {
    if (!back.productId.isEmpty() && !sold.productId.isEmpty() && back.productId != sold.productId) return 0;
    int score = 0;
    if (!back.productId.isEmpty() && back.productId == sold.productId) score += 4;
    if (sameText(back.label, sold.label)) score += 2;
    if (back.unitPrice == sold.unitPrice) score += 1;
    return score;
}

}  // namespace

QHash<QString, int64_t> takenOf(Session& s, const QString& saleId, const std::optional<MadeAt>& before) {
    QHash<QString, int64_t> taken;
    const std::vector<ResultRow> rows =
        before ? s.query(db::returnedOfSoldLinesSql(
                             QStringLiteral(" AND (d.created_at < ? OR (d.created_at = ? AND d.id < ?))")),
                         {saleId, before->at, before->at, before->id})
               : s.query(db::returnedOfSoldLinesSql(), {saleId});
    for (const ResultRow& r : rows) taken.insert(r.text(QStringLiteral("line")), r.integer(QStringLiteral("qty")));
    return taken;
}

SaleRoom roomOf(Session& s, const QString& saleId, const std::optional<MadeAt>& before) {
    return {saleId, linesOf(s, saleId, false), takenOf(s, saleId, before)};
}

void linkLines(Session& s, const QString& creditNoteId, const QString& saleId, const std::optional<MadeAt>& before,
               std::optional<int64_t> stamp) {
    const std::vector<Line> back = linesOf(s, creditNoteId, true);
    if (back.empty()) return;
    SaleRoom room = roomOf(s, saleId, before);
    linkLinesTo(s, back, room, stamp);
}

void linkLinesTo(Session& s, const std::vector<Line>& back, SaleRoom& room, std::optional<int64_t> stamp) {
    const std::vector<Line>& sold = room.sold;
    if (sold.empty()) return;
    QHash<QString, int64_t>& taken = room.taken;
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
        if (stamp)
            s.execute(QStringLiteral("UPDATE document_lines SET source_line_id = ?, updated_at = ? WHERE id = ?"),
                      {sold[*best].id, *stamp, line.id});
        else
            s.execute(QStringLiteral("UPDATE document_lines SET source_line_id = ? WHERE id = ?"), {sold[*best].id, line.id});
        taken[sold[*best].id] += line.qty;
    }
}

bool sameGoods(const Line& back, const Line& sold) {
    if (back.unitPrice != sold.unitPrice || back.productId != sold.productId) return false;
    return !back.productId.isEmpty() || sameText(back.label, sold.label);
}

namespace {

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

}  // namespace

bool holds(Session& s, const QString& saleId, const std::vector<Line>& back, const std::optional<MadeAt>& before) {
    if (back.empty()) return false;
    return holds(roomOf(s, saleId, before), back);
}

bool holds(const SaleRoom& sale, const std::vector<Line>& back) {
    if (back.empty()) return false;
    std::vector<int64_t> room;
    room.reserve(sale.sold.size());
    for (const Line& line : sale.sold) room.push_back(std::max<int64_t>(0, line.qty - sale.taken.value(line.id, 0)));
    return fitsIn(sale.sold, std::move(room), back);
}

bool everHeld(const std::vector<Line>& sold, const std::vector<Line>& back) {
    std::vector<int64_t> room;
    room.reserve(sold.size());
    for (const Line& line : sold) room.push_back(std::max<int64_t>(0, line.qty));
    return fitsIn(sold, std::move(room), back);
}

QString saleOfLinkedLines(Session& s, const QString& creditNoteId) {
    const auto row = s.queryOne(
        QStringLiteral("SELECT sl.document_id AS sale FROM document_lines l JOIN document_lines sl ON sl.id = "
                       "l.source_line_id JOIN documents sd ON sd.id = sl.document_id WHERE l.document_id = ? "
                       "AND l.deleted_at IS NULL AND sd.kind IN ('receipt', 'invoice') AND sd.deleted_at IS NULL "
                       "ORDER BY l.position, l.id LIMIT 1"),
        {creditNoteId});
    return row ? row->text(QStringLiteral("sale")) : QString();
}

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

namespace {

// How many rows `fromWhere` ("table WHERE column = ? …") holds, counted up to a bound through the
// columns' index.
constexpr int64_t kRowsBound = 2000;
constexpr int64_t kPartyRowsCounted = 64;
int64_t rowsUpTo(Session& s, const QString& fromWhere, std::vector<SqlValue> binds, int64_t bound = kRowsBound) {
    binds.emplace_back(bound);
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

const std::vector<PartySale>& salesOfPartyGoods(Session& s, SalesOfPartyGoods& known, const SqlValue& party,
                                                const Line& goods) {
    const bool freeText = goods.productId.isEmpty();
    const QString key = sqlValueText(party) + QLatin1Char('|') + goods.productId + QLatin1Char('|') +
                        QString::number(goods.unitPrice) +
                        (freeText ? QLatin1Char('|') + goods.label.trimmed().toCaseFolded() : QString());
    if (const auto it = known.byKey.constFind(key); it != known.byKey.constEnd()) return *it;
    std::vector<PartySale> sales;
    if (freeText) {
        // A line of no product is its text and its price, as the links weigh it: the party's
        // documents and each one's lines of no product at the price, the texts compared here.
        s.forEach(QStringLiteral("SELECT d.id AS sale, d.created_at AS at, d.status AS status, d.updated_at AS changed, "
                                 "l.label AS label, l.qty AS qty FROM documents d CROSS JOIN document_lines l ON "
                                 "l.document_id = d.id WHERE d.party_id = ? AND d.status IN ('final', 'cancelled') AND "
                                 "d.kind IN ('receipt', 'invoice') AND d.deleted_at IS NULL AND +l.product_id IS NULL "
                                 "AND l.unit_price = ? AND l.deleted_at IS NULL ORDER BY d.created_at, d.id"),
                  {party, goods.unitPrice}, [&](const ResultRow& r) {
                      if (!sameText(r.text(QStringLiteral("label")), goods.label)) return true;
                      const QString sale = r.text(QStringLiteral("sale"));
                      if (sales.empty() || sales.back().sold.sale != sale)
                          sales.push_back({{sale, r.integer(QStringLiteral("at")), 0},
                                           r.text(QStringLiteral("status")) == QLatin1String("cancelled"),
                                           r.integer(QStringLiteral("changed"))});
                      sales.back().sold.qty += r.integer(QStringLiteral("qty"));
                      return true;
                  });
        return *known.byKey.insert(key, std::move(sales));
    }
    // Through the party's documents and each one's lines, or through the product's lines at the
    // price and each one's document, whichever reads fewer rows: a regular customer may hold
    // thousands of documents, a staple product tens of thousands of lines. Each side is counted
    // only up to a bound, so choosing costs little however large both are.
    // The party's side counted only as far as it takes to tell: a product of few lines at the price
    // (most goods of an old credit note) wins at once over a regular customer's thousands.
    const int64_t atPrice = linesAtPrice(s, goods);
    // The party's documents counted once for all its credit notes, a little further than asked, so
    // that the count answers the next goods too (most old credit notes' goods have few lines at
    // their price).
    SalesOfPartyGoods::Counted& counted = known.documentsOfParty[sqlValueText(party)];
    if (counted.rows >= counted.bound && counted.bound <= atPrice) {
        counted.bound = std::max(atPrice + 1, kPartyRowsCounted);
        counted.rows = rowsUpTo(s, QStringLiteral("documents WHERE party_id = ?"), {party}, counted.bound);
    }
    const bool byProduct = counted.rows > atPrice;
    // The plan is held to the chosen order: the other side's index is kept out of it.
    const QString from = byProduct ? QStringLiteral("document_lines l CROSS JOIN documents d ON d.id = l.document_id")
                                   : QStringLiteral("documents d CROSS JOIN document_lines l ON l.document_id = d.id");
    const QString product = byProduct ? QStringLiteral("l.product_id") : QStringLiteral("+l.product_id");
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT d.id AS sale, d.created_at AS at, d.status AS status, d.updated_at AS changed, "
                            "SUM(l.qty) AS qty FROM ") + from +
                 QStringLiteral(" WHERE d.party_id = ? AND d.status IN ('final', 'cancelled') AND d.kind IN ('receipt', "
                                "'invoice') AND d.deleted_at IS NULL AND ") +
                 product +
                 QStringLiteral(" = ? AND l.unit_price = ? AND l.deleted_at IS NULL GROUP BY d.id ORDER BY at, d.id"),
             {party, goods.productId, goods.unitPrice}))
        sales.push_back({{r.text(QStringLiteral("sale")), r.integer(QStringLiteral("at")), r.integer(QStringLiteral("qty"))},
                         r.text(QStringLiteral("status")) == QLatin1String("cancelled"),
                         r.integer(QStringLiteral("changed"))});
    return *known.byKey.insert(key, std::move(sales));
}

// Whether a sale found through the anchor's goods could hold the whole credit note: it ever held
// every line. Credit notes of one line (most) need no second read.
bool couldHold(Session& s, const QString& sale, const std::vector<Line>& back) {
    return back.size() == 1 || everHeld(linesOf(s, sale, false), back);
}

}  // namespace

QStringList ownPartySales(Session& s, SalesOfPartyGoods& known, const SqlValue& party, const std::vector<Line>& back,
                          const MadeAt& made, const QSet<QString>& notFor, bool finalOnly) {
    const Anchor anchor = anchorOf(back);
    if (!anchor.line) return {};
    const std::vector<PartySale>& all = salesOfPartyGoods(s, known, party, *anchor.line);
    QStringList out;
    for (auto it = all.rbegin(); it != all.rend() && out.size() < undecidedSalesCounted; ++it) {
        const PartySale& p = *it;
        if (p.sold.at > made.at || p.sold.qty < anchor.qty || notFor.contains(p.sold.sale)) continue;
        // A sale cancelled before the credit note was made could not be brought back by it.
        if (p.cancelled && (finalOnly || p.changedAt <= made.at)) continue;
        if (couldHold(s, p.sold.sale, back)) out << p.sold.sale;
    }
    return out;
}

namespace {

// The sales of any party but `party` (walk-in included; every one when `party` is null) made
// before the credit note that could hold it, the nearest in time first: at most
// undecidedSalesCounted. Walk-in sales are most of a till's sales and a staple product sells
// in tens of thousands of them, so they are read nearest first and the reading stops once enough
// are found: through the product's lines at the price when they are few, else back in time through
// the sales (each one's lines by its own index), and through the product's lines at the price after
// all when the nearest few thousand documents hold too few.
QStringList otherSales(Session& s, const SqlValue& party, const std::vector<Line>& back, const MadeAt& made,
                       const QSet<QString>& notFor) {
    const Anchor anchor = anchorOf(back);
    if (!anchor.line) return {};
    const Line& first = *anchor.line;
    const bool anyParty = isNull(party);
    QStringList out;
    const auto take = [&](const ResultRow& r) {
        const QString sale = r.text(QStringLiteral("sale"));
        if (!notFor.contains(sale) && couldHold(s, sale, back)) out << sale;
        return out.size() < undecidedSalesCounted;
    };
    // Final, or cancelled since the credit note was made.
    const QString standing = QStringLiteral(
        "(d.status = 'final' OR (d.status = 'cancelled' AND d.updated_at > ?)) AND d.kind IN ('receipt', 'invoice') "
        "AND d.deleted_at IS NULL");
    const QString others = anyParty ? QStringLiteral("1") : QStringLiteral("(d.party_id IS NULL OR d.party_id <> ?)");
    if (first.productId.isEmpty()) {
        // Free-text lines only: the lines of no product at the price (idx_lines_product_price holds
        // them under no product), the nearest sale first, each sale's lines of the same text added
        // up as the links weigh them.
        std::vector<SqlValue> binds{first.unitPrice, made.at, made.at};
        if (!anyParty) binds.push_back(party);
        QString current;
        int64_t held = 0;
        bool enough = false;
        const auto weighCurrent = [&] {
            if (current.isEmpty() || held < anchor.qty || notFor.contains(current)) return;
            if (couldHold(s, current, back)) out << current;
            enough = out.size() >= undecidedSalesCounted;
        };
        s.forEach(QStringLiteral("SELECT d.id AS sale, l.label AS label, l.qty AS qty FROM document_lines l CROSS JOIN "
                                 "documents d ON d.id = l.document_id WHERE l.product_id IS NULL AND l.unit_price = ? AND "
                                 "l.deleted_at IS NULL AND d.created_at <= ? AND ") +
                      standing + QStringLiteral(" AND ") + others +
                      QStringLiteral(" ORDER BY d.created_at DESC, d.id DESC"),
                  binds, [&](const ResultRow& r) {
                      const QString sale = r.text(QStringLiteral("sale"));
                      if (sale != current) {
                          weighCurrent();
                          if (enough) return false;
                          current = sale;
                          held = 0;
                      }
                      if (sameText(r.text(QStringLiteral("label")), first.label)) held += r.integer(QStringLiteral("qty"));
                      return true;
                  });
        if (!enough) weighCurrent();
        return out;
    }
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

}  // namespace

Candidates candidatesOf(Session& s, SalesOfPartyGoods& known, const ResultRow& creditNote,
                        const std::vector<Line>& back, const MadeAt& made, const QSet<QString>& notFor) {
    const SqlValue party = creditNote.value(QStringLiteral("party_id"));
    Candidates c;
    if (!isNull(party)) c.sales = ownPartySales(s, known, party, back, made, notFor);
    c.sales << otherSales(s, party, back, made, notFor);
    c.counted = static_cast<int>(std::min<qsizetype>(c.sales.size(), undecidedSalesCounted));
    return c;
}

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

}  // namespace vantrel::undecided
