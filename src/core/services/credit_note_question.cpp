#include "core/services/credit_note_question.h"

#include "core/db/return_links.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/services/return_conflicts.h"


namespace vantrel {

using namespace vantrel::db;

CreditNoteQuestionException::CreditNoteQuestionException(QString saleId, QString saleNumber,
                                                         std::vector<UndecidedCreditNote> creditNotes)
    : std::invalid_argument([&] {
          QStringList numbers;
          for (const UndecidedCreditNote& c : creditNotes) numbers << c.number;
          return (QStringLiteral("a credit note that names no sale may belong to ") + saleNumber +
                  QStringLiteral(": ") + numbers.join(QStringLiteral(", ")))
              .toStdString();
      }()),
      saleId_(std::move(saleId)),
      saleNumber_(std::move(saleNumber)),
      creditNotes_(std::move(creditNotes)) {}

std::vector<UndecidedCreditNote> creditNotesGuardingSaleIn(Session& s, const Document& sale) {
    const QStringList ids = creditNotesGuardingIn(s, sale.id);
    std::vector<UndecidedCreditNote> out;
    if (ids.isEmpty()) return out;
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT d.id AS id, d.number AS number, d.date AS date, d.total AS total, p.name AS party "
                            "FROM documents d LEFT JOIN parties p ON p.id = d.party_id WHERE d.id IN (SELECT value "
                            "FROM json_each(?)) ORDER BY d.created_at, d.id"),
             {jsonList(ids)})) {
        UndecidedCreditNote c;
        c.id = r.text(QStringLiteral("id"));
        c.number = r.text(QStringLiteral("number"));
        c.date = QDateTime::fromSecsSinceEpoch(r.integer(QStringLiteral("date")), Qt::UTC);
        if (!r.isNull(QStringLiteral("party"))) c.partyName = r.text(QStringLiteral("party"));
        c.total = r.integer(QStringLiteral("total"));
        for (const ResultRow& l : s.query(QStringLiteral("SELECT label, qty, unit_price FROM document_lines WHERE "
                                                         "document_id = ? AND deleted_at IS NULL ORDER BY position, id"),
                                          {c.id}))
            c.goods.push_back({l.text(QStringLiteral("label")), l.integer(QStringLiteral("qty")),
                               l.integer(QStringLiteral("unit_price"))});
        out.push_back(std::move(c));
    }
    return out;
}

int settleCreditNoteQuestionsIn(Session& s, const Document& sale, const CreditNoteAnswers& answers,
                                const std::optional<QString>& userId, const QString& deviceId) {
    // Only a final, live sale gives anything back; the door's own rule refuses the others.
    if (sale.status != documentStatuses::final || sale.deletedAt) return 0;
    std::vector<UndecidedCreditNote> asked = creditNotesGuardingSaleIn(s, sale);
    int tied = 0;
    std::erase_if(asked, [&](const UndecidedCreditNote& c) {
        const auto answer = answers.constFind(c.id);
        if (answer == answers.constEnd()) return false;
        if (*answer == CreditNoteAnswer::madeForThisSale) {
            linkCreditNoteToSaleIn(s, c.id, sale.id, userId, deviceId);
            ++tied;
        } else {
            recordNotMadeForIn(s, c.id, sale.id, userId, deviceId);
        }
        return true;
    });
    if (!answers.isEmpty()) s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log")});
    if (!asked.empty()) throw CreditNoteQuestionException(sale.id, sale.number, std::move(asked));
    return tied;
}

}  // namespace vantrel
