#pragma once
// The question a sale's return or cancel asks when credit notes of an earlier version that name no
// sale may belong to it (CreditNoteQuestionException), all of them in one dialog. One credit note:
// its sentence (the credit note, its goods and what it paid back) and the two answers, "It was made
// for <this sale>" and "It was made for another sale". Several: the sentence, then the list of them
// (credit_note_question_list.h: number, date, customer, total and goods, scrolling, searched when
// long), "The selected one was made for <this sale>" and "None of them was made for this sale".
// Where the sale is the last that can still hold some of them, words of their own say so before
// the answers.
// The return dialog and the sale view's cancel ask it, then call the service again with the
// answers; a tie may leave others to ask about, which come as a question of their own.

#include "core/services/credit_note_question.h"

#include <QFuture>

#include <optional>

class QWidget;

namespace vantrel {

// The answers given: the credit note chosen, made for this sale; or every credit note named, made
// for another sale. None when the user closes the question (Cancel, Escape).
QFuture<std::optional<CreditNoteAnswers>> askCreditNoteQuestion(QWidget* context,
                                                                const CreditNoteQuestionException& question);

// The question's sentence about one credit note, in the user's language.
QString creditNoteQuestionText(const CreditNoteGoods& note, const QString& saleNumber);

}  // namespace vantrel
