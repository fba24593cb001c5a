#pragma once
// A credit note as versions before the sale's id on credit notes wrote it: the sale's number as
// its note (or what the cashier typed there) and lines that name no sold line. With `link`, then linked as an upgraded store links
// the credit notes it finds (linkOlderCreditNotesIn).

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "core/db/app_database.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/session.h"
#include "core/services/document_service.h"
#include "test_support.h"

#include <vector>

namespace vantrel::test {

// The note and the party as the cashier left them in the earlier editor: the note empty or typed,
// any customer (the editor refused a walk-in credit note).
inline db::Document olderCreditNote(DocumentService docs, std::vector<DocLine> lines, int64_t paid,
                                    std::optional<QString> note, std::optional<QString> partyId, bool link = true) {
    for (DocLine& l : lines) l.sourceLineId.reset();
    const db::Document written = await(docs.save(db::documentKinds::creditNote, std::move(lines),
                                                 QStringLiteral("cash"), std::move(note), paid, std::move(partyId),
                                                 std::nullopt));
    if (link) await(docs.database().run([](db::Session& s) { linkOlderCreditNotesIn(s); }));
    return written;
}

inline db::Document olderCreditNote(DocumentService docs, const db::Document& sale, std::vector<DocLine> lines,
                                    int64_t paid, bool link = true) {
    return olderCreditNote(std::move(docs), std::move(lines), paid, sale.number, sale.partyId, link);
}

// A row as a PC of an earlier version sends it: every column but those it did not have yet.
inline QJsonObject olderPcRecord(const QString& table, const db::ResultRow& row, const QStringList& laterColumns) {
    QJsonObject r;
    for (const QString& column : row.columnNames()) {
        if (laterColumns.contains(column)) continue;
        const db::SqlValue& v = row.value(column);
        if (const auto* n = std::get_if<int64_t>(&v)) r.insert(column, qint64{*n});
        else if (const auto* t = std::get_if<QString>(&v)) r.insert(column, *t);
        else r.insert(column, QJsonValue::Null);
    }
    return QJsonObject{{QStringLiteral("t"), table}, {QStringLiteral("r"), r}};
}

}  // namespace vantrel::test
