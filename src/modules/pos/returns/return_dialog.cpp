#include "modules/pos/returns/return_dialog.h"

#include "app/printing/print_failure.h"
#include "app/sales/credit_note_question_dialog.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/reading_side.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/growing_rows.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/scan_guard.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "core/auth/permission.h"
#include "core/services/return_units.h"
#include "l10n/common_texts.h"
#include "l10n/credit_note_question_texts.h"
#include "l10n/pos_texts.h"
#include "l10n/print_texts.h"
#include "app/printing/print_voucher.h"
#include "modules/pos/returns/return_lookup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vantrel {

namespace {

// A typed quantity to return; an empty field is none.
std::optional<int64_t> typedQty(const QString& text) {
    return text.trimmed().isEmpty() ? std::optional<int64_t>(0) : parseQty(text);
}

// As wide as its words: the style sheet's least width of a button would let the dialog, as narrow
// as its content allows, squeeze "بحث" to "حث".
QPushButton* wholeWords(QPushButton* button) {
    button->ensurePolished();
    button->setMinimumWidth(button->sizeHint().width());
    return button;
}

}  // namespace

// The dialog goes with its till (an idle sign-out, a till rebuilt) while shown: the quantity field
// that held the focus would end its typing as ~QDialog hides it, after this dialog's members are
// gone. Its fields are cut off from the dialog first.
ReturnDialog::~ReturnDialog() {
    for (const LineRow& r : rows_)
        if (r.qty != nullptr) r.qty->disconnect(this);
}

ReturnDialog::ReturnDialog(AppScope* scope, std::optional<QString> number, QWidget* parent)
    : QDialog(parent), scope_(scope), lookupOnShow_(number.has_value()) {
    setObjectName(QStringLiteral("returnDialog"));
    setModal(true);
    const L l = currentL();
    setWindowTitle(l(texts::returnExchange));
    auto* outer = new QVBoxLayout(this);
    // The dialog is as wide as its content and grows with it (a sale found, its lines, the words
    // under them) by its layout, as far as the screen's free area lets it; beyond that the content
    // scrolls. Whenever the window system maps it, the sale shown stands in view, every button whole.
    scroll_ = new GrowingRows(this);
    auto* content = new QWidget(scroll_->widget());
    auto* column = new QVBoxLayout(content);
    scroll_->rows()->addWidget(content);
    outer->addWidget(scroll_);

    column->addWidget(plainLabel(l(texts::returnExchange), TextStyle::Title, content));
    auto* findRow = new QHBoxLayout();
    number_ = new QLineEdit(content);
    number_->setPlaceholderText(l(texts::receiptNumberOrScan));
    // The hint whole: measured in the field's polished font, with the field's own text margins
    // (2 px a side, and the cursor) and the style's padding and border, as the style sizes a field.
    number_->ensurePolished();
    QStyleOptionFrame frame;
    frame.initFrom(number_);
    frame.state |= QStyle::State_HasFocus;
    const QFontMetrics hintFont(number_->font());
    const QSize hint(hintFont.horizontalAdvance(number_->placeholderText()) + 2 * 2 + 1, hintFont.height());
    number_->setMinimumWidth(number_->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, hint, number_).width());
    number_->setLayoutDirection(Qt::LeftToRight);
    number_->setText(number.value_or(QString()));
    connect(number_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = number_->cursorPosition();
        number_->setText(text.toUpper());
        number_->setCursorPosition(at);
    });
    connect(number_, &QLineEdit::returnPressed, this, &ReturnDialog::find);
    find_ = wholeWords(makeButton(l(texts::find), ButtonVariant::Outlined, content));
    find_->setAutoDefault(false);
    connect(find_, &QPushButton::clicked, this, &ReturnDialog::find);
    findRow->addWidget(number_, 1);
    findRow->addWidget(find_);
    column->addLayout(findRow);

    choiceBox_ = new QWidget(content);
    choiceBox_->setObjectName(QStringLiteral("returnChoices"));
    choiceList_ = new QVBoxLayout(choiceBox_);
    choiceList_->setContentsMargins(0, 0, 0, 0);
    auto* choose = plainLabel(l(texts::severalSalesWithNumber), choiceBox_);
    choose->setWordWrap(true);
    choiceList_->addWidget(choose);
    choiceBox_->setVisible(false);
    column->addWidget(choiceBox_);
    cancelledLabel_ = plainLabel(QString(), TextStyle::BodyLarge, content);
    cancelledLabel_->setObjectName(QStringLiteral("returnSaleCancelled"));
    cancelledLabel_->setWordWrap(true);
    cancelledLabel_->hide();
    column->addWidget(cancelledLabel_);

    saleBox_ = new QWidget(content);
    auto* saleColumn = new QVBoxLayout(saleBox_);
    saleColumn->setContentsMargins(0, 0, 0, 0);
    saleLabel_ = plainLabel(QString(), saleBox_);
    saleLabel_->setLayoutDirection(Qt::LeftToRight);
    QFont bold = saleLabel_->font();
    bold.setBold(true);
    saleLabel_->setFont(bold);
    saleColumn->addWidget(saleLabel_);
    linesBox_ = new QVBoxLayout();
    saleColumn->addLayout(linesBox_);
    auto* totalRow = new QHBoxLayout();
    totalRow->addWidget(plainLabel(l(texts::total), saleBox_));
    totalRow->addStretch(1);
    total_ = new MoneyText(0, saleBox_);
    QFont large = total_->font();
    large.setBold(true);
    large = scaledFont(large, 1.5);
    total_->setFont(large);
    totalRow->addWidget(total_);
    qtyError_ = plainLabel(QString(), TextStyle::Error, saleBox_);
    qtyError_->setObjectName(QStringLiteral("returnQtyError"));
    qtyError_->setWordWrap(true);
    qtyError_->hide();
    saleColumn->addWidget(qtyError_);
    saleColumn->addLayout(totalRow);
    // What comes off the customer's debt on the sale and what is paid back, while there is a debt.
    settleBox_ = new QWidget(saleBox_);
    auto* settleColumn = new QVBoxLayout(settleBox_);
    settleColumn->setContentsMargins(0, 0, 0, 0);
    const auto settleRow = [&](const Text& label, MoneyText*& amount) {
        auto* row = new QHBoxLayout();
        row->addWidget(plainLabel(l(label), settleBox_));
        row->addStretch(1);
        amount = new MoneyText(0, settleBox_);
        row->addWidget(amount);
        settleColumn->addLayout(row);
    };
    settleRow(texts::offCustomerDebt, offDebt_);
    settleRow(texts::toPayBack, payBack_);
    settleBox_->setVisible(false);
    saleColumn->addWidget(settleBox_);
    cash_ = new QRadioButton(l(texts::refundCash), saleBox_);
    credit_ = new QRadioButton(l(texts::refundCredit), saleBox_);
    exchange_ = new QRadioButton(l(texts::refundExchange), saleBox_);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {cash_, credit_, exchange_}) {
        group->addButton(b);
        saleColumn->addWidget(b);
    }
    cash_->setChecked(true);
    saleBox_->setVisible(false);
    column->addWidget(saleBox_);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = wholeWords(makeButton(l(texts::cancel), ButtonVariant::Text, this));
    confirm_ = wholeWords(makeButton(l(texts::confirm), ButtonVariant::Filled, this));
    for (QPushButton* b : {cancel_, confirm_}) b->setAutoDefault(false);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    outer->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &ReturnDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &ReturnDialog::confirm);
    refresh();
}

QRadioButton* ReturnDialog::refundButton(Refund refund) const {
    switch (refund) {
    case Refund::cash: return cash_;
    case Refund::credit: return credit_;
    case Refund::exchange: return exchange_;
    }
    return cash_;
}

void ReturnDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (lookupOnShow_) {
        lookupOnShow_ = false;
        if (saleOnShow_)
            take(lookupReturnById(scope_->documentService(), *std::exchange(saleOnShow_, std::nullopt)));
        else
            QTimer::singleShot(0, this, &ReturnDialog::find);
    } else if (!sale_) {
        number_->setFocus();
    }
}

void ReturnDialog::find() {
    if (busy_) return;
    take(lookupReturn(scope_->documentService(), number_->text()));
}

void ReturnDialog::take(QFuture<ReturnLookup> lookup) {
    const int asked = ++lookups_;
    continueOn(this, std::move(lookup)).then([this, asked](QFuture<ReturnLookup> f) {
        if (asked != lookups_) return;
        try {
            ReturnLookup found = f.result();
            showChoices(found.choices);
            if (!found.choices.empty()) {
                showSale(std::nullopt, {}, {});
                return;
            }
            showCancelled(found.cancelledNumber);
            if (!found.sale) {
                showSale(std::nullopt, {}, {});
                toast(this, currentL()(found.cancelled ? texts::saleCancelledNoReturn : texts::noSaleWithNumber), true);
                return;
            }
            // Opened on a sale (its document's "Credit note"): the field says which, as if typed.
            if (number_->text().isEmpty()) number_->setText(found.sale->number);
            showSale(std::move(found.sale), std::move(found.lines), std::move(found.before),
                     std::move(found.wholeUnits));
        } catch (...) {
            failureToast(this, std::current_exception(), "return lookup");
        }
    });
}

void ReturnDialog::showChoices(const std::vector<db::Document>& choices) {
    // Later, not now: the button clicked is among them, still inside its click.
    while (choiceList_->count() > 1) {
        QLayoutItem* item = choiceList_->takeAt(1);
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (const db::Document& doc : choices) {
        // What tells the sales apart: the amount, and when and on which day each was made.
        auto* button = makeButton(doc.number + QStringLiteral(" · ") + moneyInText(doc.total) + QStringLiteral(" · ") +
                                      doc.date.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                  ButtonVariant::Outlined, choiceBox_);
        button->setObjectName(QStringLiteral("returnChoice"));
        button->setAutoDefault(false);
        wholeWords(button);
        connect(button, &QPushButton::clicked, this, [this, id = doc.id] {
            showChoices({});
            take(lookupReturnById(scope_->documentService(), id));
        });
        choiceList_->addWidget(button);
    }
    choiceBox_->setVisible(!choices.empty());
}

void ReturnDialog::showSale(std::optional<db::Document> sale, std::vector<db::DocumentLine> lines,
                            ReturnHistory before, std::vector<bool> wholeUnits) {
    const bool same = sale && sale_ && sale->id == sale_->id;
    if (!same) {
        answers_.clear();
        answeredBy_.reset();
    }
    sale_ = std::move(sale);
    lines_ = std::move(lines);
    before_ = std::move(before);
    returned_ = returnedOfLines(lines_, before_);
    wholeUnits_ = std::move(wholeUnits);
    chosen_.clear();
    // Shown again after a tie: what was chosen stays, as far as it can still come back.
    const QtyByLine kept = same ? std::exchange(keepChosen_, {}) : QtyByLine();
    keepChosen_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (const int64_t q = std::min(kept.value(lines_[i].id, 0), mostBack(i)); q > 0)
            chosen_.insert(lines_[i].id, q);
    unreadable_.clear();
    typingEnded_.clear();
    for (const LineRow& row : rows_) delete row.qty->parentWidget();
    rows_.clear();
    if (sale_) {
        saleLabel_->setText(inViewDirection(sale_->number + QStringLiteral(" · ") + moneyInText(sale_->total)));
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const db::DocumentLine& line = lines_[i];
            auto* row = new QWidget(saleBox_);
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(new ElidedLabel(line.label, row), 1);
            LineRow r{new QToolButton(row), new QLineEdit(row), plainLabel(QString(), row), new QToolButton(row)};
            r.minus->setIcon(materialIcon(QStringLiteral("remove")));
            r.plus->setIcon(materialIcon(QStringLiteral("add")));
            r.qty->setAlignment(Qt::AlignCenter);
            r.qty->setText(formatQty(0));
            keepLeftToRight(r.qty);
            r.qty->setFixedWidth(r.qty->fontMetrics().horizontalAdvance(QStringLiteral("000,000")) + 16);
            r.left->setLayoutDirection(Qt::LeftToRight);
            r.left->setMinimumWidth(r.left->fontMetrics().horizontalAdvance(QStringLiteral("/ 000,000")));
            box->addWidget(r.minus);
            box->addWidget(r.qty);
            box->addWidget(r.left);
            box->addWidget(r.plus);
            const QString id = line.id;
            // A step of one unit, or the rest of a weighed line (of 1,750 kg, 1 kg then 0,750 kg).
            connect(r.minus, &QToolButton::clicked, this, [this, id] {
                chosen_[id] = std::max<int64_t>(chosen_.value(id) - kWholeUnit, 0);
                unreadable_.remove(id);
                typingEnded_.remove(id);
                refresh();
            });
            connect(r.plus, &QToolButton::clicked, this, [this, id, i] {
                chosen_[id] = oneUnitMore(chosen_.value(id), available(i), inWholeUnits(i));
                unreadable_.remove(id);
                typingEnded_.remove(id);
                refresh();
            });
            connect(r.qty, &QLineEdit::textEdited, this, [this, i](const QString& text) { typed(i, text); });
            connect(r.qty, &QLineEdit::editingFinished, this, [this, i] { typingEnded(i); });
            // A code scanned into the quantity comes back as nothing, said under the lines.
            connect(guardAgainstScans(r.qty), &ScanGuard::scanned, this, [this, id] {
                unreadable_.insert(id);
                chosen_[id] = 0;
                refresh();
            });
            linesBox_->addWidget(row);
            row->show();
            // Its own layout active now, so that the row lays its buttons out the moment the
            // dialog's layouts below place it, not one posted event later.
            box->activate();
            rows_.push_back(r);
        }
    }
    saleBox_->setVisible(sale_.has_value());
    refresh();
    // Laid out now rather than at the next turn of the loop: the rows stand where they are shown
    // (and where a click on them lands) from the moment the sale is shown.
    for (QWidget* w : {saleBox_, saleBox_->parentWidget(), scroll_->widget(), static_cast<QWidget*>(this)})
        w->layout()->activate();
    scroll_->settleNow();
}

void ReturnDialog::typed(std::size_t i, const QString& text) {
    if (i >= lines_.size()) return;
    const QString& id = lines_[i].id;
    typingEnded_.remove(id);
    const std::optional<int64_t> q = typedQty(text);
    if (q && *q >= 0 && *q <= mostBack(i) && inReturnSteps(*q, inWholeUnits(i))) {
        chosen_[id] = *q;
        unreadable_.remove(id);
    } else {
        unreadable_.insert(id);
        // More than is left, less than nothing or no quantity at all comes back as nothing: the
        // total shows what can come back, never the quantity typed before ("1" on the way to "1-2").
        chosen_[id] = 0;
    }
    refresh();
}

void ReturnDialog::typingEnded(std::size_t i) {
    // What was typed stays as typed, with its words: Enter or leaving the field never turns a text
    // that is no quantity into the one chosen before.
    if (i >= lines_.size() || !unreadable_.contains(lines_[i].id)) return;
    typingEnded_.insert(lines_[i].id);
    refresh();
}

std::optional<QString> ReturnDialog::lineRefusal(std::size_t i) const {
    if (i >= rows_.size() || i >= lines_.size() || !unreadable_.contains(lines_[i].id)) return std::nullopt;
    const QString text = rows_[i].qty->text();
    if (const std::optional<QString> scan = scanError(rows_[i].qty, FieldMeasure::Quantity)) return scan;
    if (aboveLeft(i)) return texts::returnQtyAboveLeft(currentL(), lines_[i].label, formatQty(mostBack(i)));
    if (const std::optional<QString> sign = negativeError(text, FieldMeasure::Quantity)) return sign;
    if (const std::optional<int64_t> q = typedQty(text); q && !inReturnSteps(*q, inWholeUnits(i)))
        return texts::returnQtyWholeUnits(currentL(), lines_[i].label);
    return unreadableError(text, FieldMeasure::Quantity, typingEnded_.contains(lines_[i].id));
}

void ReturnDialog::showQtyRefusal() {
    // The words of the first line refused, under the lines; each refused field marked as a form's.
    std::optional<QString> first;
    for (std::size_t i = 0; i < rows_.size() && i < lines_.size(); ++i) {
        const std::optional<QString> refused = lineRefusal(i);
        if (!first) first = refused;
        QLineEdit* field = rows_[i].qty;
        if (field->property("error").toBool() != refused.has_value()) {
            field->setProperty("error", refused.has_value());
            repolish(field);
        }
    }
    qtyError_->setText(first.value_or(QString()));
    qtyError_->setVisible(first.has_value());
}

bool ReturnDialog::aboveLeft(std::size_t i) const {
    if (i >= rows_.size()) return false;
    const QString text = rows_[i].qty->text();
    const std::optional<int64_t> q = typedQty(text);
    return (q && *q > mostBack(i)) || qtyBeyondBound(text);
}

bool ReturnDialog::inWholeUnits(std::size_t line) const {
    // A line the lookup said nothing of counts as goods counted, the stricter rule.
    return line >= wholeUnits_.size() || wholeUnits_[line];
}

int64_t ReturnDialog::mostBack(std::size_t line) const { return mostToReturn(available(line), inWholeUnits(line)); }

int64_t ReturnDialog::available(std::size_t line) const {
    if (line >= lines_.size() || line >= returned_.size()) return 0;
    return lines_[line].qty - returned_[line];
}

int64_t ReturnDialog::value() const {
    if (!sale_) return 0;
    try {
        // The same reckoning the service makes when the return is saved.
        return linesAmount(returnLines(*sale_, lines_, before_, chosen_));
    } catch (const std::overflow_error&) {
        return 0;  // a sale beyond what amounts hold cannot be refunded from here
    }
}

void ReturnDialog::refresh() {
    int64_t pieces = 0;
    for (std::size_t i = 0; i < rows_.size() && i < lines_.size(); ++i) {
        const db::DocumentLine& line = lines_[i];
        const LineRow& row = rows_[i];
        const int64_t chosen = chosen_.value(line.id, 0);
        const int64_t left = std::max<int64_t>(available(i), 0);
        const int64_t most = mostBack(i);
        pieces += chosen;
        const bool unreadable = unreadable_.contains(line.id);
        // The field is rewritten only when it does not already say the chosen quantity, so that
        // typing "0," on the way to "0,750" is left alone.
        if (!unreadable && typedQty(row.qty->text()) != std::optional<int64_t>(chosen))
            row.qty->setText(formatQty(chosen));
        row.qty->setEnabled(!busy_ && most > 0);
        row.left->setText(QStringLiteral("/ ") + formatQty(left));
        row.minus->setEnabled(!busy_ && chosen > 0);
        row.plus->setEnabled(!busy_ && chosen < most);
    }
    // A quantity that cannot come back greys Confirm out with its reason.
    showQtyRefusal();
    const int64_t worth = sale_ ? value() : 0;
    total_->setAmount(worth);
    // Money never paid is not paid back: while the customer owes on the sale, the value comes off
    // that first, and the refund choices are offered only for what is left to pay back.
    const ReturnSettlement settled = settleReturn(worth, before_);
    const bool owes = sale_ && before_.owed > 0;
    settleBox_->setVisible(owes);
    offDebt_->setAmount(settled.offDebt);
    payBack_->setAmount(settled.paidBack);
    for (QRadioButton* b : {cash_, credit_, exchange_}) {
        b->setVisible(!owes || settled.paidBack > 0);
        b->setEnabled(!busy_);
    }
    // Goods worth nothing (a line given away, pieces whose paid share is already refunded) still
    // come back to stock: a return of 0 DA is a return.
    confirm_->setEnabled(sale_.has_value() && !busy_ && pieces > 0 && unreadable_.isEmpty() && worth >= 0);
    cancel_->setEnabled(!busy_);
    find_->setEnabled(!busy_);
}

void ReturnDialog::confirm() {
    if (busy_ || !sale_ || !confirm_->isEnabled()) return;
    const Refund refund = credit_->isChecked() ? Refund::credit : exchange_->isChecked() ? Refund::exchange : Refund::cash;
    busy_ = true;
    refresh();
    std::optional<QString> userId;
    if (const auto& user = scope_->session().value()) userId = user->id;
    // The voucher of a store credit or an exchange is written in the credit note's transaction;
    // the refund is reckoned there again, against the returns saved by then.
    QFuture<CreditNote> written = scope_->documentService().creditNoteForReturn(
        sale_->id, chosen_, refund == Refund::cash ? QStringLiteral("cash") : QStringLiteral("voucher"), userId,
        refund != Refund::cash, answers_, answeredBy_);
    continueOn(this, std::move(written)).then([this, refund](QFuture<CreditNote> f) {
        try {
            finish(f.result(), refund);
        } catch (const CreditNoteQuestionException& question) {
            busy_ = false;
            refresh();
            askAboutCreditNotes(question);
        } catch (...) {
            busy_ = false;
            refresh();
            failureToast(this, std::current_exception(), "return");
        }
    });
}

void ReturnDialog::askAboutCreditNotes(const CreditNoteQuestionException& question) {
    const QString saleId = question.saleId();
    busy_ = true;
    refresh();
    // Where an old credit note was made decides what the sale can still give back: a right of
    // those who may cancel sales, as the owner's link is; the answer is recorded as his.
    auto given = std::make_shared<CreditNoteAnswers>();
    continueOn(this, askCreditNoteQuestion(this, question))
        .then([this, given](const std::optional<CreditNoteAnswers>& answer) -> QFuture<std::optional<QString>> {
            if (!answer) return QtFuture::makeReadyFuture(std::optional<QString>());
            *given = *answer;
            return requirePermissionBy(this, scope_, Permission::cancelSales);
        })
        .then([this, saleId, given](const std::optional<QString>& answeredBy) -> QFuture<bool> {
            if (!answeredBy || !sale_ || sale_->id != saleId) {
                answers_.clear();
                answeredBy_.reset();
                return QtFuture::makeReadyFuture(false);
            }
            CreditNoteAnswers ties;
            for (auto it = given->cbegin(); it != given->cend(); ++it)
                if (*it == CreditNoteAnswer::madeForThisSale) ties.insert(it.key(), *it);
            if (ties.isEmpty()) {
                // Made for other sales: the return goes on with the answers.
                answers_.insert(*given);
                answeredBy_ = answeredBy;
                return QtFuture::makeReadyFuture(true);
            }
            // Tied to this sale: recorded now, and the sale shown again with what is left of it,
            // the quantities chosen kept where they still can come back. Confirm asks again about
            // the credit notes the sale may still be the sale of.
            keepChosen_ = chosen_;
            return continueOn(this, scope_->documentService().answerCreditNoteQuestions(saleId, ties, answeredBy))
                .then([this, saleId] {
                    take(lookupReturnById(scope_->documentService(), saleId));
                    return false;
                });
        })
        .then([this](bool again) {
            busy_ = false;
            refresh();
            if (again) confirm();
        })
        .onFailed([this] {
            busy_ = false;
            answers_.clear();
            answeredBy_.reset();
            keepChosen_.clear();
            refresh();
            failureToast(this, std::current_exception(), "credit note question");
        });
}

void ReturnDialog::showCancelled(const QString& number) {
    cancelledLabel_->setText(number.isEmpty() ? QString() : texts::returnOfCancelledSaleShown(currentL(), number));
    cancelledLabel_->setVisible(!number.isEmpty());
}

namespace {

// The notice of a store credit: its words and "Print the slip", which prints it again; it stays until
// closed (or the session ends).
void toastVoucher(QPointer<QWidget> where, AppScope* scope, const QString& words, const db::Voucher& voucher) {
    toastUndo(where, words, currentL()(texts::printSlipAgain), [where, scope, words, voucher] {
        if (!where) return;
        continueOn(where.data(), printVoucher(where, scope, voucher))
            .then([where, scope, words, voucher] {
                // Printed or not, the code stays told until the cashier closes the notice.
                if (where) toastVoucher(where, scope, words, voucher);
            })
            .onFailed([where] { printFailureToast(where, std::current_exception(), "printing a voucher"); });
    });
}

}  // namespace

void ReturnDialog::finish(const CreditNote& note, Refund refund) {
    QWidget* notice = parentWidget() ? parentWidget() : this;
    const L l = currentL();
    const QString said = texts::returnRecordedWith(l, formatMoney(note.paidBack),
                                                   note.offDebt > 0 ? formatMoney(note.offDebt) : QString());
    const auto done = [this, notice, said] {
        busy_ = false;
        QPointer<QWidget> where(notice);
        accept();
        if (where) toast(where, said);
    };
    if (refund == Refund::exchange && note.voucher) PosCart::of(scope_).cartVoucher().set(note.voucher);
    if (refund != Refund::credit || !note.voucher) {
        done();
        return;
    }
    // The store credit is its code: the notice tells it with its amount and prints its slip again,
    // whether the slip came out, its print was cancelled or failed (the credit note's view tells it
    // too, for a notice gone).
    const db::Voucher voucher = *note.voucher;
    const QString told = said + QStringLiteral(". ") + texts::storeCreditLine(l, voucher.code, formatMoney(voucher.amount));
    QPointer<ReturnDialog> self(this);
    AppScope* scope = scope_;
    continueOn(this, printVoucher(this, scope_, voucher)).then([self, notice, told, voucher, scope](QFuture<void> f) {
        std::exception_ptr failed;
        try {
            f.waitForFinished();
        } catch (...) {
            failed = std::current_exception();
        }
        if (!self) return;
        QPointer<QWidget> where(notice);
        self->busy_ = false;
        self->accept();
        if (!where) return;
        // The return and its voucher stay recorded; only the slip may be missing.
        const L l = currentL();
        QString words = told;
        if (failed)
            if (const std::optional<QString> why = printFailureMessage(l, failed, "printing a voucher")) words += QLatin1Char('\n') + *why;
        toastVoucher(where, scope, words, voucher);
    });
}

void ReturnDialog::reject() {
    if (busy_) return;  // the return is being saved
    QDialog::reject();
}

void ReturnDialog::openSale(const QString& saleId) {
    saleOnShow_ = saleId;
    lookupOnShow_ = true;
}

namespace {

QFuture<void> showDialog(ReturnDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QObject::connect(dialog, &QObject::destroyed, [promise] { promise->finish(); });
    dialog->open();
    return promise->future();
}

}  // namespace

QFuture<void> showReturnDialog(QWidget* context, AppScope* scope, std::optional<QString> number) {
    return showDialog(new ReturnDialog(scope, std::move(number), context));
}

QFuture<void> showReturnDialogForSale(QWidget* context, AppScope* scope, const QString& saleId) {
    auto* dialog = new ReturnDialog(scope, std::nullopt, context);
    dialog->openSale(saleId);
    return showDialog(dialog);
}

void registerReturnOpener(AppScope* scope) {
    scope->returnOpener = [scope](QWidget* context, const QString& saleId) {
        (void)showReturnDialogForSale(context, scope, saleId);
    };
}

}  // namespace vantrel
