#pragma once
// Undecided credit notes: credit notes of earlier versions that name no sale, whose sale the stored
// data cannot decide. This file is the rule's one home: which sale such a credit note is tied to,
// which sales could hold it, which sales it guards, the users' answers, and the owner's choices.
// The store keeps only the list it makes (core/db/undecided_credit_note_list.h).
//
// The links of a credit note to what it brought back: `documents.sale_id` names the sale, and each
// line's `source_line_id` the sold line. Credit notes of earlier versions carry only the sale's
// number in their note, and their lines only a product (or a label); the links find the sale and
// the lines again, so that what came back of each sale is counted once and by id.
//
// The sale: the one a line of the credit note already names (ids never clash); else a live receipt
// or invoice of the number in the note, whatever the credit note's party (earlier editors refused a
// walk-in credit note, so a walk-in sale's return names another customer), one of the credit
// note's own party first, then of its own PC, then the oldest; the same answer on every PC. A
// final credit note that names no sale (the earlier "Credit note" button left the note empty) is
// tied only where the evidence points to one sale alone: exactly one sale made before it, of any
// party and walk-in included, ever held every one of its lines (product, or label for a free-text
// line, and unit price, with the quantity), counting the sales whose goods came back since and
// those cancelled after it was made, whatever users answered about it at a sale's door (an answer
// takes a sale away and ties the credit note to no other, so every PC decides the same from the
// same rows); and that sale still had room for it when it was made. The credit note's own customer is no evidence:
// a walk-in sale's return was saved on whichever customer the cashier picked. Otherwise, when
// several sales could hold it, it is undecided, and when the one sale that held its goods had
// already given them back, it is a second credit note for goods already paid back: both are kept
// on this PC's list for the owner, count against no sale, and guard every sale that could hold
// them (creditNotesGuardingIn). A return made later (while the credit note counted against no
// sale) takes no sale away from it: the sale's goods then came back twice, and the checks say so.
// A line: the sold line of its product, label and unit price that still had room, the best match
// first (product, then label, then price); a line that matches nothing of the sale stays unlinked,
// and its value still counts against the sale through the credit note's total.
//
// Every version up to schema 15 may have left such credit notes unlinked, or linked by a guess (the
// one sale of its own customer, the one walk-in sale with room) that the rule above would not make;
// no version makes one on purpose (a return is made against its sale), so every door that brings
// in rows of an earlier version runs these links: the upgrade to 16, the restore of an older
// backup, and rows from a PC of an earlier version. A guess is told from a choice by the stored
// data: a link made by a return or by a number carries that number in the note; one the owner made
// stamped the credit note after it was made (and, from this version on, left an audit row); a link
// by guess did neither.
//
// The users' answers at a sale's door (credit_note_question.h) and the owner's choices here are
// recorded where every PC and backup sees them: a tie stamps the credit note and its lines and
// leaves an audit row `credit_note_linked`; "made for another sale" leaves an audit row
// `credit_note_not_for_sale`, the sale's id as its details.

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/db/clock.h"

namespace vantrel {

namespace db {
class AppDatabase;
class Session;
}  // namespace db

// At most this many sales that could hold a credit note are kept with it on the list; they are
// counted up to undecidedSalesCounted.
inline constexpr int undecidedSalesKept = 10;
inline constexpr int undecidedSalesCounted = 10;

// An undecided credit note as the list tells it, with the sales it could belong to.
struct UndecidedCreditNote {
    QString creditNoteId;
    // The sales that can still hold it (final, with room for its goods now), in the order kept.
    QStringList saleIds;
    // The kept sales that held its goods but gave them back since or before it (a till return, an
    // earlier credit note), and those cancelled after it was made: if it was made for one of them,
    // its goods and money came back twice.
    QStringList spentSaleIds;
    QStringList cancelledSaleIds;
    // How many sales could hold it when it was looked at (up to undecidedSalesCounted), less those
    // a user said it was not made for.
    int salesTotal = 0;
    // When users said, sale by sale, that it was made for none of the sales that could hold it
    // (none of the lists above is left): those sales, the earliest first. Its goods and money then
    // came back twice, unless it was a goodwill credit.
    QStringList answeredSaleIds;
    bool operator==(const UndecidedCreditNote&) const = default;
};

// What undecidedCreditNotesIn read on its way, for a caller that names the list's documents: the
// number of each credit note and sale it names that still stands, and every document it names,
// standing or not (the answer is made of their rows, their lines and the lines naming those, the
// list itself and the users' answers about its credit notes).
struct UndecidedCreditNotesRead {
    QHash<QString, QString> numbers;
    QSet<QString> named;
};

// Looks again at the links a PC of schema 16 made on its own after users' answers: a credit note
// left naming no sale, received where an answer had taken one of its sales away, was tied to the one
// sale the answers left (unstamped, with no audit row). Each such link the rule would not make is
// undone, and its credit note listed again. Links a user made are kept. Used when a store of schema
// 16 is upgraded and when its backup is restored. Returns how many were undone.
int lookAgainAtTiesAfterAnswersIn(db::Session& s);

// Looks again at every credit note linked by a guess and undoes the links the rule would not make,
// then links every credit note that names no sale yet (and the lines of linked credit notes that
// name no sold line), and lists those it cannot tie. Used when a store is upgraded and when an
// older backup is restored. Returns how many credit notes were linked.
int linkOlderCreditNotesIn(db::Session& s);
// The same for the credit notes among `documentIds` and those holding a line of `lineIds` only:
// rows just received that may hold credit notes an earlier version left unlinked; and of those among
// `linkedIds` (received with their sale), the links made by a guess are looked at again.
int linkOlderCreditNotesIn(db::Session& s, const QStringList& documentIds, const QStringList& lineIds,
                           const QStringList& linkedIds = {});

// The listed credit notes that still name no sale and stand (final, live), in the order they were
// made, each with its kept sales sorted as above (a sale a user said it was not made for is left
// out). A credit note stays listed while any sale can still hold it, among the sales the list keeps
// or not: where users answered for kept ones, the others are looked for again. With `read`, what it
// read of the documents it names too.
std::vector<UndecidedCreditNote> undecidedCreditNotesIn(db::Session& s, UndecidedCreditNotesRead* read = nullptr);

// Of the listed credit notes `creditNoteIds`, those the sale `saleId` is the last sale that can still
// hold: no other sale, final and with room for its goods, was left by the users' answers. Were one
// of them not made for this sale, giving its goods back again pays them twice.
QSet<QString> lastSaleOfIn(db::Session& s, const QString& saleId, const QStringList& creditNoteIds);

// The listed credit notes that the sale `saleId` could hold: made after it, every one of their
// lines among its lines (product, or label, and unit price, with the quantity, whatever came back
// since), and not said by a user to be made for another sale than this one. Read from the sale's
// own goods, whatever sales the list keeps. Their ids, the earliest first.
QStringList creditNotesGuardingIn(db::Session& s, const QString& saleId);

// Whether the sale `saleId` still holds every line of the credit note (as the links match them)
// with room for its quantity. The caller has checked that it is a final, live receipt or invoice.
bool saleHoldsCreditNoteIn(db::Session& s, const QString& saleId, const QString& creditNoteId);

// Of the credit notes `creditNoteIds` (among those that could be the sale's), those whose goods the
// sale `saleId` would lack room for, were they all counted against it, once `taking` (sold line id →
// thousandths) came back as well: the same goods as the links match them (product, or label for a
// free-text line, and unit price), what is left of the sale's lines of those goods after its final
// credit notes and `taking`, against what those credit notes bring back of them together. Only the
// goods `taking` gives back are weighed (others lost no room to it). In the order given.
QStringList creditNotesBeyondRoomIn(db::Session& s, const QString& saleId, const QHash<QString, int64_t>& taking,
                                    const QStringList& creditNoteIds);

// A user's answer at a sale's door: the credit note was not made for that sale. An audit row of
// the credit note (it travels to every PC and every backup), the sale's id as its details.
void recordNotMadeForIn(db::Session& s, const QString& creditNoteId, const QString& saleId,
                        const std::optional<QString>& userId, const QString& deviceId);

// The owner's choice for a credit note that names no sale: counted against `saleId` from now on,
// its lines linked to the sale's lines, in one transaction stamped by `clock`, with its audit row
// naming `userId` (who approved it) and `deviceId`.
// Refused ("the sale is no longer final") when the sale is not a final, live receipt or invoice, and
// ("more than is left to return") when it no longer holds every line of the credit note; a
// StateException when the credit note is not a final, live credit note of no sale (cancelled or
// linked meanwhile).
void linkCreditNoteToSaleIn(db::Session& s, const QString& creditNoteId, const QString& saleId,
                            const std::optional<QString>& userId = std::nullopt, const QString& deviceId = {});
QFuture<void> linkCreditNoteToSale(db::AppDatabase& db, Clock clock, QString creditNoteId, QString saleId,
                                   std::optional<QString> userId = std::nullopt, QString deviceId = {});

// The owner's choice for many credit notes at once: each listed credit note whose own customer has
// exactly one sale that could hold it (final, with room for its goods now) is tied to that sale,
// in one transaction stamped by `clock`, each with its audit row naming `userId` (who approved it).
// Walk-in credit notes, and those of a customer with none or several such sales, stay as they are.
// Returns the credit notes tied (their ids).
QStringList tieEachToItsOwnCustomersSaleIn(db::Session& s, const std::optional<QString>& userId, const QString& deviceId);
QFuture<QStringList> tieEachToItsOwnCustomersSale(db::AppDatabase& db, Clock clock, std::optional<QString> userId,
                                                  QString deviceId);

}  // namespace vantrel
