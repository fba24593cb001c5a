#include "modules/pos/returns/return_lookup.h"

#include "core/db/app_database.h"

namespace vantrel {

bool isReturnable(const db::Document& doc) {
    return (doc.kind == db::documentKinds::receipt || doc.kind == db::documentKinds::invoice) &&
           doc.status == db::documentStatuses::final && !doc.deletedAt;
}

QFuture<ReturnLookup> lookupReturn(DocumentService documents, QString number) {
    db::AppDatabase& db = documents.database();
    return db.run([documents, number = std::move(number)](db::Session& s) mutable {
        ReturnLookup out;
        std::optional<db::Document> found = documents.findByNumberIn(s, number);
        if (!found || !isReturnable(*found)) return out;
        out.lines = documents.linesOfIn(s, found->id);
        out.before = documents.returnHistoryIn(s, *found);
        out.sale = std::move(found);
        return out;
    });
}

}  // namespace vantrel
