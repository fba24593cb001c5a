/*
 * Shows the payment form, records the payment through the shop service and reports the outcome as
 * a future. The free function asks for the permission first, opens the dialog without blocking,
 * and answers when the dialog finishes. Inside the dialog, the Save button and the amount field's
 * submit both lead to one save routine, where a busy flag lets a single request run at a time. A
 * stored payment emits its signal and then closes the dialog, and the answer relies on that order;
 * a failure leaves the form open for another try.
 */
#include "modules/parties/record_payment_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/money_field.h"
#include "app/widgets/payment_method_name.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/parties_texts.h"
#include "modules/parties/cashing_date_picker.h"

namespace vantrel {

namespace {

constexpr qint64 kPickerPastSeconds = 2'592'000;  // 30 days

}  // namespace

// These are the keys handed to the service and kept as the combo's item data, not the names shown.
// The first is also what the combo starts on.
const QStringList& RecordPaymentDialog::methods() {
    static const QStringList keys{QStringLiteral("cash"), QStringLiteral("ccp"), QStringLiteral("baridimob"),
                                  QStringLiteral("cheque"), QStringLiteral("transfer")};
    return keys;
}

RecordPaymentDialog::RecordPaymentDialog(AppScope* scope, db::Party party, std::optional<int64_t> suggestedAmount,
                                         QWidget* parent)
    : QDialog(parent), scope_(scope), party_(std::move(party)) {
    setObjectName(QStringLiteral("recordPaymentDialog"));
    // The dialog deletes itself once closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto* heading = plainLabel(QString(), TextStyle::Title, this);
    heading->setWordWrap(true);
    column->addWidget(heading);
    // The title follows the view's language; the party's name stays as stored.
    followLanguage(this, [this, heading] {
        const QString title = currentL()(texts::partyRecordPayment) + QStringLiteral(" · ") + party_.name;
        setWindowTitle(title);
        heading->setText(title);
    });

    amount_ = new MoneyField(QString(), this);
    followLanguage(amount_, [f = amount_] { f->setLabel(currentL()(texts::partyAmount)); });
    amount_->setObjectName(QStringLiteral("paymentAmount"));
    amount_->setBound(fieldBounds::businessAmount);
    amount_->setAutoFocus(true);
    amount_->setRequired(true);
    // Grouped as formatMoney groups, with the plain blank the field accepts. A balance past what one
    // payment settles is offered as that most, which the field takes, and the rest is said to stay
    // owed: a figure the field refuses as it opens would only be typed over.
    if (suggestedAmount) {
        // With a bound of 1,000, for instance, a balance of 1,500 would fill in 1,000, and the
        // label below would say that 500 stays owed.
        const int64_t offered = std::min(*suggestedAmount, fieldBounds::businessAmount);
        amount_->setText(formatMoney(offered, false).replace(QChar(0x00a0), QLatin1Char(' ')));
    }
    column->addWidget(amount_);
    if (suggestedAmount && *suggestedAmount > fieldBounds::businessAmount) {
        auto* rest = plainLabel(QString(), TextStyle::BodySmall, this);
        rest->setObjectName(QStringLiteral("paymentRestOwed"));
        rest->setWordWrap(true);
        // Copied because the text is made again when the language changes, long after the
        // constructor's parameter is gone.
        const int64_t balance = *suggestedAmount;
        followLanguage(rest, [rest, balance] {
            rest->setText(texts::partyRestStaysOwed(currentL(), moneyInText(balance),
                                                   moneyInText(fieldBounds::businessAmount),
                                                   moneyInText(balance - fieldBounds::businessAmount)));
        });
        column->addWidget(rest);
    }

    column->addWidget(fieldLabel(texts::partyPaymentMethod, this));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("paymentMethod"));
    // Items carry their key as data and get their text separately, so a change of language
    // rewrites names without touching keys or selection.
    for (const QString& key : methods()) method_->addItem(QString(), key);
    // The methods' names follow the view's language; the one chosen stays chosen.
    followLanguage(method_, [m = method_] {
        const L l = currentL();
        for (int i = 0; i < m->count(); ++i) m->setItemText(i, methodName(l, m->itemData(i).toString()));
    });
    column->addWidget(method_);

    chequeFields_ = new QWidget(this);
    chequeFields_->setObjectName(QStringLiteral("chequeFields"));
    auto* cheque = new QVBoxLayout(chequeFields_);
    cheque->setContentsMargins(0, 0, 0, 0);
    cheque->setSpacing(6);
    cheque->addWidget(fieldLabel(texts::partyChequeNumber, chequeFields_));
    chequeNumber_ = new QLineEdit(chequeFields_);
    chequeNumber_->setObjectName(QStringLiteral("chequeNumber"));
    keepLeftToRight(chequeNumber_);
    cheque->addWidget(chequeNumber_);
    cheque->addWidget(fieldLabel(texts::partyCashingDate, chequeFields_));
    dateButton_ = makeButton(QStringLiteral("—"), ButtonVariant::Outlined, chequeFields_);
    dateButton_->setObjectName(QStringLiteral("cashingDate"));
    // Without this, Enter in the dialog could press the date button, since buttons in a QDialog
    // are auto-default.
    dateButton_->setAutoDefault(false);
    cheque->addWidget(dateButton_);
    column->addWidget(chequeFields_);

    save_ = addDialogButtons(this, column, texts::partySave);
    save_->setObjectName(QStringLiteral("paymentSave"));
    // Save validates first; the dialog closes only once the payment is stored.
    disconnect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(save_, &QPushButton::clicked, this, &RecordPaymentDialog::save);
    // Submitting from the amount field takes the same path as the button, validation and busy
    // check included.
    connect(amount_, &MoneyField::submitted, this, &RecordPaymentDialog::save);
    connect(method_, &QComboBox::currentIndexChanged, this, &RecordPaymentDialog::followMethod);
    connect(dateButton_, &QPushButton::clicked, this, &RecordPaymentDialog::pickCashingDate);
    // The combo took its first item before the signal was connected, so the first state, with the
    // cheque fields hidden, is set by hand.
    followMethod();
}

// Falls back to "cash" when the combo has no current item.
QString RecordPaymentDialog::method() const {
    const QString key = method_->currentData().toString();
    return key.isEmpty() ? QStringLiteral("cash") : key;
}

void RecordPaymentDialog::followMethod() {
    // Resizing after the change lets the dialog shrink or grow with the cheque fields.
    chequeFields_->setVisible(method() == QLatin1String("cheque"));
    adjustSize();
}

QDate RecordPaymentDialog::firstDate() const {
    // The seconds are taken off first and the local date is read from the result: noon on 10 March
    // in a common year gives 8 February.
    return scope_->platform().now().addSecs(-kPickerPastSeconds).toLocalTime().date();
}

QDate RecordPaymentDialog::lastDate() const {
    // Only the year counts, so the range ahead shrinks as the year goes on: two full years on 1
    // January, one year and a day on 31 December.
    return QDate(scope_->platform().now().toLocalTime().date().year() + 2, 1, 1);
}

// Keeps the stored date and the button's text in step; no date shows a dash. The picker's range is
// not checked here.
void RecordPaymentDialog::setCashingDate(std::optional<QDate> date) {
    cashingDate_ = date;
    dateButton_->setText(date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—"));
}

void RecordPaymentDialog::pickCashingDate() {
    const QDate today = scope_->platform().now().toLocalTime().date();
    // The picker opens on the date already chosen, or on today. Closing it without a date keeps
    // the earlier choice.
    continueOn(this, pickDate(this, firstDate(), lastDate(), cashingDate_.value_or(today)))
        .then([this](std::optional<QDate> picked) {
            if (picked) setCashingDate(picked);
        });
}

void RecordPaymentDialog::save() {
    // Validation must come before the amount is read, because the next line takes the optional's
    // value without a check.
    if (busy_ || !amount_->validate()) return;
    const int64_t amount = *amount_->amount();
    const bool cheque = method() == QLatin1String("cheque");
    // A cashing date counts from the start of its day: a cheque dated today is cashed now.
    std::optional<QDateTime> due;
    if (cheque && cashingDate_) due = QDateTime(*cashingDate_, QTime(0, 0), Qt::LocalTime);
    std::optional<QString> reference;
    // A number of blanks only is sent as no reference at all.
    if (cheque && !chequeNumber_->text().trimmed().isEmpty()) reference = chequeNumber_->text().trimmed();
    std::optional<QString> userId;
    // With nobody in the session, the payment is sent without a user id.
    if (const auto& user = scope_->session().value()) userId = user->id;
    // Disabling the button does not stop a submit from the amount field; this flag does, so a
    // second Enter while the store is working records nothing more.
    busy_ = true;
    save_->setEnabled(false);
    continueOn(this, scope_->shopService().recordPayment(party_.id, amount, due, method(), reference, userId))
        .then([this] {
            busy_ = false;
            // Emitted before accept(), because accept() fires finished, whose handler reads
            // whether a payment was recorded.
            emit recorded();
            accept();
        })
        .onFailed([this] {
            // Both locks are released so the user can try again; the fields are left as typed.
            busy_ = false;
            save_->setEnabled(true);
            failureToast(this, std::current_exception(), "record payment");
        });
}

QFuture<bool> recordPaymentDialog(QWidget* context, AppScope* scope, const db::Party& party,
                                  std::optional<int64_t> suggestedAmount) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> out = promise->future();
    // Completes the caller's future. It is called on a refusal, on a failure of the gate, or when
    // the dialog finishes.
    auto finish = [promise](bool recorded) {
        promise->addResult(recorded);
        promise->finish();
    };
    QPointer<QWidget> view(context);
    continueOn(context, requirePermission(context, scope, Permission::recordPayments))
        .then([view, scope, party, suggestedAmount, finish](bool allowed) {
            // The view may have gone while the permission was being asked, so it is checked before
            // its window is used as the parent.
            if (!allowed || !view) return finish(false);
            auto* dialog = new RecordPaymentDialog(scope, party, suggestedAmount, view->window());
            // Shared by the two handlers below: one sets it when the payment is stored, the other
            // reads it at the end.
            auto recorded = std::make_shared<bool>(false);
            QObject::connect(dialog, &RecordPaymentDialog::recorded, view, [view, recorded] {
                *recorded = true;
                if (view) toast(view, currentL()(texts::partyPaymentRecorded));
            });
            // Fires for both accepting and cancelling, so the flag, not the result code, tells
            // whether a payment was stored.
            QObject::connect(dialog, &QDialog::finished, dialog, [recorded, finish](int) { finish(*recorded); });
            dialog->open();
        })
        .onFailed([finish, view] {
            if (view) failureToast(view, std::current_exception(), "payment gate");
            finish(false);
        });
    return out;
}

}  // namespace vantrel
