/*
 * Finds the sale that goods come back against, by number or by id, and runs each lookup as one job
 * on a store session. A number's matches are sorted first: none returnable gives a result without
 * a sale, several give only the choices, and a single one goes through the same full read as a
 * lookup by id.
 */
#include "modules/pos/returns/return_lookup.h"

#include "core/db/app_database.h"
#include "core/services/return_units.h"

namespace vantrel {

namespace {

// A deleted document does not count, so its number reads as unknown rather than cancelled.
bool isCancelledSale(const db::Document& d) {
    return (d.kind == db::documentKinds::receipt || d.kind == db::documentKinds::invoice) &&
           d.status == db::documentStatuses::cancelled && !d.deletedAt;
}

ReturnLookup withLines(DocumentService& documents, db::Session& s, std::optional<db::Document> found) {
    ReturnLookup out;
    if (!found || !isReturnable(*found)) {
        out.cancelled = found && isCancelledSale(*found);
        if (out.cancelled) out.cancelledNumber = found->number;
        return out;
    }
    out.lines = documents.linesOfIn(s, found->id);
    out.wholeUnits = wholeUnitLinesIn(s, out.lines);
    out.before = documents.returnHistoryIn(s, *found);
    // Moved last, because the reads above still use found.
    out.sale = std::move(found);
    return out;
}

}  // namespace

QFuture<ReturnLookup> lookupReturn(DocumentService documents, QString number) {
    db::AppDatabase& db = documents.database();
    return db.run([documents, number = std::move(number)](db::Session& s) mutable {
        std::vector<db::Document> returnable;
        bool cancelled = false;
        for (db::Document& d : documents.allByNumberIn(s, number)) {
            // A returnable match wins: with one cancelled and one returnable sale, the cancelled
            // flag is dropped and the returnable sale is read.
            if (isReturnable(d)) returnable.push_back(std::move(d));
            else if (isCancelledSale(d)) cancelled = true;
        }
        if (returnable.empty()) {
            ReturnLookup out;
            out.cancelled = cancelled;
            // Built from the text searched for, so " r-12 " is reported as "R-12".
            if (cancelled) out.cancelledNumber = number.trimmed().toUpper();
            return out;
        }
        if (returnable.size() > 1) {
            ReturnLookup out;
            out.choices = std::move(returnable);
            return out;
        }
        return withLines(documents, s, returnable.empty() ? std::nullopt : std::optional(std::move(returnable.front())));
    });
}

QFuture<ReturnLookup> lookupReturnById(DocumentService documents, QString id) {
    db::AppDatabase& db = documents.database();
    return db.run([documents, id = std::move(id)](db::Session& s) mutable {
        return withLines(documents, s, s.documents().byId(id));
    });
}

}  // namespace vantrel
