#pragma once
// The question a sale's return or cancel asks when a credit note of an earlier version that names
// no sale may belong to it (CreditNoteQuestionException): the credit note, its goods and what it
// paid back, and the two answers, "It was made for <this sale>" and "It was made for another sale".
// The return dialog and the sale view's cancel ask it, then call the service again with the answer.

#include "core/services/credit_note_question.h"

#include <QFuture>

#include <optional>
#include <utility>

class QWidget;

namespace vantrel {

// Asks about the first credit note the question names (the service asks again for the next one).
// The credit note's id and the answer; none when the user closes the question (Cancel, Escape).
QFuture<std::optional<std::pair<QString, CreditNoteAnswer>>> askCreditNoteQuestion(
    QWidget* context, const CreditNoteQuestionException& question);

// The question's sentence about one credit note, in the user's language.
QString creditNoteQuestionText(const UndecidedCreditNote& note, const QString& saleNumber);

}  // namespace vantrel
