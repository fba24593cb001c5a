/*
 * Asks one of several candidates for a PIN, checks it through the user service's sign-in, and
 * answers through two futures. The constructor starts both promises and wires Confirm and the
 * Enter key to check(). A correct PIN stores approvedId_ and calls accept(), which leads to
 * done(), where the promises are finished; the destructor finishes them if done() never ran. A
 * refusal keeps the dialog open, with errorText_ holding a function rather than finished text, so
 * the message can follow a language change.
 */
#include "app/users/approval_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/pin_field.h"
#include "app/users/sign_in_messages.h"
#include "app/widgets/click_write.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "core/storage/storage_fault.h"
#include "l10n/storage_fault_texts.h"
#include "l10n/user_texts.h"

namespace vantrel {

ApprovalDialog::ApprovalDialog(AppScope* scope, Permission permission, std::vector<db::User> candidates,
                               QWidget* parent)
    : QDialog(parent),
      scope_(scope),
      permission_(permission),
      candidates_(std::move(candidates)),
      promise_(std::make_shared<QPromise<bool>>()),
      approver_promise_(std::make_shared<QPromise<std::optional<QString>>>()) {
    promise_->start();
    approver_promise_->start();
    setObjectName(QStringLiteral("approvalDialog"));
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::approvalTitle)); });
    setWindowIcon(materialIcon(QStringLiteral("admin_panel_settings")));
    auto* column = new QVBoxLayout(this);
    column->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), texts::approvalTitle));
    auto* right = plainLabel(QString(), this);
    followLanguage(right, [this, right] { right->setText(permissionLabel(currentL().code(), permission_)); });
    QFont bold = right->font();
    bold.setBold(true);
    right->setFont(bold);
    right->setObjectName(QStringLiteral("approvalRight"));
    column->addWidget(right);

    column->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::approvedBy));
    approver_ = new QComboBox(this);
    approver_->setObjectName(QStringLiteral("approvalApprover"));
    // Items go in the order of candidates_, because check() uses the combo box index to pick from
    // that vector.
    for (const db::User& u : candidates_) approver_->addItem(u.name, u.id);
    column->addWidget(approver_);

    // No filter: an owner's password may be typed here too.
    pin_ = makePinField(true, this);
    pin_->setObjectName(QStringLiteral("approvalPin"));
    followLanguage(pin_, [p = pin_] { p->setPlaceholderText(currentL()(texts::enterPin)); });
    column->addWidget(pin_);
    error_ = plainLabel(QString(), TextStyle::Error, this);
    error_->setObjectName(QStringLiteral("approvalError"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    followLanguage(error_, [this] {
        // Until the first refusal errorText_ is empty, and calling an empty std::function throws.
        if (errorText_) error_->setText(errorText_(currentL()));
    });

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = bindText(buttons->addButton(QString(), QDialogButtonBox::RejectRole), texts::cancel);
    cancel->setObjectName(QStringLiteral("approvalCancel"));
    confirm_ = bindText(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), texts::confirm);
    confirm_->setObjectName(QStringLiteral("approvalConfirm"));
    setButtonVariant(confirm_, ButtonVariant::Filled);
    column->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &ApprovalDialog::check);
    connect(pin_, &QLineEdit::returnPressed, this, &ApprovalDialog::check);
    setFixedWidth(360);
    pin_->setFocus();
}

// A QPromise destroyed unfinished cancels its future, and then() continuations on it would be
// skipped. A dialog deleted without being closed therefore answers false and no approver.
ApprovalDialog::~ApprovalDialog() {
    if (!promise_->future().isFinished()) {
        promise_->addResult(false);
        promise_->finish();
    }
    if (!approver_promise_->future().isFinished()) {
        approver_promise_->addResult(std::nullopt);
        approver_promise_->finish();
    }
}

// accept() and reject() both end here. The isFinished() tests let a second call pass without
// adding another result, and both answers are given before QDialog::done() hides the dialog and
// emits its signals.
void ApprovalDialog::done(int r) {
    const bool accepted = r == QDialog::Accepted;
    if (!promise_->future().isFinished()) {
        promise_->addResult(accepted);
        promise_->finish();
    }
    if (!approver_promise_->future().isFinished()) {
        approver_promise_->addResult(accepted ? approvedId_ : std::nullopt);
        approver_promise_->finish();
    }
    QDialog::done(r);
}

void ApprovalDialog::check() {
    const int index = approver_->currentIndex();
    // An empty combo box has index -1, so nothing is checked.
    if (index < 0 || index >= int(candidates_.size())) return;
    // Copied, as the reply arrives later, when another approver may be chosen in the combo box.
    const db::User approver = candidates_[std::size_t(index)];
    confirm_->setEnabled(false);
    continueOn(this, scope_->userService().signIn(approver, pin_->text()))
        .then([this, approver](const SignInResult& r) {
            confirm_->setEnabled(true);
            if (std::holds_alternative<SignedIn>(r)) {
                // The record names both people: approver.id is who approved, and the details carry
                // the permission and the session user's name, or nothing after the dot without a
                // session. Its write is started but not waited for.
                const auto& session = scope_->session().value();
                const QString details = permissionName(permission_) + QStringLiteral(" \u00B7 ") +
                                        (session ? session->name : QString());
                // A record the store cannot take is said on the window the approval was for.
                watchClickWrite(parentWidget(), scope_,
                                scope_->userService().log(db::auditActions::approval, QString(), approver.id, details),
                                {}, "recording an approval");
                // Set before accept(), because done() reads it to answer approvedBy().
                approvedId_ = approver.id;
                accept();
                return;
            }
            if (const auto* wrong = std::get_if<WrongPin>(&r)) {
                errorText_ = [left = wrong->attemptsLeft](const L& l) { return wrongPinMessage(l, left); };
                pin_->clear();
            } else {
                // std::get throws for any other alternative, so a new kind of SignInResult needs
                // its own branch before this one. Here the typed PIN stays in the field.
                errorText_ = [until = std::get<LockedOut>(r).until](const L& l) { return lockedOutMessage(l, until); };
            }
            showPinMessage(error_, errorText_(currentL()));
        })
        .onFailed([this] {
            // The store could not record the try (a full or read-only disk): said, not swallowed.
            confirm_->setEnabled(true);
            // The current exception exists only while it is being handled, so it is kept here for
            // both the message and its later rewording.
            const std::exception_ptr error = std::current_exception();
            showPinMessage(error_, signInFailedMessage(currentL(), error));
            errorText_ = [fault = storageFaultOf(error)](const L& l) { return texts::signInNotRecorded(l, fault); };
            pin_->clear();
        });
}

}  // namespace vantrel
