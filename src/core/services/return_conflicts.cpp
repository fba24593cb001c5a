#include "core/services/return_conflicts.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/live_query.h"
#include "core/db/return_links.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/money/money_math.h"
#include "core/services/handled_notices.h"
#include "core/services/return_refund.h"
#include "core/services/service_errors.h"
#include "l10n/return_conflict_texts.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace vantrel {

using namespace vantrel::db;

QString returnedOfLineSql(const QString& soldLine) {
    return QStringLiteral("(SELECT COALESCE(SUM(rl.qty), 0) FROM document_lines rl JOIN documents rc ON rc.id = "
                          "rl.document_id WHERE rl.source_line_id = %1 AND rl.deleted_at IS NULL AND rc.kind = "
                          "'credit_note' AND rc.status = 'final' AND rc.deleted_at IS NULL)")
        .arg(soldLine);
}

std::vector<SaleReturns> saleReturnsIn(Session& s, const std::optional<QDateTime>& since) {
    // The sales, through the id their credit notes carry (never through a number, which two PCs
    // can both issue). Only those a case can be made of: a sale no longer standing, or one with two
    // credit notes or more (the return rule never lets one credit note bring back more than is left
    // or pay back more than the sale can), so that a shop's ordinary returns cost one look-up each.
    // With a window, only the sales of which one credit note is recent.
    QString window;
    std::vector<SqlValue> binds;
    if (since) {
        window = QStringLiteral(" AND c.sale_id IN (SELECT r.sale_id FROM documents r WHERE r.kind = 'credit_note' "
                                "AND r.sale_id IS NOT NULL AND r.date >= ?)");
        binds.emplace_back(since->toSecsSinceEpoch());
    }
    binds.emplace_back(documentStatuses::final);
    const QString picked =
        QStringLiteral("SELECT c.sale_id AS sale FROM documents c JOIN documents sd ON sd.id = c.sale_id WHERE ") +
        countsAgainstSaleSql(QStringLiteral("c"), QStringLiteral("sd.id")) + window +
        QStringLiteral(" GROUP BY c.sale_id HAVING MAX(sd.status <> ? OR sd.deleted_at IS NOT NULL) = 1 OR COUNT(*) > 1");
    // Every credit note of those sales, with what each of its linked lines brought back (a line
    // that names no sold line still counts through the credit note's total). One statement for
    // all the sales: the notices read this after every sale.
    const auto rows = s.query(
        QStringLiteral("SELECT p.sale AS sale, n.id AS id, n.number AS number, n.created_at AS at, n.total AS total, "
                       "n.device_id AS device, l.source_line_id AS line, SUM(l.qty) AS back FROM (") +
            picked + QStringLiteral(") p JOIN documents n ON ") +
            countsAgainstSaleSql(QStringLiteral("n"), QStringLiteral("p.sale")) +
            QStringLiteral(" LEFT JOIN document_lines l ON l.document_id = n.id AND l.deleted_at IS NULL "
                           "AND l.source_line_id IS NOT NULL "
                           "GROUP BY p.sale, n.id, l.source_line_id ORDER BY p.sale, n.created_at, n.number, n.id"),
        binds);
    std::vector<SaleReturns> out;
    for (const ResultRow& r : rows) {
        const QString sale = r.text(QStringLiteral("sale"));
        if (out.empty() || out.back().saleId != sale) out.push_back({sale, {}});
        SaleReturns& one = out.back();
        const QString id = r.text(QStringLiteral("id"));
        if (one.notes.empty() || one.notes.back().id != id)
            one.notes.push_back({id, r.text(QStringLiteral("number")), r.integer(QStringLiteral("at")),
                                 r.integer(QStringLiteral("total")), {}, r.text(QStringLiteral("device"))});
        if (!r.isNull(QStringLiteral("line")))
            one.notes.back().byLine[r.text(QStringLiteral("line"))] += r.integer(QStringLiteral("back"));
    }
    return out;
}

namespace {

// The credit notes of an earlier version left to link, each with the sales it could belong to.
std::vector<ReturnConflict> creditNotesOfNoSaleIn(Session& s, CreditNotesToLinkRead& read) {
    const std::vector<CreditNoteToLink> listed = creditNotesToLinkIn(s, &read);
    if (listed.empty()) return {};
    // Every document named stands, so its number was read with it.
    const QHash<QString, QString>& numbers = read.numbers;
    std::vector<ReturnConflict> out;
    out.reserve(listed.size());
    for (const CreditNoteToLink& c : listed) {
        ReturnConflict one;
        one.kind = ReturnConflict::Kind::SaleUnknown;
        one.creditNotes << numbers.value(c.creditNoteId);
        one.creditNoteIds << c.creditNoteId;
        const auto name = [&numbers](const QStringList& from, QStringList& numbersOut, QStringList& idsOut) {
            for (const QString& sale : from) {
                numbersOut << numbers.value(sale);
                idsOut << sale;
            }
        };
        // Every kept sale that can still hold it is offered (the list draws those that fit and
        // lets the owner choose among the others); the sentence names the nearest few.
        name(c.saleIds, one.candidateSales, one.candidateSaleIds);
        name(c.spentSaleIds, one.spentSales, one.spentSaleIds);
        name(c.cancelledSaleIds, one.cancelledSales, one.cancelledSaleIds);
        one.candidateSalesTotal = c.salesTotal;
        // The one sale that ever held its goods gave them back already, or was cancelled since.
        if (c.salesTotal == 1 && c.saleIds.isEmpty() && c.spentSaleIds.size() + c.cancelledSaleIds.size() == 1) {
            one.kind = ReturnConflict::Kind::PaidBackTwice;
            one.saleId = c.spentSaleIds.isEmpty() ? c.cancelledSaleIds.front() : c.spentSaleIds.front();
            one.saleNumber = numbers.value(one.saleId);
            for (const ResultRow& r : s.query(QStringLiteral("SELECT d.number AS number FROM documents d WHERE ") +
                                                  countsAgainstSaleSql(QStringLiteral("d"), QStringLiteral("?")) +
                                                  QStringLiteral(" ORDER BY d.created_at, d.number"),
                                              {one.saleId}))
                one.earlierCreditNotes << r.text(QStringLiteral("number"));
        }
        out.push_back(std::move(one));
    }
    return out;
}

// Whether the credit notes were made on more than one PC.
bool onSeveralPcs(const std::vector<SaleReturns::Note>& notes, const QStringList& named) {
    QSet<QString> devices;
    for (const SaleReturns::Note& n : notes)
        if (named.contains(n.id)) devices.insert(n.deviceId);
    return devices.size() > 1;
}

// The cases of sales' returns (a cancelled sale, a line returned twice, a refund beyond the sale),
// in the order of the sales' numbers.
std::vector<ReturnConflict> casesOfSalesIn(Session& s, const std::optional<QDateTime>& since) {
    const std::vector<SaleReturns> found = saleReturnsIn(s, since);
    if (found.empty()) return {};
    // The sales and their lines, each read once for all of them, with only what the cases are
    // made of (what a sale can pay back is its lines' values less its discount, within its total).
    QStringList ids;
    for (const SaleReturns& returns : found) ids << returns.saleId;
    const QString idList = jsonList(ids);
    QHash<QString, Document> sales;
    for (Document& d : s.documents().selectColumns(
             {QStringLiteral("number"), QStringLiteral("status"), QStringLiteral("deleted_at"), QStringLiteral("total"),
              QStringLiteral("discount")},
             QStringLiteral("\"id\" IN (SELECT value FROM json_each(?))"), {idList}))
        sales.insert(d.id, std::move(d));
    QHash<QString, std::vector<DocumentLine>> linesOf;
    for (DocumentLine& l : s.documentLines().selectColumns(
             {QStringLiteral("document_id"), QStringLiteral("qty"), QStringLiteral("line_total")},
             QStringLiteral("\"document_id\" IN (SELECT value FROM json_each(?)) AND \"deleted_at\" IS NULL"), {idList},
             QStringLiteral("\"document_id\", \"position\", \"id\"")))
        linesOf[l.documentId].push_back(std::move(l));
    std::vector<ReturnConflict> out;
    for (const SaleReturns& returns : found) {
        const auto at = sales.constFind(returns.saleId);
        if (at == sales.constEnd()) continue;
        const Document* sale = &*at;
        ReturnConflict c;
        c.saleId = sale->id;
        c.saleNumber = sale->number;
        const auto name = [&c](const SaleReturns::Note& n) {
            c.creditNotes << n.number;
            c.creditNoteIds << n.id;
        };
        if (sale->status == documentStatuses::cancelled || sale->deletedAt) {
            c.kind = ReturnConflict::Kind::SaleCancelled;
            for (const SaleReturns::Note& n : returns.notes) name(n);
            out.push_back(std::move(c));
            continue;
        }
        const std::vector<DocumentLine>& sold = linesOf[sale->id];
        QSet<QString> beyond;  // sold lines of which more came back than was sold
        for (const DocumentLine& line : sold) {
            int64_t back = 0;
            for (const SaleReturns::Note& n : returns.notes) back = checkedAdd(back, n.byLine.value(line.id, 0));
            if (back > std::max<int64_t>(line.qty, 0)) beyond.insert(line.id);
        }
        if (!beyond.isEmpty()) {
            c.kind = ReturnConflict::Kind::ReturnedTwice;
            for (const SaleReturns::Note& n : returns.notes)
                for (auto it = n.byLine.cbegin(); it != n.byLine.cend(); ++it)
                    if (beyond.contains(it.key()) && it.value() > 0) {
                        name(n);
                        break;
                    }
            c.onSeveralPcs = onSeveralPcs(returns.notes, c.creditNoteIds);
            out.push_back(std::move(c));
            continue;
        }
        int64_t refunded = 0;
        for (const SaleReturns::Note& n : returns.notes) refunded = checkedAdd(refunded, n.total);
        if (refunded > std::max<int64_t>(refundableOf(*sale, sold), 0)) {
            c.kind = ReturnConflict::Kind::RefundedTooMuch;
            for (const SaleReturns::Note& n : returns.notes) name(n);
            c.onSeveralPcs = onSeveralPcs(returns.notes, c.creditNoteIds);
            out.push_back(std::move(c));
        }
    }
    std::sort(out.begin(), out.end(), [](const ReturnConflict& x, const ReturnConflict& y) {
        return std::tie(x.saleNumber, x.saleId) < std::tie(y.saleNumber, y.saleId);
    });
    return out;
}

}  // namespace

std::vector<ReturnConflict> returnConflictsIn(Session& s, const std::optional<QDateTime>& since) {
    std::vector<ReturnConflict> out = casesOfSalesIn(s, since);
    CreditNotesToLinkRead read;
    std::vector<ReturnConflict> unknown = creditNotesOfNoSaleIn(s, read);
    out.insert(out.end(), std::make_move_iterator(unknown.begin()), std::make_move_iterator(unknown.end()));
    return out;
}

QString returnConflictSentence(const ReturnConflict& c, const L& l) {
    switch (c.kind) {
    case ReturnConflict::Kind::SaleCancelled:
        return texts::returnOfCancelledSale(l, c.saleNumber, c.creditNotes);
    case ReturnConflict::Kind::ReturnedTwice:
        return c.onSeveralPcs ? texts::returnedTwice(l, c.saleNumber, c.creditNotes)
                              : texts::returnedTwiceOnOnePc(l, c.saleNumber, c.creditNotes);
    case ReturnConflict::Kind::SaleUnknown: {
        // A sale that gave its goods back, or was cancelled, under it comes first: money may have
        // been paid twice, whatever sale can still take it.
        const QStringList named = c.candidateSales.mid(0, returnConflictSalesShown);
        QString said = c.spentSales.isEmpty() && c.cancelledSales.isEmpty()
                           ? texts::creditNoteOfNoSale(l, c.creditNotes.value(0), named)
                           : texts::creditNoteOfNoSaleMaybeTwice(l, c.creditNotes.value(0), c.spentSales,
                                                                 c.cancelledSales, named);
        const int more =
            c.candidateSalesTotal - static_cast<int>(named.size() + c.spentSales.size() + c.cancelledSales.size());
        // The sales are counted up to a bound: one that reached it says "at least".
        if (more > 0)
            said += QLatin1Char(' ') + (c.candidateSalesTotal >= db::creditNoteCandidatesCounted
                                            ? texts::atLeastMoreSalesCouldHoldIt(l, more)
                                            : texts::moreSalesCouldHoldIt(l, more));
        return said;
    }
    case ReturnConflict::Kind::PaidBackTwice:
        return texts::secondCreditNoteForGoodsPaidBack(l, c.creditNotes.value(0), c.saleNumber, c.earlierCreditNotes,
                                                       !c.cancelledSales.isEmpty());
    case ReturnConflict::Kind::RefundedTooMuch:
        break;
    }
    return texts::refundedBeyondSale(l, c.saleNumber, c.creditNotes);
}

QString returnConflictKey(const ReturnConflict& c) {
    QStringList ids = c.creditNoteIds;
    ids.sort();
    QString key = QString::number(static_cast<int>(c.kind)) + QLatin1Char(':') + c.saleId + QLatin1Char(':') +
                  ids.join(QLatin1Char(','));
    // A sale that gives back its goods, or is cancelled, under an undecided credit note makes it a
    // new case: told again even where the credit note was marked handled.
    QStringList under = c.spentSaleIds + c.cancelledSaleIds;
    if (!under.isEmpty()) {
        under.sort();
        key += QLatin1Char(':') + under.join(QLatin1Char(','));
    }
    return key;
}

namespace {

std::optional<QDateTime> noticeWindow(const Clock& clock) { return clock().addDays(-returnConflictDays); }

}  // namespace

std::vector<ReturnConflict> unhandledReturnConflicts(std::vector<ReturnConflict> found,
                                                     const std::optional<QString>& stored) {
    if (found.empty()) return found;
    const QSet<QString> handled = handledNoticeKeys(stored);
    if (handled.isEmpty()) return found;
    std::erase_if(found, [&](const ReturnConflict& c) { return handled.contains(returnConflictKey(c)); });
    return found;
}

void markReturnConflictHandledIn(Session& s, const ReturnConflict& c, const std::vector<ReturnConflict>& listed) {
    QSet<QString> still;
    for (const ReturnConflict& l : listed) still.insert(returnConflictKey(l));
    markNoticeHandledIn(s, QString::fromLatin1(returnConflictsHandledKey), returnConflictKey(c), still);
}

namespace {

// The change tracking's topic of the writes the credit notes left to link are made of: "*" for one
// that may change any of them, else the document written.
const QString kUndecidedTopic = QStringLiteral("returnCase");
const QString kAnyOfThem = QStringLiteral("*");

}  // namespace

ReturnConflictsFeed::ReturnConflictsFeed(Clock clock) : clock_(std::move(clock)) {}

bool ReturnConflictsFeed::read(Session& s) {
    std::vector<ReturnConflict> recent = casesOfSalesIn(s, noticeWindow(clock_));
    if (s.inTransaction()) {
        // A rollback undoes writes the change tracking already told of and that this read may see:
        // what is read here is not kept for a later read, which reads everything again.
        undecided_.reset();
        named_.clear();
        recent_.clear();
        CreditNotesToLinkRead read;
        std::vector<ReturnConflict> undecided = creditNotesOfNoSaleIn(s, read);
        recent.insert(recent.end(), std::make_move_iterator(undecided.begin()), std::make_move_iterator(undecided.end()));
        ++fullReads_;
        const bool changed = recent != cases_;
        cases_ = std::move(recent);
        return changed;
    }
    const bool retracked = s.ensureTouchTriggers();
    // Followed before it is read: on one connection no write falls between the two.
    if (!touched_) touched_ = s.followTouches(kUndecidedTopic);
    const QSet<QString> touched = std::exchange(touched_->keys, {});
    const bool everything = std::exchange(touched_->all, false);
    bool undecidedChanged = false;
    if (retracked || everything || !undecided_ || touched.contains(kAnyOfThem) ||
        std::any_of(touched.cbegin(), touched.cend(), [this](const QString& id) { return named_.contains(id); })) {
        // Forgotten first: a read that fails leaves the next one to read everything again.
        std::optional<std::vector<ReturnConflict>> before = std::exchange(undecided_, std::nullopt);
        CreditNotesToLinkRead read;
        std::vector<ReturnConflict> undecided = creditNotesOfNoSaleIn(s, read);
        ++fullReads_;
        named_ = std::move(read.named);
        undecidedChanged = !before || undecided != *before;
        undecided_ = std::move(undecided);
    }
    if (!undecidedChanged && recent == recent_) return false;
    recent_ = std::move(recent);
    cases_ = recent_;
    cases_.insert(cases_.end(), undecided_->cbegin(), undecided_->cend());
    return true;
}

LiveQuery<std::vector<ReturnConflict>>* watchReturnConflicts(AppDatabase& db, Clock clock, QObject* parent) {
    using Cases = std::vector<ReturnConflict>;
    // The audit log holds the users' answers about credit notes of no sale, from any PC; the
    // settings the list of credit notes to link.
    return db.watchByUpdates<Cases>(
        {QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log"),
         QStringLiteral("settings")},
        [feed = std::make_shared<ReturnConflictsFeed>(std::move(clock))](Session& s) -> LiveQuery<Cases>::Update {
            // The cases on the UI thread are left as they are when none changed (the first read
            // always brings them).
            if (!feed->read(s)) return [](std::optional<Cases>&) {};
            return [cases = feed->cases()](std::optional<Cases>& value) { value = cases; };
        },
        parent);
}

QFuture<void> markReturnConflictHandled(AppDatabase& db, Clock clock, ReturnConflict handled) {
    return db.transaction([clock = std::move(clock), handled = std::move(handled)](Session& s) {
        markReturnConflictHandledIn(s, handled, returnConflictsIn(s, noticeWindow(clock)));
    });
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
        linkCreditNoteToIn(s, creditNoteId, saleId, s.now().toSecsSinceEpoch(), userId, deviceId);
        s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log")});
    });
}

int tieEachToItsOwnCustomersSaleIn(Session& outer, const std::optional<QString>& userId, const QString& deviceId) {
    return outer.transaction([&](Session& s) {
        int tied = 0;
        // Weighed one by one in the order they were made, each against what its sale holds after
        // the ties made before it.
        for (const CreditNoteToLink& c : creditNotesToLinkIn(s)) {
            const QStringList own = ownPartySalesHoldingIn(s, c.creditNoteId);
            if (own.size() != 1) continue;
            linkCreditNoteToIn(s, c.creditNoteId, own.front(), s.now().toSecsSinceEpoch(), userId, deviceId);
            ++tied;
        }
        if (tied > 0)
            s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log")});
        return tied;
    });
}

QFuture<int> tieEachToItsOwnCustomersSale(AppDatabase& db, Clock clock, std::optional<QString> userId,
                                          QString deviceId) {
    return ClockedDatabase(db, std::move(clock))
        .transaction([userId = std::move(userId), deviceId = std::move(deviceId)](Session& s) {
            return tieEachToItsOwnCustomersSaleIn(s, userId, deviceId);
        });
}

QFuture<void> linkCreditNoteToSale(AppDatabase& db, Clock clock, QString creditNoteId, QString saleId) {
    return ClockedDatabase(db, std::move(clock))
        .transaction([creditNoteId = std::move(creditNoteId), saleId = std::move(saleId)](Session& s) {
            linkCreditNoteToSaleIn(s, creditNoteId, saleId);
        });
}

}  // namespace vantrel
