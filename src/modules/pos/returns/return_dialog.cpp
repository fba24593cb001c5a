#include "modules/pos/returns/return_dialog.h"

#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/reading_side.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/pos_texts.h"
#include "l10n/print_texts.h"
#include "modules/pos/returns/print_voucher.h"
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
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace vantrel {

namespace {

constexpr int64_t kUnit = 1000;

}  // namespace

ReturnDialog::ReturnDialog(AppScope* scope, std::optional<QString> number, QWidget* parent)
    : QDialog(parent), scope_(scope), lookupOnShow_(number.has_value()) {
    setObjectName(QStringLiteral("returnDialog"));
    setModal(true);
    const L l = currentL();
    setWindowTitle(l(texts::returnExchange));
    auto* outer = new QVBoxLayout(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    auto* column = new QVBoxLayout(content);
    scroll_->setWidget(content);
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
    find_ = makeButton(l(texts::find), ButtonVariant::Outlined, content);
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
    saleColumn->addLayout(totalRow);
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
    cancel_ = makeButton(l(texts::cancel), ButtonVariant::Text, this);
    confirm_ = makeButton(l(texts::confirm), ButtonVariant::Filled, this);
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
            if (!found.sale) {
                showSale(std::nullopt, {}, {});
                toast(this, currentL()(texts::noSaleWithNumber), true);
                return;
            }
            showSale(std::move(found.sale), std::move(found.lines), std::move(found.before));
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
        connect(button, &QPushButton::clicked, this, [this, id = doc.id] {
            showChoices({});
            take(lookupReturnById(scope_->documentService(), id));
        });
        choiceList_->addWidget(button);
    }
    choiceBox_->setVisible(!choices.empty());
}

void ReturnDialog::showSale(std::optional<db::Document> sale, std::vector<db::DocumentLine> lines,
                            ReturnHistory before) {
    sale_ = std::move(sale);
    lines_ = std::move(lines);
    before_ = std::move(before);
    chosen_.clear();
    for (const LineRow& row : rows_) delete row.qty->parentWidget();
    rows_.clear();
    if (sale_) {
        saleLabel_->setText(inViewDirection(sale_->number + QStringLiteral(" · ") + moneyInText(sale_->total)));
        for (const db::DocumentLine& line : lines_) {
            auto* row = new QWidget(saleBox_);
            auto* box = new QHBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(new ElidedLabel(line.label, row), 1);
            LineRow r{new QToolButton(row), plainLabel(QString(), row), new QToolButton(row)};
            r.minus->setIcon(materialIcon(QStringLiteral("remove")));
            r.plus->setIcon(materialIcon(QStringLiteral("add")));
            r.qty->setAlignment(Qt::AlignCenter);
            r.qty->setLayoutDirection(Qt::LeftToRight);
            r.qty->setMinimumWidth(90);
            box->addWidget(r.minus);
            box->addWidget(r.qty);
            box->addWidget(r.plus);
            const QString id = line.id;
            connect(r.minus, &QToolButton::clicked, this, [this, id] {
                chosen_[id] = std::max<int64_t>(chosen_.value(id) - kUnit, 0);
                refresh();
            });
            connect(r.plus, &QToolButton::clicked, this, [this, id] {
                chosen_[id] = chosen_.value(id) + kUnit;
                refresh();
            });
            linesBox_->addWidget(row);
            row->show();  // now, not later: the dialog is sized to its rows below
            rows_.push_back(r);
        }
    }
    saleBox_->setVisible(sale_.has_value());
    refresh();
    fitToContent();
}

void ReturnDialog::fitToContent() {
    if (!isVisible()) return;
    layout()->activate();
    QWidget* content = scroll_->widget();
    content->layout()->activate();
    const QSize wanted = content->sizeHint();
    // What the dialog spends around the scrolled content: margins, buttons, scroll area frame.
    const QSize around = size() - scroll_->viewport()->size();
    QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 720);
    if (QWidget* over = parentWidget() ? parentWidget()->window() : nullptr) room = room.intersected(over->geometry());
    const QSize target = QSize(std::max(width(), wanted.width() + around.width()),
                               std::max(height(), wanted.height() + around.height()))
                             .boundedTo(room.size());
    if (target == size()) return;
    // Grown about its centre, and kept inside the room.
    QRect frame(QPoint(0, 0), target);
    frame.moveCenter(geometry().center());
    frame.moveTop(std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height())));
    frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width())));
    setGeometry(frame);
}

int64_t ReturnDialog::available(const db::DocumentLine& line) const {
    return line.qty - (line.productId ? before_.returned.value(*line.productId, 0) : 0);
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
    for (std::size_t i = 0; i < rows_.size() && i < lines_.size(); ++i) {
        const db::DocumentLine& line = lines_[i];
        const int64_t chosen = chosen_.value(line.id, 0);
        const int64_t left = available(line);
        rows_[i].qty->setText(formatQty(chosen) + QStringLiteral(" / ") + formatQty(std::max<int64_t>(left, 0)));
        rows_[i].minus->setEnabled(!busy_ && chosen > 0);
        rows_[i].plus->setEnabled(!busy_ && left >= chosen + kUnit);
    }
    total_->setAmount(sale_ ? value() : 0);
    confirm_->setEnabled(sale_.has_value() && !busy_ && value() >= 1);
    cancel_->setEnabled(!busy_);
    find_->setEnabled(!busy_);
}

void ReturnDialog::confirm() {
    if (busy_ || !sale_) return;
    if (value() < 1) return;
    const Refund refund = credit_->isChecked() ? Refund::credit : exchange_->isChecked() ? Refund::exchange : Refund::cash;
    busy_ = true;
    refresh();
    std::optional<QString> userId;
    if (const auto& user = scope_->session().value()) userId = user->id;
    // The voucher of a store credit or an exchange is written in the credit note's transaction;
    // the refund is reckoned there again, against the returns saved by then.
    QFuture<CreditNote> written = scope_->documentService().creditNoteForReturn(
        sale_->id, chosen_, refund == Refund::cash ? QStringLiteral("cash") : QStringLiteral("voucher"), userId,
        refund != Refund::cash);
    continueOn(this, std::move(written)).then([this, refund](QFuture<CreditNote> f) {
        try {
            finish(f.result(), refund);
        } catch (...) {
            busy_ = false;
            refresh();
            failureToast(this, std::current_exception(), "return");
        }
    });
}

void ReturnDialog::finish(const CreditNote& note, Refund refund) {
    QWidget* notice = parentWidget() ? parentWidget() : this;
    const auto done = [this, notice] {
        busy_ = false;
        QPointer<QWidget> where(notice);
        accept();
        if (where) toast(where, currentL()(texts::returnRecorded));
    };
    if (refund == Refund::exchange && note.voucher) PosCart::of(scope_).cartVoucher().set(note.voucher);
    if (refund != Refund::credit || !note.voucher) {
        done();
        return;
    }
    QPointer<ReturnDialog> self(this);
    continueOn(this, printVoucher(this, scope_, *note.voucher)).then([self, done, notice](QFuture<void> f) {
        bool printed = true;
        try {
            f.waitForFinished();
        } catch (const ViewClosedException&) {
        } catch (...) {
            printed = false;
        }
        if (!self) return;
        QPointer<QWidget> where(notice);
        done();
        // The return and its voucher stay recorded; only the slip is missing.
        if (!printed && where) toast(where, currentL()(texts::printFailed), true);
    });
}

void ReturnDialog::reject() {
    if (busy_) return;  // the return is being saved
    QDialog::reject();
}

QFuture<void> showReturnDialog(QWidget* context, AppScope* scope, std::optional<QString> number) {
    auto* dialog = new ReturnDialog(scope, std::move(number), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QObject::connect(dialog, &QObject::destroyed, [promise] { promise->finish(); });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
