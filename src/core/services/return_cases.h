#pragma once
// Returns that two PCs made unaware of each other. On one PC, in one transaction, the return rule
// refuses a return against a cancelled sale, a return of more than is left of a sold line and a
// refund beyond what the sale can pay back, and the cancel refuses a sale under a return. Two PCs
// that have not synced yet each see the sale as it was: one cancels it while the other takes goods
// back from it, or both take back the same line. Replication keeps every document; a PC that holds
// both finds the case here, the shop is told once (until marked handled on that PC) and the data
// check lists it. In the same way: a credit note of an earlier version that names no sale, which
// several sales could have brought back, until the owner links it to one (undecided_credit_notes.h).

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QFuture>
#include <QList>
#include <QSet>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/db/clock.h"
#include "l10n/l10n.h"

namespace vantrel {

namespace db {
class AppDatabase;
class Session;
struct TouchedKeys;
template <class T>
class LiveQuery;
}  // namespace db

// The one reading of "what came back of a sold line": the quantity that the lines of final, live
// credit notes naming it brought back. An SQL expression of the sold line's id, `soldLine` (a
// column of the enclosing query).
QString returnedOfLineSql(const QString& soldLine);

struct ReturnCase {
    enum class Kind {
        SaleCancelled,    // a live credit note against a sale that was cancelled
        ReturnedTwice,    // more came back of a sold line than was sold
        RefundedTooMuch,  // the credit notes pay back more than the sale can
        // A credit note of an earlier version that names no sale, which several sales could have
        // brought back (undecided_credit_notes.h): no sale, one credit note, the sales it could
        // belong to that can still hold it.
        UndecidedCreditNote,
        // A credit note of an earlier version that names no sale, whose goods only one sale ever
        // held, and that sale had already given them back (a second credit note for goods already
        // paid back), or was cancelled since: that sale, the one credit note, and the credit notes
        // that brought the sale's goods back (earlierCreditNotes). Or one that users said was made
        // for none of the sales that could hold it (answeredSales): no sale, the one credit note.
        PaidBackTwice,
    };
    Kind kind = Kind::SaleCancelled;
    QString saleId;
    QString saleNumber;
    // The credit notes concerned, the earliest first: their numbers, and their ids in the same order.
    QStringList creditNotes;
    QStringList creditNoteIds;
    // UndecidedCreditNote: the sales the credit note could belong to that can still hold it (none
    // when returns made since took what it needs), in the order the rule keeps them: their
    // numbers, and their ids in the same order.
    QStringList candidateSales;
    QStringList candidateSaleIds;
    // UndecidedCreditNote: how many sales could hold it in all (those listed, those below and the
    // ones not kept; counted up to undecidedSalesCounted).
    int candidateSalesTotal = 0;
    // UndecidedCreditNote: the sales it could belong to whose goods came back through another
    // credit note (before it or since), and those cancelled after it was made: if it was made for
    // one of them, its goods and money came back twice. Numbers, and ids in the same order.
    QStringList spentSales;
    QStringList spentSaleIds;
    QStringList cancelledSales;
    QStringList cancelledSaleIds;
    // PaidBackTwice: the numbers of the credit notes that brought the sale's goods back.
    QStringList earlierCreditNotes;
    // PaidBackTwice: the sales users said, one by one, the credit note was not made for, when they
    // were every sale that could hold it. Numbers, and ids in the same order.
    QStringList answeredSales;
    QStringList answeredSaleIds;
    // ReturnedTwice, RefundedTooMuch: the credit notes were made on more than one PC.
    bool onSeveralPcs = false;
    bool operator==(const ReturnCase&) const = default;
};

// Cases as the notices, the data check and the owner's lists hand them on: one shared list that
// every holder reads and none changes, so that fifty thousand of them go from the store's worker to
// the screens without a copy (a copy shares the list; two lists shared compare at once).
using ReturnCases = QList<ReturnCase>;

// What the shop is told of a case: the sale, its credit notes and what to do, in the language of `l`.
QString returnCaseSentence(const ReturnCase& c, const L& l);

// The credit notes of each sale that a line of a final, live credit note names, with what each
// brought back of each sold line: the sales a case can be made of (no longer standing, or with two
// credit notes or more). Only sales named by a credit note dated at `since` or after when given (a
// case is made within one sync interval: its credit notes are recent), every such sale otherwise;
// all the credit notes of those sales count. Where the rest of this file learns which credit notes
// belong to a sale.
struct SaleReturns {
    QString saleId;
    struct Note {
        QString id;
        QString number;
        int64_t at = 0;
        int64_t total = 0;
        QHash<QString, int64_t> byLine;  // sold line id → quantity brought back
        QString deviceId;                // the PC that made it
    };
    std::vector<Note> notes;  // the earliest first
};
std::vector<SaleReturns> saleReturnsIn(db::Session& s, const std::optional<QDateTime>& since);

// The cases, one per sale (a cancelled sale first, then a line returned twice, then a refund beyond
// the sale), in the order of the sales' numbers; then each credit note of an earlier version left
// to link to its sale, in the order they were made, whatever `since` (they are found once, when an
// older store, backup or PC's rows come in, and stay until linked or cancelled).
std::vector<ReturnCase> returnCasesIn(db::Session& s, const std::optional<QDateTime>& since);

// At most this many sales that can still hold a credit note of no sale are named in its sentence
// (the nearest, its own customer's first); candidateSaleIds holds every kept one, and
// ReturnCase::candidateSalesTotal counts them all.
inline constexpr int returnCaseSalesShown = 5;

// The notices look back this many days (by the credit notes' dates); the data check looks at all.
inline constexpr int returnCaseDays = 30;

// What names one case once marked handled on this PC: its kind, its sale and its credit notes.
// A further credit note makes it a new case.
QString returnCaseKey(const ReturnCase& c);

// The setting (kept on this PC only, never replicated) that lists the handled cases' keys as a
// JSON array of texts.
inline constexpr const char* returnCasesHandledKey = "return_conflicts_handled";

// `found` without the cases marked handled on this PC, given the setting's stored text (`found`
// itself, shared, when none of them is).
ReturnCases unhandledReturnCases(const ReturnCases& found, const std::optional<QString>& stored);
// Marks the case handled on this PC; keeps of the earlier marks those still in `listed`.
void markReturnCaseHandledIn(db::Session& s, const ReturnCase& c, const std::vector<ReturnCase>& listed);

// The cases as the notices follow them, kept on the store's worker from one read to the next: the
// returns whose credit notes are at most returnCaseDays old on the clock, and every credit note
// left to link (what returnCasesIn gives for that window). The credit notes left to link are
// most of the work (each with the sales that can still hold it), and they change only with a write
// of what they are made of: a credit note (a return, a cancel of one, a link), a line that names a
// sold line, a row of a document the list names (a cancel, a number), a user's answer about a
// credit note, the list itself, or the rows of a restore. The connection's change tracking tells of
// those, wherever they come from (this PC, another PC's rows, a restore); after any other write (a
// sale of anything, the very goods of a credit note included) they are kept as last read, and only
// the recent returns are read again.
class ReturnCasesFeed {
public:
    explicit ReturnCasesFeed(Clock clock);
    // Reads the cases again; true when they differ from the previous read's (always the first time).
    // Inside a transaction, whose writes may still be rolled back without a word, everything is read
    // and nothing kept.
    bool read(db::Session& s);
    const std::vector<ReturnCase>& cases() const { return cases_; }
    // The same, as one shared list, made once per read that changed them.
    const ReturnCases& shared() const { return shared_; }
    // How many reads went through the credit notes left to link; read from any thread.
    int64_t fullReads() const { return fullReads_.load(); }

private:
    Clock clock_;
    std::shared_ptr<db::TouchedKeys> touched_;
    // The credit notes left to link as last read, and every document their list names.
    std::optional<std::vector<ReturnCase>> undecided_;
    QSet<QString> named_;
    std::vector<ReturnCase> recent_;
    std::vector<ReturnCase> cases_;
    ReturnCases shared_;
    std::atomic<int64_t> fullReads_{0};
};

// Live: the cases whose credit notes are at most returnCaseDays old on `clock` (those marked
// handled included: see unhandledReturnCases), through a feed of its own. A run that finds them
// as they were leaves the value as it is (and still emits `changed`): the same shared list.
db::LiveQuery<ReturnCases>* watchReturnCases(db::AppDatabase& db, Clock clock, QObject* parent);
QFuture<void> markReturnCaseHandled(db::AppDatabase& db, Clock clock, ReturnCase handled);

}  // namespace vantrel
