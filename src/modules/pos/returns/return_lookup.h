#pragma once
// The sale a return is made against: found by number, with its lines and what earlier credit
// notes already took back and refunded, read in one visit to the store.

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/services/document_service.h"

#include <QFuture>

#include <optional>
#include <vector>

namespace vantrel {

struct ReturnLookup {
    std::optional<db::Document> sale;  // none: no final, live receipt or invoice of that number
    std::vector<db::DocumentLine> lines;
    // Per line (same order), whether it comes back only in whole units (wholeUnitLinesIn).
    std::vector<bool> wholeUnits;
    ReturnHistory before;  // with what the customer still owes on the sale
    // Several returnable sales carry the number (issued on two PCs): none is taken, the user
    // chooses among these, the earliest first.
    std::vector<db::Document> choices;
    // No sale to return from, but a cancelled receipt or invoice carries the number (or is the
    // one asked for): said as such rather than as an unknown number.
    bool cancelled = false;
    QString cancelledNumber;  // that cancelled sale's number
};

QFuture<ReturnLookup> lookupReturn(DocumentService documents, QString number);
// The sale the user chose among those of one number.
QFuture<ReturnLookup> lookupReturnById(DocumentService documents, QString id);

}  // namespace vantrel
