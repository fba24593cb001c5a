#include "core/services/return_cases.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/live_query.h"
#include "core/db/sale_returns_sql.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/money/money_math.h"
#include "core/services/handled_notices.h"
#include "core/services/return_refund.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/undecided_credit_notes.h"
#include "l10n/return_case_texts.h"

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
std::vector<ReturnCase> creditNotesOfNoSaleIn(Session& s, UndecidedCreditNotesRead& read) {
    const std::vector<UndecidedCreditNote> listed = undecidedCreditNotesIn(s, &read);
    if (listed.empty()) return {};
    // Every document named stands, so its number was read with it.
    const QHash<QString, QString>& numbers = read.numbers;
    std::vector<ReturnCase> out;
    out.reserve(listed.size());
    for (const UndecidedCreditNote& c : listed) {
        ReturnCase one;
        one.kind = ReturnCase::Kind::UndecidedCreditNote;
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
            one.kind = ReturnCase::Kind::PaidBackTwice;
            one.saleId = c.spentSaleIds.isEmpty() ? c.cancelledSaleIds.front() : c.spentSaleIds.front();
            one.saleNumber = numbers.value(one.saleId);
            for (const ResultRow& r : s.query(QStringLiteral("SELECT d.number AS number FROM documents d WHERE ") +
                                                  countsAgainstSaleSql(QStringLiteral("d"), QStringLiteral("?")) +
                                                  QStringLiteral(" ORDER BY d.created_at, d.number"),
                                              {one.saleId}))
                one.earlierCreditNotes << r.text(QStringLiteral("number"));
        }
        // Users said it was made for none of the sales that could hold it.
        if (!c.answeredSaleIds.isEmpty()) {
            one.kind = ReturnCase::Kind::PaidBackTwice;
            for (const QString& sale : c.answeredSaleIds) {
                one.answeredSales << numbers.value(sale);
                one.answeredSaleIds << sale;
            }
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
std::vector<ReturnCase> casesOfSalesIn(Session& s, const std::optional<QDateTime>& since) {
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
    std::vector<ReturnCase> out;
    for (const SaleReturns& returns : found) {
        const auto at = sales.constFind(returns.saleId);
        if (at == sales.constEnd()) continue;
        const Document* sale = &*at;
        ReturnCase c;
        c.saleId = sale->id;
        c.saleNumber = sale->number;
        const auto name = [&c](const SaleReturns::Note& n) {
            c.creditNotes << n.number;
            c.creditNoteIds << n.id;
        };
        if (sale->status == documentStatuses::cancelled || sale->deletedAt) {
            c.kind = ReturnCase::Kind::SaleCancelled;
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
            c.kind = ReturnCase::Kind::ReturnedTwice;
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
            c.kind = ReturnCase::Kind::RefundedTooMuch;
            for (const SaleReturns::Note& n : returns.notes) name(n);
            c.onSeveralPcs = onSeveralPcs(returns.notes, c.creditNoteIds);
            out.push_back(std::move(c));
        }
    }
    std::sort(out.begin(), out.end(), [](const ReturnCase& x, const ReturnCase& y) {
        return std::tie(x.saleNumber, x.saleId) < std::tie(y.saleNumber, y.saleId);
    });
    return out;
}

}  // namespace

std::vector<ReturnCase> returnCasesIn(Session& s, const std::optional<QDateTime>& since) {
    std::vector<ReturnCase> out = casesOfSalesIn(s, since);
    UndecidedCreditNotesRead read;
    std::vector<ReturnCase> unknown = creditNotesOfNoSaleIn(s, read);
    out.insert(out.end(), std::make_move_iterator(unknown.begin()), std::make_move_iterator(unknown.end()));
    return out;
}

QString returnCaseSentence(const ReturnCase& c, const L& l) {
    switch (c.kind) {
    case ReturnCase::Kind::SaleCancelled:
        return texts::returnOfCancelledSale(l, c.saleNumber, c.creditNotes);
    case ReturnCase::Kind::ReturnedTwice:
        return c.onSeveralPcs ? texts::returnedTwice(l, c.saleNumber, c.creditNotes)
                              : texts::returnedTwiceOnOnePc(l, c.saleNumber, c.creditNotes);
    case ReturnCase::Kind::UndecidedCreditNote: {
        // A sale that gave its goods back, or was cancelled, under it comes first: money may have
        // been paid twice, whatever sale can still take it.
        const QStringList named = c.candidateSales.mid(0, returnCaseSalesShown);
        QString said = c.spentSales.isEmpty() && c.cancelledSales.isEmpty()
                           ? texts::creditNoteOfNoSale(l, c.creditNotes.value(0), named)
                           : texts::creditNoteOfNoSaleMaybeTwice(l, c.creditNotes.value(0), c.spentSales,
                                                                 c.cancelledSales, named);
        const int more =
            c.candidateSalesTotal - static_cast<int>(named.size() + c.spentSales.size() + c.cancelledSales.size());
        // The sales are counted up to a bound: one that reached it says "at least".
        if (more > 0)
            said += QLatin1Char(' ') + (c.candidateSalesTotal >= undecidedSalesCounted
                                            ? texts::atLeastMoreSalesCouldHoldIt(l, more)
                                            : texts::moreSalesCouldHoldIt(l, more));
        return said;
    }
    case ReturnCase::Kind::PaidBackTwice:
        if (!c.answeredSales.isEmpty())
            return texts::secondCreditNoteByAnswers(l, c.creditNotes.value(0), c.answeredSales);
        return texts::secondCreditNoteForGoodsPaidBack(l, c.creditNotes.value(0), c.saleNumber, c.earlierCreditNotes,
                                                       !c.cancelledSales.isEmpty());
    case ReturnCase::Kind::RefundedTooMuch:
        break;
    }
    return texts::refundedBeyondSale(l, c.saleNumber, c.creditNotes);
}

QString returnCaseKey(const ReturnCase& c) {
    if (c.creditNoteIds.size() == 1 && c.spentSaleIds.isEmpty() && c.cancelledSaleIds.isEmpty()) {
        // The usual case (one credit note), made in one piece: lists of thousands key every row.
        const QString& id = c.creditNoteIds.front();
        QString key;
        key.reserve(4 + c.saleId.size() + id.size());
        key += QString::number(static_cast<int>(c.kind));
        key += QLatin1Char(':');
        key += c.saleId;
        key += QLatin1Char(':');
        key += id;
        return key;
    }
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

std::optional<QDateTime> noticeWindow(const Clock& clock) { return clock().addDays(-returnCaseDays); }

}  // namespace

ReturnCases unhandledReturnCases(const ReturnCases& found, const std::optional<QString>& stored) {
    if (found.isEmpty()) return found;
    const QSet<QString> handled = handledNoticeKeys(stored);
    if (handled.isEmpty()) return found;
    ReturnCases out;
    out.reserve(found.size());
    for (const ReturnCase& c : found)
        if (!handled.contains(returnCaseKey(c))) out.push_back(c);
    return out.size() == found.size() ? found : out;
}

void markReturnCaseHandledIn(Session& s, const ReturnCase& c, const std::vector<ReturnCase>& listed) {
    QSet<QString> still;
    for (const ReturnCase& l : listed) still.insert(returnCaseKey(l));
    markNoticeHandledIn(s, QString::fromLatin1(returnCasesHandledKey), returnCaseKey(c), still);
}

namespace {

// The change tracking's topic of the writes the credit notes left to link are made of: "*" for one
// that may change any of them, else the document written.
const QString kUndecidedTopic = QStringLiteral("returnCase");
const QString kAnyOfThem = QStringLiteral("*");

}  // namespace

namespace {

// The cases of `fresh` equal to those of `before` (most of them, read again after one changed)
// become copies of them: the texts are then shared with what the screens hold, which compare the two
// lists at a glance and free only what changed.
void shareUnchanged(std::vector<ReturnCase>& fresh, const std::vector<ReturnCase>& before) {
    size_t j = 0;
    for (ReturnCase& c : fresh) {
        // The same order, a few cases gone or come between.
        for (size_t look = j; look < before.size() && look < j + 3; ++look)
            if (before[look] == c) {
                c = before[look];
                j = look + 1;
                break;
            }
    }
}

}  // namespace

ReturnCasesFeed::ReturnCasesFeed(Clock clock) : clock_(std::move(clock)) {}

bool ReturnCasesFeed::read(Session& s) {
    std::vector<ReturnCase> recent = casesOfSalesIn(s, noticeWindow(clock_));
    if (s.inTransaction()) {
        // A rollback undoes writes the change tracking already told of and that this read may see:
        // what is read here is not kept for a later read, which reads everything again.
        undecided_.reset();
        named_.clear();
        recent_.clear();
        UndecidedCreditNotesRead read;
        std::vector<ReturnCase> undecided = creditNotesOfNoSaleIn(s, read);
        recent.insert(recent.end(), std::make_move_iterator(undecided.begin()), std::make_move_iterator(undecided.end()));
        ++fullReads_;
        const bool changed = recent != cases_;
        cases_ = std::move(recent);
        if (changed) shared_ = ReturnCases(cases_.cbegin(), cases_.cend());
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
        std::optional<std::vector<ReturnCase>> before = std::exchange(undecided_, std::nullopt);
        UndecidedCreditNotesRead read;
        std::vector<ReturnCase> undecided = creditNotesOfNoSaleIn(s, read);
        ++fullReads_;
        named_ = std::move(read.named);
        if (before) shareUnchanged(undecided, *before);
        undecidedChanged = !before || undecided != *before;
        undecided_ = std::move(undecided);
    }
    if (!undecidedChanged && recent == recent_) return false;
    recent_ = std::move(recent);
    cases_ = recent_;
    cases_.insert(cases_.end(), undecided_->cbegin(), undecided_->cend());
    shared_ = ReturnCases(cases_.cbegin(), cases_.cend());
    return true;
}

LiveQuery<ReturnCases>* watchReturnCases(AppDatabase& db, Clock clock, QObject* parent) {
    using Cases = ReturnCases;
    // The audit log holds the users' answers about credit notes of no sale, from any PC; the
    // settings the list of credit notes to link.
    return db.watchByUpdates<Cases>(
        {QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log"),
         QStringLiteral("settings")},
        [feed = std::make_shared<ReturnCasesFeed>(std::move(clock))](Session& s) -> LiveQuery<Cases>::Update {
            // The cases on the UI thread are left as they are when none changed (the first read
            // always brings them).
            if (!feed->read(s)) return [](std::optional<Cases>&) {};
            // Shared: the screens' thread takes the list the worker made without copying it.
            return [cases = feed->shared()](std::optional<Cases>& value) { value = cases; };
        },
        parent);
}

QFuture<void> markReturnCaseHandled(AppDatabase& db, Clock clock, ReturnCase handled) {
    return db.transaction([&db, clock = std::move(clock), handled = std::move(handled)](Session& s) {
        requireSignedIn(db);
        markReturnCaseHandledIn(s, handled, returnCasesIn(s, noticeWindow(clock)));
    });
}

}  // namespace vantrel
