#pragma once
// The store's reading of what came back of a sale: which credit notes count against it, and what
// their lines bring back of each of its lines. Every reader of a sale's returns (what is left to
// return, its dues, the checks, the links of older credit notes) shares these pieces of SQL.

#include <QString>

namespace vantrel::db {

// The SQL condition "the document `creditNote` (an alias) is a credit note that counts against
// the sale whose id is the expression `saleId`": made against it, final and live.
QString countsAgainstSaleSql(const QString& creditNote, const QString& saleId);

// What the final, live credit notes bring back of each line of the sale whose id is bound to its
// first `?`: rows of `line` (the sold line's id) and `qty`. A credit-note line counts by the sold
// line it names, whatever sale its credit note names (none, or another). Read from the sale's own
// lines and the lines that name each of them, so it costs the same whatever the store's credit
// notes. `creditNoteCondition`, when given, is one more condition on the credit note `d` (" AND …"),
// whose own `?`s follow the sale's.
QString returnedOfSoldLinesSql(const QString& creditNoteCondition = {});

}  // namespace vantrel::db
