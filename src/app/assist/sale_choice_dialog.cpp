/*
 * Builds the chooser in two passes: rows first carry the candidates' numbers alone, then a single
 * asynchronous read replaces their texts with dates, parties, totals and goods. What ties the
 * steps together is the row index, the same for the list, the case's sale numbers and its sale
 * ids, so rows are hidden by the search but not removed or sorted. The caller gets a future at
 * once, and the dialog's closing fills it.
 */
#include "app/assist/sale_choice_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/dates/date_texts.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/services/credit_note_goods.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/pos_texts.h"
#include "l10n/return_case_texts.h"

namespace vantrel {

namespace {

// A sale as the chooser shows it: its number, date, party and total, then its goods.
QString saleText(const L& l, const QString& number, const CreditNoteGoods* g) {
    // Null before the goods are read, or when the read returned nothing for this sale: the number
    // alone still makes a row.
    if (!g) return isolate(number);
    QStringList goods;
    for (const CreditNoteGoods::Line& line : g->lines)
        goods << texts::goodsLine(l, isolateName(line.name), qtyInText(line.qty), moneyInText(line.unitPrice));
    return isolate(number) + QStringLiteral(" · ") + isolate(dayText(QDateTime::fromSecsSinceEpoch(g->date, Qt::LocalTime))) +
           QStringLiteral(" · ") + (g->partyName ? isolateName(*g->partyName) : l(texts::walkInCustomer)) +
           QStringLiteral(" · ") + moneyInText(g->total) + QLatin1Char('\n') + goods.join(QStringLiteral(" · "));
}

}  // namespace

QFuture<std::optional<int>> chooseCreditNoteSale(QWidget* context, AppScope* scope, const ReturnCase& c) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("saleChoiceDialog"));
    const QString note = c.creditNotes.value(0);
    QVBoxLayout* column = titledDialogLayout(dialog, [note](const L& l) { return texts::chooseSaleOf(l, note); });
    auto* search = new QLineEdit(dialog);
    search->setObjectName(QStringLiteral("saleSearch"));
    search->setClearButtonEnabled(true);
    search->setPlaceholderText(l(texts::saleSearchHint));
    column->addWidget(search);
    auto* sales = new QListWidget(dialog);
    sales->setObjectName(QStringLiteral("saleChoices"));
    sales->setProperty("choiceList", true);  // rows with the room of a drop-down's, as other lists to choose from
    sales->setSpacing(2);
    sales->setWordWrap(true);
    sales->setTextElideMode(Qt::ElideNone);
    sales->setMinimumHeight(120);
    for (const QString& number : c.candidateSales) sales->addItem(saleText(l, number, nullptr));
    column->addWidget(sales, 1);
    QPushButton* ok = addDialogButtons(dialog, column, QString());
    ok->setObjectName(QStringLiteral("saleChoiceLink"));
    // Hiding a row leaves it current, so visibility is checked too: with row 2 chosen and then
    // filtered out, the button is disabled and loses the sale's number until the row shows again.
    const auto follow = [ok, sales, c] {
        const int row = sales->currentRow();
        const bool chosen = row >= 0 && !sales->item(row)->isHidden();
        ok->setEnabled(chosen);
        ok->setText(chosen ? texts::linkCreditNoteTo(currentL(), c.candidateSales.value(row))
                           : currentL()(texts::linkChosenSale));
    };
    QObject::connect(sales, &QListWidget::currentRowChanged, dialog, follow);
    QObject::connect(sales, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    QObject::connect(search, &QLineEdit::textChanged, dialog, [sales, follow](const QString& typed) {
        const QString wanted = typed.trimmed();
        // Rows keep their positions: if only the third of three sales matches, choosing it still
        // answers 2.
        for (int i = 0; i < sales->count(); ++i)
            sales->item(i)->setHidden(!wanted.isEmpty() && !sales->item(i)->text().contains(wanted, Qt::CaseInsensitive));
        // Hiding rows does not emit currentRowChanged, so the button is updated by hand.
        follow();
    });
    sales->setCurrentRow(-1);
    // The current row was already -1 when no signal came, so the button's first state is set here.
    follow();
    // As tall as its sales up to most of the screen, beyond which they scroll.
    // The list is read after a turn of the event loop: the screen that asked may be gone by then.
    const auto fit = [dialog, sales, context = QPointer<QWidget>(context)] {
        int rows = 2 * sales->frameWidth();
        for (int i = 0; i < sales->count(); ++i) rows += sales->sizeHintForRow(i);
        // The height of everything but the list. With 200 here, rows of 300 give a dialog of 500;
        // rows of 900 on a screen with 1000 free are held to 850.
        const int chrome = dialog->sizeHint().height() - sales->sizeHint().height();
        const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
        const int most = screen ? screen->availableGeometry().height() * 85 / 100 : 600;
        dialog->resize(640, std::min(chrome + rows, most));
    };
    // The sales' dates, parties and goods, in one read.
    continueOn(dialog, readCreditNoteGoods(scope->db(), c.candidateSaleIds))
        .then([sales, c, fit](const std::vector<CreditNoteGoods>& goods) {
            const L l = currentL();
            // Stops at the shorter of the two, since ids and rows come from separate lists; goods
            // are matched by id, not by the order read.
            for (qsizetype i = 0; i < c.candidateSaleIds.size() && i < sales->count(); ++i) {
                const CreditNoteGoods* found = nullptr;
                for (const CreditNoteGoods& g : goods)
                    if (g.id == c.candidateSaleIds[i]) found = &g;
                sales->item(int(i))->setText(saleText(l, c.candidateSales.value(i), found));
            }
            // The rows have gained a line of goods, so the height is measured again.
            fit();
        })
        .onFailed([] {});  // the numbers alone still let the owner choose
    // Applies the style first, so that the size hints measured next are those of the styled
    // widgets.
    dialog->ensurePolished();
    fit();
    search->setFocus();
    // Answered when the dialog closes, before it is deleted.
    auto promise = std::make_shared<QPromise<std::optional<int>>>();
    promise->start();
    // Closing with a row still selected is no choice, so both the accepted result and a current
    // row are needed.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, sales](int result) {
        const int row = sales->currentRow();
        promise->addResult(result == QDialog::Accepted && row >= 0 ? std::optional<int>(row) : std::nullopt);
        promise->finish();
    });
    // Returns without waiting, so the future handed back is still unfinished.
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
