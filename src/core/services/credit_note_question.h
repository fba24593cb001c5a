#pragma once
// A credit note of an earlier version that names no sale, and that the links could not tie to one
// (undecided_credit_notes.h), may have brought back the goods of any sale that could hold it. Such a
// sale's return or cancel could give those goods and their money back a second time; so the doors
// that give back what a sale brought in ask first: the service refuses with
// CreditNoteQuestionException, naming the credit notes and their goods, unless the caller passes
// the user's answers. A cancel gives everything back: it asks about every credit note that could be
// the sale's. A return asks only about those the sale could no longer hold once its goods come back
// (were they all the sale's, the same goods would come back twice); a return of other goods, or of
// a part that leaves room for them, asks nothing. "Made for this sale" ties a credit note to the
// sale (what is left to return then follows from it, in the same transaction); "made for another
// sale" is kept in the audit log, which every PC and backup carries, so that no door asks again
// for that sale.

#include "core/db/tables/documents.h"
#include "core/services/credit_note_goods.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantrel {

namespace db {
class Session;
}

enum class CreditNoteAnswer {
    madeForThisSale,     // tie it to the sale asked about
    madeForAnotherSale,  // it guards this sale no more
};
// The user's answers, by credit note id.
using CreditNoteAnswers = QHash<QString, CreditNoteAnswer>;

// The sale's return or cancel waits for the user's answer about these credit notes.
class CreditNoteQuestionException : public std::invalid_argument {
public:
    CreditNoteQuestionException(QString saleId, QString saleNumber, std::vector<CreditNoteGoods> creditNotes,
                                QSet<QString> lastSaleOf = {});
    const QString& saleId() const { return saleId_; }
    const QString& saleNumber() const { return saleNumber_; }
    // What each credit note brought back and paid out, the earliest first.
    const std::vector<CreditNoteGoods>& creditNotes() const { return creditNotes_; }
    // The credit notes (ids) of which this sale is the last that can still hold them (lastSaleOfIn):
    // were one not made for it, its goods and money came back twice.
    const QSet<QString>& lastSaleOf() const { return lastSaleOf_; }

private:
    QString saleId_;
    QString saleNumber_;
    std::vector<CreditNoteGoods> creditNotes_;
    QSet<QString> lastSaleOf_;
};

// The credit notes guarding the sale (creditNotesGuardingIn), as the question names them.
std::vector<CreditNoteGoods> creditNotesGuardingSaleIn(db::Session& s, const db::Document& sale);

// The user's answers for the credit notes guarding the sale, applied in the caller's transaction: a
// tie through the owner's link, with its refusals; "another sale" as an audit row. Answers about
// other credit notes are passed over. `userId`: who answered.
struct AppliedCreditNoteAnswers {
    int tied = 0;
    QStringList unanswered;  // the credit notes still guarding the sale, the earliest first
};
AppliedCreditNoteAnswers applyCreditNoteAnswersIn(db::Session& s, const db::Document& sale,
                                                  const CreditNoteAnswers& answers,
                                                  const std::optional<QString>& userId, const QString& deviceId);

// What a cancel does first, in its transaction: the answers applied, then CreditNoteQuestionException
// naming every credit note left unanswered, and those it is the last sale of. Returns how many were tied to the sale. A sale that is
// not final and live is left to the cancel's own rule.
int settleCreditNoteQuestionsIn(db::Session& s, const db::Document& sale, const CreditNoteAnswers& answers,
                                const std::optional<QString>& userId, const QString& deviceId);

// What a return does once the answers are applied and its own rule has let it through: of the
// credit notes left unanswered, those the sale could no longer hold once `chosen` comes back
// (creditNotesBeyondRoomIn) are asked about (CreditNoteQuestionException); none: nothing.
void askCreditNotesBeyondReturnIn(db::Session& s, const db::Document& sale, const QStringList& unanswered,
                                  const QHash<QString, int64_t>& chosen);

}  // namespace vantrel
