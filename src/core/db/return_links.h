#pragma once
// The links of a credit note to what it brought back: `documents.sale_id` names the sale, and
// each line's `source_line_id` the sold line. Credit notes of earlier versions carry only the
// sale's number in their note, and their lines only a product (or a label); these steps find the
// sale and the lines again, so that what came back of each sale is counted once and by id.
//
// The sale: the one a line of the credit note already names (ids never clash); else a live receipt
// or invoice of the number in the note, whatever the credit note's party (earlier editors refused a
// walk-in credit note, so a walk-in sale's return names another customer), one of the credit
// note's own party first, then of its own PC, then the oldest; the same answer on every PC. A
// final credit note that names no sale (the earlier "Credit note" button left the note empty) is
// linked when exactly one earlier final sale of its party held every one of its lines when it was
// made (product, or label for a free-text line, and unit price, with room for the quantity after
// the returns made before it); when none of its party did, the walk-in sales before it are weighed
// the same way (the nearest first). When several sales do, it is kept on this PC's list of credit
// notes to link (creditNotesToLinkIn) for the owner to choose, and counts against no sale until
// then. A return made later (while the credit note counted against no sale) takes no sale away
// from it: the sale's goods then came back twice, and the checks say so. A line: the sold line of
// its product, label and unit price that still had room, the best match first (product, then
// label, then price); a line that matches nothing of the sale stays unlinked, and its value still
// counts against the sale through the credit note's total.
//
// Every version up to schema 14 may have left such credit notes unlinked (schema 14's own first
// links looked only at the credit note's party and only at a number in its note); no version
// makes one on purpose (a return is made against its sale), so every door that brings in rows of
// an earlier version runs these links: the upgrade to 15, the restore of an older backup, and
// rows from a PC of an earlier version.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel::db {

class Session;

// The SQL condition "the document `creditNote` (an alias) is a credit note that counts against
// the sale whose id is the expression `saleId`": made against it, final and live. Every reader of
// what came back of a sale (its returns, its dues, the checks) shares it.
QString countsAgainstSaleSql(const QString& creditNote, const QString& saleId);

// What the final, live credit notes bring back of each line of the sale whose id is bound to its
// one `?`: rows of `line` (the sold line's id) and `qty`. A credit-note line counts by the sold line
// it names, whatever sale its credit note names (none, or another). Read from the sale's own lines
// and the lines that name each of them, so it costs the same whatever the store's credit notes.
QString returnedOfSoldLinesSql();

// Links every credit note that names no sale yet (and the lines of linked credit notes that name
// no sold line). Used when a store is upgraded and when an older backup is restored. Returns how
// many credit notes were linked.
int linkCreditNotes(Session& s);
// The same for the credit notes among `documentIds` and those holding a line of `lineIds` only:
// rows just received that may hold credit notes an earlier version left unlinked.
int linkCreditNotes(Session& s, const QStringList& documentIds, const QStringList& lineIds);

// The setting, kept on this PC (never replicated; a backup carries it), that lists the credit
// notes naming no sale for which the links found several sales: a JSON array of objects
// {"id": the credit note's id, "sales": [the sales' ids, the earliest first]}.
inline constexpr const char* creditNotesToLinkKey = "credit_notes_to_link";

// At most this many sales of its party are kept for one credit note; one more is enough to know
// it is not one.
inline constexpr int creditNoteCandidatesMax = 10;
// At most this many walk-in sales, the nearest in time first: a till makes many a day, and the
// owner chooses among the few around the credit note.
inline constexpr int walkInCandidatesMax = 5;

struct CreditNoteToLink {
    QString creditNoteId;
    QStringList saleIds;  // sales of its party the earliest first, walk-in sales the nearest first
    bool operator==(const CreditNoteToLink&) const = default;
};

// The listed credit notes that still name no sale and stand (final, live), in the order they were
// made, each with those of its listed sales that still stand and can still hold it (returns made
// since may have taken what it needs); none when no listed sale can.
std::vector<CreditNoteToLink> creditNotesToLinkIn(Session& s);

// Whether the sale `saleId` still holds every line of the credit note (as the links match them)
// with room for its quantity. The caller has checked that it is a final, live receipt or invoice.
bool saleHoldsCreditNoteIn(Session& s, const QString& saleId, const QString& creditNoteId);

// Links the credit note to the sale (its sale id, and its lines to the sold lines), stamping the
// rows it changes with `now` (seconds) so that the other PCs take the change, and takes it off
// the list of credit notes to link. The caller checks that the link is the right one.
void linkCreditNoteToIn(Session& s, const QString& creditNoteId, const QString& saleId, int64_t now);

}  // namespace vantrel::db
