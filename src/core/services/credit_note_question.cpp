/*
 * Applies the user's answers about credit notes that may belong to a sale, and refuses while open
 * ones still matter. Applying the answers yields the ids left over; a cancel refuses over any of
 * them, while a return hands them back in and is refused only over those beyond the sale's room.
 * Both refusals go through ask, which reads the goods only then. All steps share the caller's
 * session, so ties are written before the remainder is judged.
 */
#include "core/services/credit_note_question.h"

#include "core/db/session.h"
#include "core/services/credit_note_goods.h"
#include "core/services/undecided_credit_notes.h"

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

// The numbers a question's message names before it counts the rest (a staple's sale may be asked
// about hundreds).
constexpr std::size_t kNumbersNamed = 10;

}  // namespace

namespace {

// The question about the credit notes `ids` at the sale's door, with those it is the last sale of.
[[noreturn]] void ask(Session& s, const Document& sale, const QStringList& ids) {
    throw CreditNoteQuestionException(sale.id, sale.number, creditNoteGoodsIn(s, ids), lastSaleOfIn(s, sale.id, ids));
}

}  // namespace

CreditNoteQuestionException::CreditNoteQuestionException(QString saleId, QString saleNumber,
                                                         std::vector<CreditNoteGoods> creditNotes,
                                                         QSet<QString> lastSaleOf)
    : std::invalid_argument([&] {
          // The base class is initialised before the members, so the message can still read
          // creditNotes and saleNumber here; the moves into the members come afterwards.
          QStringList numbers;
          for (std::size_t i = 0; i < creditNotes.size() && i < kNumbersNamed; ++i) numbers << creditNotes[i].number;
          // With 12 credit notes the text names the first ten and ends with "2 more"; the
          // exception itself still carries all 12.
          if (creditNotes.size() > kNumbersNamed)
              numbers << QStringLiteral("%1 more").arg(creditNotes.size() - kNumbersNamed);
          return (QStringLiteral("a credit note that names no sale may belong to ") + saleNumber +
                  QStringLiteral(": ") + numbers.join(QStringLiteral(", ")))
              .toStdString();
      }()),
      saleId_(std::move(saleId)),
      saleNumber_(std::move(saleNumber)),
      creditNotes_(std::move(creditNotes)),
      lastSaleOf_(std::move(lastSaleOf)) {}

std::vector<CreditNoteGoods> creditNotesGuardingSaleIn(Session& s, const Document& sale) {
    return creditNoteGoodsIn(s, creditNotesGuardingIn(s, sale.id));
}

AppliedCreditNoteAnswers applyCreditNoteAnswersIn(Session& s, const Document& sale, const CreditNoteAnswers& answers,
                                                  const std::optional<QString>& userId, const QString& deviceId) {
    AppliedCreditNoteAnswers out;
    out.unanswered = creditNotesGuardingIn(s, sale.id);
    // Without answers nothing is written or announced, and the whole guarding list goes back as
    // unanswered.
    if (answers.isEmpty() || out.unanswered.isEmpty()) return out;
    // The predicate does the writing as well as the filtering: each guarding id that has an answer
    // is recorded and leaves the list, the others stay in their order. Walking the guarding ids
    // rather than the answers is what passes over answers about other credit notes.
    out.unanswered.removeIf([&](const QString& id) {
        const auto answer = answers.constFind(id);
        if (answer == answers.constEnd()) return false;
        if (*answer == CreditNoteAnswer::madeForThisSale) {
            linkCreditNoteToSaleIn(s, id, sale.id, userId, deviceId);
            ++out.tied;
        } else {
            recordNotMadeForIn(s, id, sale.id, userId, deviceId);
        }
        return true;
    });
    s.announce({QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("audit_log")});
    return out;
}

int settleCreditNoteQuestionsIn(Session& s, const Document& sale, const CreditNoteAnswers& answers,
                                const std::optional<QString>& userId, const QString& deviceId) {
    // Only a final, live sale gives anything back; the door's own rule refuses the others.
    if (sale.status != documentStatuses::final || sale.deletedAt) return 0;
    const AppliedCreditNoteAnswers applied = applyCreditNoteAnswersIn(s, sale, answers, userId, deviceId);
    // Of three guarding notes, one tied, one given to another sale and one unanswered, only the
    // last is asked about. The first two answers are already written in this transaction when the
    // exception leaves.
    if (!applied.unanswered.isEmpty()) ask(s, sale, applied.unanswered);
    return applied.tied;
}

void askCreditNotesBeyondReturnIn(Session& s, const Document& sale, const QStringList& unanswered,
                                  const QHash<QString, int64_t>& chosen) {
    if (unanswered.isEmpty()) return;
    // The room is judged for the unanswered notes together with the chosen quantities, so the ids
    // must be those left after the answers were applied.
    const QStringList beyond = creditNotesBeyondRoomIn(s, sale.id, chosen, unanswered);
    if (!beyond.isEmpty()) ask(s, sale, beyond);
}

}  // namespace vantrel
