#pragma once
// A credit note of an earlier version that names no sale, and that the links could not tie to one
// (db::creditNotesToLinkIn), may have brought back the goods of any sale that could hold it. Such a
// sale's return or cancel would give those goods and their money back a second time; so every door
// that gives back what a sale brought in (the return rule, the cancel) asks first: the service
// refuses with CreditNoteQuestionException, naming the credit notes and their goods, unless the
// caller passes the user's answer for each one. "Made for this sale" ties it to the sale (what is
// left to return then follows from it, in the same transaction); "made for another sale" is kept
// in the audit log, which every PC and backup carries, so that no door asks again for that sale.

#include "core/db/tables/documents.h"

#include <QDateTime>
#include <QHash>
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

// A credit note the question names: what it brought back and what it paid out.
struct UndecidedCreditNote {
    QString id;
    QString number;
    QDateTime date;
    std::optional<QString> partyName;  // none: a walk-in credit note
    int64_t total = 0;                 // hundredths
    struct Goods {
        QString label;
        int64_t qty = 0;        // thousandths
        int64_t unitPrice = 0;  // hundredths
        bool operator==(const Goods&) const = default;
    };
    std::vector<Goods> goods;
    bool operator==(const UndecidedCreditNote&) const = default;
};

// The sale's return or cancel waits for the user's answer about these credit notes.
class CreditNoteQuestionException : public std::invalid_argument {
public:
    CreditNoteQuestionException(QString saleId, QString saleNumber, std::vector<UndecidedCreditNote> creditNotes);
    const QString& saleId() const { return saleId_; }
    const QString& saleNumber() const { return saleNumber_; }
    // The earliest first.
    const std::vector<UndecidedCreditNote>& creditNotes() const { return creditNotes_; }

private:
    QString saleId_;
    QString saleNumber_;
    std::vector<UndecidedCreditNote> creditNotes_;
};

// The credit notes guarding the sale (db::creditNotesGuardingIn), as the question names them.
std::vector<UndecidedCreditNote> creditNotesGuardingSaleIn(db::Session& s, const db::Document& sale);

// What a door that gives back what the sale brought in does first, in its transaction: the answers
// for the credit notes guarding the sale are applied (a tie through the owner's link, with its
// refusals; "another sale" as an audit row), answers about other credit notes are passed over, and
// CreditNoteQuestionException names those left unanswered. Returns how many were tied to the sale.
int settleCreditNoteQuestionsIn(db::Session& s, const db::Document& sale, const CreditNoteAnswers& answers,
                                const std::optional<QString>& userId, const QString& deviceId);

}  // namespace vantrel
