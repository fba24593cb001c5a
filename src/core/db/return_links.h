#pragma once
// The links of a credit note to what it brought back: `documents.sale_id` names the sale, and
// each line's `source_line_id` the sold line. Credit notes of earlier versions carry only the
// sale's number in their note, and their lines only a product (or a label); these steps find the
// sale and the lines again, so that what came back of each sale is counted once and by id.
//
// The sale: a live receipt or invoice of the number in the note and of the credit note's party
// (a walk-in sale with a walk-in credit note), the one of the credit note's own PC first, then the
// oldest; the same answer on every PC. A line: the sold line of its product, label and unit price
// that still has room, the best match first (product, then label, then price); a line that
// matches nothing of the sale stays unlinked, and its value still counts against the sale through
// the credit note's total.

#include <QString>
#include <QStringList>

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
// rows just received from a PC of an earlier version.
int linkCreditNotes(Session& s, const QStringList& documentIds, const QStringList& lineIds);

}  // namespace vantrel::db
