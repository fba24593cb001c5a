#include "core/services/signed_in.h"
#include "core/services/undecided_credit_notes.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/documents.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/service_errors.h"
#include "core/services/undecided_credit_note_match.h"

#include <algorithm>
#include <iterator>

namespace vantrel {

using namespace vantrel::undecided;
using db::AppDatabase;
using db::ClockedDatabase;
using db::Document;
namespace documentKinds = db::documentKinds;
namespace documentStatuses = db::documentStatuses;
using db::jsonList;

namespace {

// A credit note or a sale as the list weighs it: when it was made, whether it was cancelled and
// when it last changed (a cancelled sale's cancel), its number.
struct Standing {
    int64_t at = 0;
    bool cancelled = false;
    int64_t changedAt = 0;
    QString number;
};

// The documents of `ids` that still stand: the credit notes final, live and of no sale, the sales
// live and final or cancelled. Read by their ids: through the index of kind and status, as the
// planner chose, this read every sale of the store after every sale.
void readStanding(Session& s, const QStringList& ids, QHash<QString, Standing>& standing) {
    if (ids.isEmpty()) return;
    s.forEach(QStringLiteral("SELECT id, created_at, status, updated_at, number FROM documents WHERE id IN (SELECT value "
                             "FROM json_each(?)) AND deleted_at IS NULL AND ((+status IN ('final', 'cancelled') AND "
                             "+kind IN ('receipt', 'invoice')) OR (+status = 'final' AND +kind = 'credit_note' AND "
                             "sale_id IS NULL))"),
              {jsonList(ids)}, [&](const ResultRow& r) {
                  standing.insert(r.text(QStringLiteral("id")),
                                  {r.integer(QStringLiteral("created_at")),
                                   r.text(QStringLiteral("status")) == QLatin1String("cancelled"),
                                   r.integer(QStringLiteral("updated_at")), r.text(QStringLiteral("number"))});
                  return true;
              });
}

// What weighing the list reads once for all its entries.
struct Weighing {
    QHash<QString, Standing> standing;
    QSet<QString> returnedFrom;                    // the standing sales a final credit note brought goods back from
    QHash<QString, QSet<QString>> notFor;          // by credit note: the sales users said it was not made for
    QSet<QString> named;                           // every document the answer is made of
    SalesOfPartyGoods known;
};

// Where the sales `sales` stand for the credit note `c` made at `madeAt`: those that can still hold
// it, those whose goods came back, those cancelled since it was made, each in the order given.
void sortSales(Session& s, const QString& creditNoteId, int64_t madeAt, const QStringList& sales, Weighing& w,
               UndecidedCreditNote& one) {
    std::optional<std::vector<Line>> back;
    for (const QString& sale : sales) {
        const auto found = w.standing.constFind(sale);
        if (found == w.standing.constEnd()) continue;  // gone
        if (found->cancelled) {
            // Cancelled before the credit note was made: it could not bring it back.
            if (found->changedAt > madeAt) one.cancelledSaleIds << sale;
            continue;
        }
        if (w.returnedFrom.contains(sale)) {
            if (!back) back = linesOf(s, creditNoteId, false);
            if (!holds(s, sale, *back, std::nullopt)) {
                one.spentSaleIds << sale;
                continue;
            }
        }
        one.saleIds << sale;
    }
}

// The sales that could hold the credit note but those of `said`, looked for again (the list keeps a
// few; users answered for some of them): at most undecidedSalesKept, and how many were counted.
Candidates salesLookedAgain(Session& s, const QString& creditNoteId, const QSet<QString>& said, Weighing& w) {
    const auto note = s.queryOne(QStringLiteral("SELECT party_id, created_at FROM documents WHERE id = ?"), {creditNoteId});
    if (!note) return {};
    const MadeAt made{note->integer(QStringLiteral("created_at")), creditNoteId};
    Candidates c = candidatesOf(s, w.known, *note, linesOf(s, creditNoteId, false), made, said);
    c.sales = c.sales.mid(0, undecidedSalesKept);
    // Where they stand, read for those not read yet.
    QStringList unread;
    for (const QString& sale : c.sales)
        if (!w.standing.contains(sale)) unread << sale;
    readStanding(s, unread, w.standing);
    QSet<QString> standingUnread;
    for (const QString& sale : unread)
        if (const auto it = w.standing.constFind(sale); it != w.standing.constEnd() && !it->cancelled)
            standingUnread.insert(sale);
    w.returnedFrom.unite(returnedFromOf(s, standingUnread));
    for (const QString& sale : c.sales) w.named.insert(sale);
    return c;
}

// One entry of the list weighed against the store as it is now; none when the credit note no
// longer stands as one of no sale.
std::optional<UndecidedCreditNote> weigh(Session& s, const db::UndecidedListEntry& c, Weighing& w) {
    const auto note = w.standing.constFind(c.id);
    if (note == w.standing.constEnd() || note->cancelled) return std::nullopt;
    const QSet<QString> said = w.notFor.value(c.id);
    UndecidedCreditNote one;
    one.creditNoteId = c.id;
    QStringList kept;
    for (const QString& sale : c.sales)
        if (!said.contains(sale)) kept << sale;
    int counted = c.total;
    // Users answered for some of the sales kept, and the list kept fewer than could hold it: the
    // others are looked for again, so that every sale that can still hold it is offered, kept or
    // not (a staple's credit note that twelve sales could hold, ten of them answered for).
    const bool answeredKept = std::any_of(c.sales.cbegin(), c.sales.cend(), [&said](const QString& sale) {
        return said.contains(sale);
    });
    if (answeredKept && (c.total > c.sales.size() || c.total >= undecidedSalesCounted)) {
        const Candidates again = salesLookedAgain(s, c.id, said, w);
        kept = again.sales;
        counted = again.counted + static_cast<int>(said.size());
    }
    sortSales(s, c.id, note->at, kept, w, one);
    const int left = static_cast<int>(one.saleIds.size() + one.spentSaleIds.size() + one.cancelledSaleIds.size());
    // Of the sales that could hold it, those a user answered for count off.
    one.salesTotal = std::max(left, counted - static_cast<int>(said.size()));
    // Every sale that could hold it answered for: it was made for none of them, so its goods and
    // money came back twice (or it was a goodwill credit); it stays told as such.
    if (left == 0 && !said.isEmpty()) {
        QStringList answered(said.cbegin(), said.cend());
        QStringList unread;
        for (const QString& sale : answered)
            if (!w.standing.contains(sale)) unread << sale;
        readStanding(s, unread, w.standing);
        answered.removeIf([&w](const QString& sale) { return !w.standing.contains(sale); });
        std::sort(answered.begin(), answered.end(), [&w](const QString& x, const QString& y) {
            const int64_t tx = w.standing.value(x).at, ty = w.standing.value(y).at;
            return tx != ty ? tx < ty : x < y;
        });
        one.answeredSaleIds = answered;
        for (const QString& sale : answered) w.named.insert(sale);
    }
    return one;
}

// The entries `listed` weighed, in the order their credit notes were made.
std::vector<UndecidedCreditNote> weighAll(Session& s, const std::vector<db::UndecidedListEntry>& listed,
                                          UndecidedCreditNotesRead* read) {
    if (read) *read = {};
    if (listed.empty()) return {};
    Weighing w;
    QStringList notes;
    for (const db::UndecidedListEntry& c : listed) {
        w.named.insert(c.id);
        for (const QString& sale : c.sales) w.named.insert(sale);
        notes << c.id;
    }
    readStanding(s, QStringList(w.named.cbegin(), w.named.cend()), w.standing);
    QSet<QString> sales;
    for (const db::UndecidedListEntry& c : listed)
        for (const QString& sale : c.sales)
            if (const auto it = w.standing.constFind(sale); it != w.standing.constEnd() && !it->cancelled)
                sales.insert(sale);
    w.returnedFrom = returnedFromOf(s, sales);
    w.notFor = notMadeForOf(s, notes);
    std::vector<UndecidedCreditNote> out;
    QSet<QString> seen;
    for (const db::UndecidedListEntry& c : listed) {
        if (seen.contains(c.id)) continue;
        seen.insert(c.id);
        if (std::optional<UndecidedCreditNote> one = weigh(s, c, w)) out.push_back(std::move(*one));
    }
    std::stable_sort(out.begin(), out.end(), [&](const UndecidedCreditNote& a, const UndecidedCreditNote& b) {
        const int64_t ta = w.standing.value(a.creditNoteId).at, tb = w.standing.value(b.creditNoteId).at;
        return ta != tb ? ta < tb : a.creditNoteId < b.creditNoteId;
    });
    if (read) {
        for (auto it = w.standing.cbegin(); it != w.standing.cend(); ++it) read->numbers.insert(it.key(), it->number);
        read->named = std::move(w.named);
    }
    return out;
}

}  // namespace

std::vector<UndecidedCreditNote> undecidedCreditNotesIn(Session& s, UndecidedCreditNotesRead* read) {
    return weighAll(s, db::undecidedListIn(s), read);
}

QSet<QString> lastSaleOfIn(Session& s, const QString& saleId, const QStringList& creditNoteIds) {
    QSet<QString> out;
    for (const UndecidedCreditNote& c : weighAll(s, db::undecidedListIn(s, creditNoteIds), nullptr))
        if (std::all_of(c.saleIds.cbegin(), c.saleIds.cend(), [&saleId](const QString& sale) { return sale == saleId; }))
            out.insert(c.creditNoteId);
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
    const QHash<QString, std::vector<Line>> back = linesOfEach(s, found);
    found.removeIf([&](const QString& id) { return !everHeld(sold, back.value(id)); });
    if (found.isEmpty()) return found;
    // Only those the links left undecided (a credit note a user made in the editor for no sale, as a
    // goodwill credit, guards nothing), and not answered for this sale.
    const QSet<QString> listed = db::undecidedListIdsIn(s);
    const QHash<QString, QSet<QString>> notFor = notMadeForOf(s, found);
    found.removeIf([&](const QString& id) { return !listed.contains(id) || notFor.value(id).contains(saleId); });
    return found;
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
    const QHash<QString, std::vector<Line>> linesOfNotes = linesOfEach(s, creditNoteIds);
    for (auto it = linesOfNotes.cbegin(); it != linesOfNotes.cend(); ++it)
        for (const Line& back : it.value()) {
            const auto match = std::find_if(sold.begin(), sold.end(), [&](const Line& l) { return sameGoods(back, l); });
            if (match == sold.end()) continue;
            const std::size_t g = goodsOf[static_cast<std::size_t>(match - sold.begin())];
            wanted[g] += back.qty;
            goodsOfNote[it.key()].push_back(g);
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
    db::AuditLogCompanion row = db::AuditLogCompanion::insert(db::auditEntities::document, creditNoteId, action);
    row.details = std::optional<QString>(saleId);
    row.userId = userId;
    row.deviceId = deviceId.isEmpty() ? s.setting(QStringLiteral("device_id")).value_or(QString()) : deviceId;
    s.auditLog().insert(row);
}

// Ties the credit note to the sale (its sale id; its lines are the caller's), stamping it with `now`
// (seconds) so that the other PCs take the change, and records the choice in the audit log. The
// caller checks that the link is the right one, and takes it off the list of credit notes to link.
void tieIn(Session& s, const QString& creditNoteId, const QString& saleId, int64_t now,
           const std::optional<QString>& userId, const QString& deviceId) {
    s.execute(QStringLiteral("UPDATE documents SET sale_id = ?, updated_at = ? WHERE id = ?"), {saleId, now, creditNoteId});
    auditCreditNote(s, creditNoteId, db::auditActions::creditNoteLinked, saleId, userId, deviceId);
}

}  // namespace

void recordNotMadeForIn(Session& s, const QString& creditNoteId, const QString& saleId,
                        const std::optional<QString>& userId, const QString& deviceId) {
    auditCreditNote(s, creditNoteId, db::auditActions::creditNoteNotForSale, saleId, userId, deviceId);
}

void linkCreditNoteToSaleIn(Session& outer, const QString& creditNoteId, const QString& saleId,
                            const std::optional<QString>& userId, const QString& deviceId) {
    outer.transaction([&](Session& s) {
        // Judged here, not from what a screen showed: a return, a cancel or the same choice made
        // meanwhile on this PC or arrived from another counts.
        const std::optional<Document> note = s.documents().byId(creditNoteId);
        if (!note || note->kind != documentKinds::creditNote || note->status != documentStatuses::final ||
            note->deletedAt || (note->saleId && !note->saleId->isEmpty()))
            throw StateException(QStringLiteral("not a credit note of no sale"));
        const std::optional<Document> sale = s.documents().byId(saleId);
        if (!sale || (sale->kind != documentKinds::receipt && sale->kind != documentKinds::invoice) ||
            sale->status != documentStatuses::final || sale->deletedAt)
            throw RefusedException(Refusal::SaleNotFinal);
        if (!saleHoldsCreditNoteIn(s, saleId, creditNoteId)) throw RefusedException(Refusal::MoreThanLeftToReturn);
        const int64_t now = s.now().toSecsSinceEpoch();
        tieIn(s, creditNoteId, saleId, now, userId, deviceId);
        linkLines(s, creditNoteId, saleId, std::nullopt, now);
        db::unlistUndecidedIn(s, {creditNoteId});
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log")});
    });
}

QStringList tieEachToItsOwnCustomersSaleIn(Session& outer, const std::optional<QString>& userId, const QString& deviceId) {
    return outer.transaction([&](Session& s) {
        // The credit notes of the list that still stand as credit notes of no sale, in the order they
        // were made: the sales each could go to are weighed below, against its own customer's only
        // (weighing the list whole, walk-in sales and all, as the notices do, took most of the time).
        QHash<QString, Standing> standing;
        QStringList ids;
        for (const db::UndecidedListEntry& c : db::undecidedListIn(s)) ids << c.id;
        ids.removeDuplicates();
        readStanding(s, ids, standing);
        ids.removeIf([&standing](const QString& id) {
            const auto it = standing.constFind(id);
            return it == standing.constEnd() || it->cancelled;
        });
        if (ids.isEmpty()) return QStringList();
        std::sort(ids.begin(), ids.end(), [&standing](const QString& a, const QString& b) {
            const int64_t ta = standing.value(a).at, tb = standing.value(b).at;
            return ta != tb ? ta < tb : a < b;
        });
        // What each credit note is (its party, when it was made, its lines) and the users' answers
        // about it, read once for them all: the owner's button weighs thousands at once.
        QHash<QString, std::pair<SqlValue, MadeAt>> ofParty;
        s.forEach(QStringLiteral("SELECT id, party_id, created_at FROM documents WHERE id IN (SELECT value FROM "
                                 "json_each(?)) AND party_id IS NOT NULL"),
                  {jsonList(ids)}, [&ofParty](const ResultRow& r) {
                      const QString id = r.text(QStringLiteral("id"));
                      ofParty.insert(id, {r.value(QStringLiteral("party_id")), MadeAt{r.integer(QStringLiteral("created_at")), id}});
                      return true;
                  });
        const QHash<QString, std::vector<Line>> lines = linesOfEach(s, QStringList(ofParty.keyBegin(), ofParty.keyEnd()));
        const QHash<QString, QSet<QString>> notFor = notMadeForOf(s, ids);
        SalesOfPartyGoods known;
        const int64_t now = s.now().toSecsSinceEpoch();
        QStringList tied;
        // Weighed one by one in the order they were made, each against what its sale holds after
        // the ties made before it.
        for (const QString& id : ids) {
            const auto note = ofParty.constFind(id);
            if (note == ofParty.constEnd()) continue;  // a walk-in credit note
            const std::vector<Line>& back = lines.value(id);
            std::optional<SaleRoom> only;
            int holding = 0;
            for (const QString& sale : ownPartySales(s, known, note->first, back, note->second, notFor.value(id), true)) {
                SaleRoom room = roomOf(s, sale);
                if (!holds(room, back)) continue;
                if (++holding > 1) break;
                only = std::move(room);
            }
            if (holding != 1) continue;
            tieIn(s, id, only->sale, now, userId, deviceId);
            std::vector<Line> unlinked;
            std::copy_if(back.begin(), back.end(), std::back_inserter(unlinked), [](const Line& l) { return !l.linked; });
            linkLinesTo(s, unlinked, *only, now);
            tied << id;
        }
        if (tied.isEmpty()) return tied;
        db::unlistUndecidedIn(s, tied);
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log")});
        return tied;
    });
}

QFuture<QStringList> tieEachToItsOwnCustomersSale(AppDatabase& db, Clock clock, std::optional<QString> userId,
                                                  QString deviceId) {
    return ClockedDatabase(db, std::move(clock))
        .transaction([&db, userId = std::move(userId), deviceId = std::move(deviceId)](Session& s) {
            requireSignedIn(db);
            return tieEachToItsOwnCustomersSaleIn(s, userId, deviceId);
        });
}

QFuture<void> linkCreditNoteToSale(AppDatabase& db, Clock clock, QString creditNoteId, QString saleId,
                                   std::optional<QString> userId, QString deviceId) {
    return ClockedDatabase(db, std::move(clock))
        .transaction([&db, creditNoteId = std::move(creditNoteId), saleId = std::move(saleId), userId = std::move(userId),
                      deviceId = std::move(deviceId)](Session& s) {
            requireSignedIn(db);
            linkCreditNoteToSaleIn(s, creditNoteId, saleId, userId, deviceId);
        });
}

}  // namespace vantrel
