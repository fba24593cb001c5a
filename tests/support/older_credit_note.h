#pragma once
// A credit note as versions before the sale's id on credit notes wrote it: the sale's number as
// its note and lines that name no sold line. With `link`, then linked as an upgraded store links
// the credit notes it finds (db::linkCreditNotes).

#include "core/db/app_database.h"
#include "core/db/return_links.h"
#include "core/db/session.h"
#include "core/services/document_service.h"
#include "test_support.h"

#include <vector>

namespace vantrel::test {

inline db::Document olderCreditNote(DocumentService docs, const db::Document& sale, std::vector<DocLine> lines,
                                    int64_t paid, bool link = true) {
    for (DocLine& l : lines) l.sourceLineId.reset();
    const db::Document written = await(docs.save(db::documentKinds::creditNote, std::move(lines),
                                                 QStringLiteral("cash"), sale.number, paid, sale.partyId, std::nullopt));
    if (link) await(docs.database().run([](db::Session& s) { db::linkCreditNotes(s); }));
    return written;
}

}  // namespace vantrel::test
