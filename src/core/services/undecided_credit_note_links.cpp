// The links of older credit notes, made where rows of earlier versions come in: an upgraded store,
// an older backup restored, rows from a PC of an earlier version.
#include "core/services/undecided_credit_notes.h"

#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_note_match.h"

#include <algorithm>

namespace vantrel {

using namespace vantrel::undecided;
using db::jsonList;
using db::UndecidedListEntry;

namespace {

// Takes back a link made by a guess: the credit note and its lines name no sale again. Not stamped,
// like the guess itself: every PC of this version undoes it the same way, and a PC of an earlier
// version that receives the row makes its own guess again, as it always did.
void unlink(Session& s, const QString& creditNoteId) {
    s.execute(QStringLiteral("UPDATE documents SET sale_id = NULL WHERE id = ?"), {creditNoteId});
    s.execute(QStringLiteral("UPDATE document_lines SET source_line_id = NULL WHERE document_id = ?"), {creditNoteId});
}

// The credit notes to look at, in the order they were made (so that earlier returns take their
// lines first, the same on every PC). Those of `guessed` are linked by a guess, looked at again.
//
// The users' answers take no part here: "made for another sale" takes that sale away from the
// credit note and gives it to no other. A tie that followed from answers would be made by whichever
// PC ran the links after the answers reached it (rows received in one batch or in several, a join,
// a restore), unstamped and unrecorded, and not by the PC that answered: the same rows would then
// be decided two ways. The sales that answers leave are asked about at their own door instead.
int linkAll(Session& s, const std::vector<ResultRow>& creditNotes, const QSet<QString>& guessed = {}) {
    int linked = 0;
    QSet<QString> looked;
    std::vector<UndecidedListEntry> listed;
    SalesOfPartyGoods known;
    const QSet<QString> noAnswers;
    for (const ResultRow& cn : creditNotes) {
        const QString id = cn.text(QStringLiteral("id"));
        const MadeAt made{cn.integer(QStringLiteral("created_at")), id};
        QString saleId = cn.isNull(QStringLiteral("sale_id")) ? QString() : cn.text(QStringLiteral("sale_id"));
        if (guessed.contains(id)) {
            // Kept where that sale is the only one that could hold it; else undone and weighed anew.
            const Candidates c = candidatesOf(s, known, cn, linesOf(s, id, false), made, noAnswers);
            if (std::all_of(c.sales.cbegin(), c.sales.cend(), [&saleId](const QString& sale) { return sale == saleId; })) {
                linkLines(s, id, saleId, made);
                continue;
            }
            unlink(s, id);
            saleId.clear();
        }
        if (saleId.isEmpty()) {
            looked.insert(id);
            saleId = saleOfLinkedLines(s, id);
            const QString number = cn.isNull(QStringLiteral("note")) ? QString() : cn.text(QStringLiteral("note")).trimmed().toUpper();
            if (saleId.isEmpty() && !number.isEmpty()) {
                const auto sale = s.queryOne(
                    QStringLiteral("SELECT id FROM documents WHERE number = ? AND kind IN ('receipt', 'invoice') "
                                   "AND deleted_at IS NULL "
                                   "ORDER BY party_id IS ? DESC, device_id = ? DESC, created_at, id LIMIT 1"),
                    {number, cn.value(QStringLiteral("party_id")), cn.text(QStringLiteral("device_id"))});
                if (sale) saleId = sale->text(QStringLiteral("id"));
            }
            // Named by no sale: tied only to the one sale, of whatever party, that could hold it,
            // when that sale still had room for it; listed for the owner otherwise.
            if (saleId.isEmpty() && cn.text(QStringLiteral("status")) == QLatin1String("final")) {
                const std::vector<Line> back = linesOf(s, id, false);
                const Candidates c = candidatesOf(s, known, cn, back, made, noAnswers);
                const bool one = c.sales.size() == 1;
                if (one && holds(s, c.sales.front(), back, made) &&
                    s.queryOne(QStringLiteral("SELECT 1 AS one FROM documents WHERE id = ? AND status = 'final'"),
                               {c.sales.front()}))
                    saleId = c.sales.front();
                else if (!c.sales.isEmpty())
                    listed.push_back({id, c.sales.mid(0, undecidedSalesKept), c.counted});
            }
            if (saleId.isEmpty()) continue;
            s.execute(QStringLiteral("UPDATE documents SET sale_id = ? WHERE id = ?"), {saleId, id});
            ++linked;
        }
        linkLines(s, id, saleId, made);
    }
    if (!looked.isEmpty()) db::storeUndecidedListIn(s, looked, listed);
    return linked;
}

const QString kColumns =
    QStringLiteral("SELECT id, note, party_id, device_id, sale_id, created_at, status FROM documents d ");
// A credit note `d` (its kind checked apart) that names no sale, or holds a line that names no sold line.
const QString kUnlinked = QStringLiteral(
    "d.deleted_at IS NULL AND (d.sale_id IS NULL OR "
    "(d.sale_id IS NOT NULL AND EXISTS (SELECT 1 FROM document_lines l WHERE l.document_id = d.id "
    "AND l.source_line_id IS NULL AND l.deleted_at IS NULL)))");
// A final credit note `d` (its kind checked apart) linked by a guess: its note does not name the
// sale, it was not stamped since it was made (the owner's link stamps it), and no audit row says a
// user chose it.
const QString kGuessed = QStringLiteral(
    "d.deleted_at IS NULL AND d.status = 'final' AND d.sale_id IS NOT NULL AND d.updated_at <= d.created_at AND "
    "NOT EXISTS (SELECT 1 FROM documents sd WHERE sd.id = d.sale_id AND sd.number = upper(trim(COALESCE(d.note, '')))) "
    "AND NOT EXISTS (SELECT 1 FROM audit_log a WHERE a.entity_id = d.id AND a.action = 'credit_note_linked')");
const QString kOrder = QStringLiteral(" ORDER BY d.created_at, d.id");

// `rows` in the order the links are made in.
void sortMade(std::vector<ResultRow>& rows) {
    std::sort(rows.begin(), rows.end(), [](const ResultRow& a, const ResultRow& b) {
        const int64_t ta = a.integer(QStringLiteral("created_at")), tb = b.integer(QStringLiteral("created_at"));
        return ta != tb ? ta < tb : a.text(QStringLiteral("id")) < b.text(QStringLiteral("id"));
    });
}

}  // namespace

int linkOlderCreditNotesIn(Session& s) {
    std::vector<ResultRow> creditNotes =
        s.query(kColumns + QStringLiteral("WHERE d.kind = 'credit_note' AND (") + kUnlinked + QStringLiteral(" OR ") +
                kGuessed + QStringLiteral(")") + kOrder);
    QSet<QString> guessed;
    for (const ResultRow& r : s.query(QStringLiteral("SELECT id FROM documents d WHERE d.kind = 'credit_note' AND ") + kGuessed))
        guessed.insert(r.text(QStringLiteral("id")));
    return linkAll(s, creditNotes, guessed);
}

int linkOlderCreditNotesIn(Session& s, const QStringList& documentIds, const QStringList& lineIds,
                           const QStringList& linkedIds) {
    // Every batch of rows a PC receives comes here (its sales name no credit note's sale): the
    // documents are read by their own ids, never through the index of their kind, which would
    // read every credit note, or every sale, of the store for each batch.
    // The credit notes named, and those holding one of the lines named.
    std::vector<ResultRow> creditNotes = s.query(
        kColumns + QStringLiteral("WHERE d.id IN (SELECT value FROM json_each(?) UNION SELECT document_id FROM "
                                  "document_lines WHERE id IN (SELECT value FROM json_each(?))) AND "
                                  "+d.kind = 'credit_note' AND ") + kUnlinked,
        {jsonList(documentIds), jsonList(lineIds)});
    // And those noted with the number of a sale just received (a credit note may come before its
    // sale when they were made on two PCs).
    QSet<QString> named;
    for (const ResultRow& r : creditNotes) named.insert(r.text(QStringLiteral("id")));
    for (ResultRow& r : s.query(kColumns + QStringLiteral("WHERE d.note IN (SELECT number FROM documents WHERE id IN "
                                                          "(SELECT value FROM json_each(?)) AND +kind IN ('receipt', "
                                                          "'invoice')) AND d.sale_id IS NULL AND +d.kind = "
                                                          "'credit_note' AND ") + kUnlinked,
                                {jsonList(documentIds)}))
        if (!named.contains(r.text(QStringLiteral("id")))) {
            named.insert(r.text(QStringLiteral("id")));
            creditNotes.push_back(std::move(r));
        }
    // And those received with a sale a PC of an earlier version tied them to by a guess.
    QSet<QString> guessed;
    if (!linkedIds.isEmpty())
        for (ResultRow& r : s.query(kColumns + QStringLiteral("WHERE d.id IN (SELECT value FROM json_each(?)) AND "
                                                              "+d.kind = 'credit_note' AND ") + kGuessed,
                                    {jsonList(linkedIds)})) {
            guessed.insert(r.text(QStringLiteral("id")));
            if (!named.contains(r.text(QStringLiteral("id")))) creditNotes.push_back(std::move(r));
        }
    sortMade(creditNotes);
    return linkAll(s, creditNotes, guessed);
}

int lookAgainAtTiesAfterAnswersIn(Session& s) {
    // Through the users' answers (a partial index holds only them), then each credit note by its key.
    const std::vector<ResultRow> creditNotes = s.query(
        kColumns + QStringLiteral("WHERE d.id IN (SELECT entity_id FROM audit_log WHERE action = "
                                  "'credit_note_not_for_sale') AND +d.kind = 'credit_note' AND ") +
        kGuessed + kOrder);
    if (creditNotes.empty()) return 0;
    QSet<QString> guessed;
    for (const ResultRow& r : creditNotes) guessed.insert(r.text(QStringLiteral("id")));
    linkAll(s, creditNotes, guessed);
    int undone = 0;
    for (const QString& id : guessed)
        if (!s.queryOne(QStringLiteral("SELECT 1 AS one FROM documents WHERE id = ? AND sale_id IS NOT NULL"), {id}))
            ++undone;
    return undone;
}

}  // namespace vantrel
