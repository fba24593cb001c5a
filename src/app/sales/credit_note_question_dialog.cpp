/*
 * Asks whether credit notes were made for the sale at hand and hands the answer back as a future.
 * A single note is told in a sentence, several go into a list to choose from. An answer button
 * fills a shared slot and accepts the dialog; its `finished` signal then delivers whatever the
 * slot holds, and an empty slot means that the question was not answered. The call returns while
 * the dialog is still open.
 */
#include "app/sales/credit_note_question_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/sales/credit_note_question_list.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/credit_note_question_texts.h"
#include "l10n/pos_texts.h"

namespace vantrel {

namespace {

constexpr int kMargin = 24;
constexpr int kListWidth = 600;  // the list's room for a row's number, customer, total and goods
constexpr int kSearchFrom = 5;   // credit notes from which the list is searched

}  // namespace

QString creditNoteQuestionText(const CreditNoteGoods& note, const QString& saleNumber) {
    const L l = currentL();
    QStringList goods;
    // Each piece whole, in its own direction: "1 × Coffee" does not break around the sign.
    for (const CreditNoteGoods::Line& g : note.lines) goods << isolate(formatQty(g.qty) + QStringLiteral(" × ") + g.name);
    // The date is in seconds since the epoch and is shown as the day on this PC's clock, which
    // near midnight can differ from the UTC day.
    const QString day = QDateTime::fromSecsSinceEpoch(note.date, Qt::LocalTime).toString(QStringLiteral("dd/MM/yyyy"));
    // A note without a customer is put down to the walk-in customer, and the goods are joined with
    // the comma of the language in use.
    return texts::creditNoteQuestion(l, note.number, day,
                                     note.partyName.value_or(l(texts::walkInCustomer)),
                                     goods.join(l.pick(QStringLiteral("، "), QStringLiteral(", "), QStringLiteral(", "))),
                                     formatMoney(note.total), saleNumber);
}

QFuture<std::optional<CreditNoteAnswers>> askCreditNoteQuestion(QWidget* context,
                                                                const CreditNoteQuestionException& question) {
    using Answer = std::optional<CreditNoteAnswers>;
    // A QPromise cannot be copied; the shared pointer lets the `finished` handler keep it after
    // this function has returned.
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QFuture<Answer> answer = promise->future();
    const std::vector<CreditNoteGoods>& notes = question.creditNotes();
    // Without notes there is nothing to ask: the future is finished at once with no answer and no
    // dialog. The calls of notes.front() below rely on this return.
    if (notes.empty()) {
        promise->addResult(Answer());
        promise->finish();
        return answer;
    }
    const bool several = notes.size() > 1;
    const QString sale = question.saleNumber();
    const L l = currentL();

    QDialog* dialog = makeDialog(context, QStringLiteral("creditNoteQuestion"));
    const QString heading = several ? l(texts::creditNotesQuestionTitle) : texts::creditNoteQuestionTitle(l);
    dialog->setWindowTitle(heading);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kMargin, kMargin, kMargin, 16);
    layout->setSpacing(12);
    QLabel* title = plainLabel(heading, TextStyle::Title, dialog);
    title->setWordWrap(true);
    layout->addWidget(title);
    QLabel* text = plainLabel(several ? texts::creditNotesQuestion(l, sale) : creditNoteQuestionText(notes.front(), sale),
                              TextStyle::BodyLarge, dialog);
    text->setObjectName(QStringLiteral("creditNoteQuestionText"));
    text->setWordWrap(true);
    // A word-wrapped label can shrink to a narrow column; the minimum keeps its lines readable,
    // and as wide as the list when there is one.
    text->setMinimumWidth(several ? kListWidth : 420);
    layout->addWidget(text);

    // Several: every one of them in a list to choose from, searched when long.
    CreditNoteQuestionList* list = nullptr;
    QLineEdit* search = nullptr;
    QLabel* count = nullptr;
    if (several) {
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        // Four notes get no search field, five do; `search` stays null without one and is tested
        // again below.
        if (notes.size() >= kSearchFrom) {
            search = new QLineEdit(dialog);
            search->setObjectName(QStringLiteral("creditNoteQuestionSearch"));
            search->setClearButtonEnabled(true);
            search->setPlaceholderText(l(texts::creditNoteSearchHint));
            top->addWidget(search, 1);
        }
        count = plainLabel(texts::creditNotesCounted(l, static_cast<int64_t>(notes.size())), TextStyle::BodySmall, dialog);
        count->setObjectName(QStringLiteral("creditNoteQuestionCount"));
        // With no search field to fill the row, the stretch pushes the count to its far end.
        if (top->count() == 0) top->addStretch(1);
        top->addWidget(count);
        layout->addLayout(top);
        list = new CreditNoteQuestionList(dialog);
        list->setMinimumWidth(kListWidth);
        // The notes go in before the dialog is sized, since the list's height is measured from its
        // rows.
        list->noteModel()->setCreditNotes(notes);
        layout->addWidget(list, 1);
    }

    // The last sale that can still hold some of them says so before the answers: were one not made
    // for it, its goods and money came back twice.
    QStringList lastOf;
    // Notes are matched by id but named to the user by number.
    for (const CreditNoteGoods& n : notes)
        if (question.lastSaleOf().contains(n.id)) lastOf << n.number;
    if (!lastOf.isEmpty()) {
        QLabel* last = plainLabel(texts::lastSaleThatCanHold(l, sale, lastOf), TextStyle::BodyLarge, dialog);
        last->setObjectName(QStringLiteral("creditNoteLastSale"));
        last->setWordWrap(true);
        last->setMinimumWidth(several ? kListWidth : 420);
        layout->addWidget(last);
    }

    // The answers one under the other: each says it whole, in any language.
    QPushButton* here = makeButton(several ? texts::selectedCreditNoteMadeFor(l, sale) : texts::creditNoteMadeForThisSale(l, sale),
                                   ButtonVariant::Outlined, dialog);
    here->setObjectName(QStringLiteral("creditNoteMadeForThisSale"));
    QPushButton* elsewhere = makeButton(several ? l(texts::noneOfThemMadeForThisSale) : texts::creditNoteMadeForAnotherSale(l),
                                        ButtonVariant::Outlined, dialog);
    elsewhere->setObjectName(QStringLiteral("creditNoteMadeForAnotherSale"));
    QPushButton* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, dialog);
    cancel->setObjectName(QStringLiteral("creditNoteQuestionCancel"));
    // Push buttons in a QDialog are auto-default, so Enter in the search field would press one and
    // give an answer nobody chose.
    for (QPushButton* b : {here, elsewhere, cancel}) b->setAutoDefault(false);
    layout->addWidget(here);
    layout->addWidget(elsewhere);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    layout->addLayout(row);

    // Filled by the two answer buttons alone, so Cancel, Escape and closing the window all deliver
    // no answer.
    auto chosen = std::make_shared<Answer>();
    if (list) {
        // A tie needs the one it is for: chosen in the list, and still shown by the search.
        const auto follow = [here, list] { here->setEnabled(list->chosen() != nullptr); };
        QObject::connect(list, &CreditNoteQuestionList::chosenChanged, here, follow);
        // Called once by hand because the signal only tells of later changes; the button must
        // match the list's choice from the start.
        follow();
        if (search) {
            // The filter is set before the rows are counted, so the text tells of the new result:
            // all 12 notes for a blank search, no match for 0 rows, otherwise for instance 3 of
            // 12. The total is captured as a number, so the handler does not depend on `notes`.
            QObject::connect(search, &QLineEdit::textChanged, list, [list, count, all = notes.size()](const QString& typed) {
                list->noteModel()->setFilter(typed);
                const L l = currentL();
                const int shown = list->noteModel()->rowCount();
                count->setText(typed.trimmed().isEmpty()     ? texts::creditNotesCounted(l, static_cast<int64_t>(all))
                               : shown == 0                  ? texts::noCaseMatches(l, typed.trimmed())
                                                             : texts::casesShown(l, shown, static_cast<int64_t>(all)));
            });
        }
    }
    // The first note's id is captured for the case without a list, where it is the only note.
    QObject::connect(here, &QPushButton::clicked, dialog, [dialog, chosen, list, id = notes.front().id] {
        const CreditNoteGoods* picked = list ? list->chosen() : nullptr;
        // Checked at the click as well as by disabling the button; without it, a list with no
        // choice would fall through to the first note's id.
        if (list && !picked) return;
        *chosen = CreditNoteAnswers{{picked ? picked->id : id, CreditNoteAnswer::madeForThisSale}};
        dialog->accept();
    });
    // `notes` is a reference into the question, which may be gone by the time of the click; the
    // capture makes a copy. With three notes this answer has three entries, while the other
    // button's answer names only the chosen one.
    QObject::connect(elsewhere, &QPushButton::clicked, dialog, [dialog, chosen, notes] {
        CreditNoteAnswers all;
        for (const CreditNoteGoods& n : notes) all.insert(n.id, CreditNoteAnswer::madeForAnotherSale);
        *chosen = std::move(all);
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // `finished` follows both accept and reject, so this one handler serves every way out. If the
    // dialog is destroyed without it, the last hold on the promise goes and QPromise cancels the
    // future.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, chosen](int) {
        promise->addResult(*chosen);
        promise->finish();
    });

    if (list) {
        // As tall as its rows up to most of the screen, beyond which they scroll.
        const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
        // With no screen to ask, a size of 1024 by 768 is assumed.
        const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // Applies the style and its fonts first; sizes measured before that could be wrong.
        dialog->ensurePolished();
        // 600 and two margins of 24 make 648, kept on a screen 1366 wide; one 640 wide allows only
        // 576.
        const int width = std::min(kListWidth + 2 * kMargin, free.width() * 9 / 10);
        // The scroll bar's width is taken off even if none appears, so that rows measured here
        // still fit when one does.
        const int rowsWidth = width - 2 * kMargin - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int most = free.height() * 85 / 100;
        const int rows = list->heightFor(most, rowsWidth);
        // A short list asks for no more than its own rows; a longer one can shrink to about 160
        // pixels and scroll.
        list->setMinimumHeight(std::min(rows, list->heightFor(160, rowsWidth)));
        // What the dialog needs besides the list. With 300 for this and 200 of rows it opens 500
        // tall; with 600 of rows on a screen 800 high, 900 is cut to 680 and the list scrolls.
        const int chrome = dialog->sizeHint().height() - list->sizeHint().height();
        dialog->resize(width, std::min(chrome + rows, most));
    }
    // Returns at once, unlike exec(), so the handlers had to be connected before it.
    dialog->open();
    return answer;
}

}  // namespace vantrel
