#include "app/sales/credit_note_question_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/credit_note_question_texts.h"
#include "l10n/pos_texts.h"

namespace vantrel {

QString creditNoteQuestionText(const UndecidedCreditNote& note, const QString& saleNumber) {
    const L l = currentL();
    QStringList goods;
    // Each piece whole, in its own direction: "1 × Coffee" does not break around the sign.
    for (const UndecidedCreditNote::Goods& g : note.goods) goods << isolate(formatQty(g.qty) + QStringLiteral(" × ") + g.label);
    return texts::creditNoteQuestion(l, note.number, note.date.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")),
                                     note.partyName.value_or(l(texts::walkInCustomer)),
                                     goods.join(l.pick(QStringLiteral("، "), QStringLiteral(", "), QStringLiteral(", "))),
                                     formatMoney(note.total), saleNumber);
}

QFuture<std::optional<std::pair<QString, CreditNoteAnswer>>> askCreditNoteQuestion(
    QWidget* context, const CreditNoteQuestionException& question) {
    using Answer = std::optional<std::pair<QString, CreditNoteAnswer>>;
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QFuture<Answer> answer = promise->future();
    if (question.creditNotes().empty()) {
        promise->addResult(Answer());
        promise->finish();
        return answer;
    }
    const UndecidedCreditNote& note = question.creditNotes().front();
    const L l = currentL();

    QDialog* dialog = makeDialog(context, QStringLiteral("creditNoteQuestion"));
    dialog->setWindowTitle(texts::creditNoteQuestionTitle(l));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    QLabel* title = plainLabel(texts::creditNoteQuestionTitle(l), TextStyle::Title, dialog);
    title->setWordWrap(true);
    layout->addWidget(title);
    QLabel* text = plainLabel(creditNoteQuestionText(note, question.saleNumber()), TextStyle::BodyLarge, dialog);
    text->setObjectName(QStringLiteral("creditNoteQuestionText"));
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    layout->addWidget(text);
    // The answers one under the other: each says it whole, in any language.
    QPushButton* here = makeButton(texts::creditNoteMadeForThisSale(l, question.saleNumber()), ButtonVariant::Outlined, dialog);
    here->setObjectName(QStringLiteral("creditNoteMadeForThisSale"));
    QPushButton* elsewhere = makeButton(texts::creditNoteMadeForAnotherSale(l), ButtonVariant::Outlined, dialog);
    elsewhere->setObjectName(QStringLiteral("creditNoteMadeForAnotherSale"));
    QPushButton* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, dialog);
    cancel->setObjectName(QStringLiteral("creditNoteQuestionCancel"));
    for (QPushButton* b : {here, elsewhere, cancel}) b->setAutoDefault(false);
    layout->addWidget(here);
    layout->addWidget(elsewhere);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    layout->addLayout(row);

    auto chosen = std::make_shared<Answer>();
    const QString id = note.id;
    QObject::connect(here, &QPushButton::clicked, dialog, [dialog, chosen, id] {
        *chosen = std::make_pair(id, CreditNoteAnswer::madeForThisSale);
        dialog->accept();
    });
    QObject::connect(elsewhere, &QPushButton::clicked, dialog, [dialog, chosen, id] {
        *chosen = std::make_pair(id, CreditNoteAnswer::madeForAnotherSale);
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, chosen](int) {
        promise->addResult(*chosen);
        promise->finish();
    });
    dialog->open();
    return answer;
}

}  // namespace vantrel
