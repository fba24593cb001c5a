#include "app/signin/pin_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/pin_field.h"
#include "app/users/sign_in_messages.h"
#include "app/widgets/labels.h"
#include "app/widgets/reading_side.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "app/widgets/scaled_font.h"
#include "l10n/user_texts.h"

namespace vantrel {

PinDialog::PinDialog(AppScope* scope, db::User user, bool password, QWidget* parent)
    : QDialog(parent), scope_(scope), user_(std::move(user)) {
    const L l = currentL();
    setObjectName(QStringLiteral("pinDialog"));
    setWindowTitle(user_.name);
    auto* column = new QVBoxLayout(this);
    // The dialog is laid out in the view's language, whatever script the name is written in: the
    // name stands at the start side and the buttons keep the order of every other dialog.
    QLabel* name = plainLabel(user_.name, TextStyle::Title, this);
    name->setObjectName(QStringLiteral("pinUserName"));
    alignToReadingSide(name);
    column->addWidget(name);
    pin_ = makePinField(password, this);
    pin_->setObjectName(QStringLiteral("pinField"));
    pin_->setPlaceholderText(l(texts::enterPin));
    pin_->setFont(scaledFont(pin_->font(), password ? 1.1 : 1.8));
    if (!password) spaceHiddenCharacters(pin_, 6);
    column->addWidget(pin_);
    error_ = plainLabel(QString(), TextStyle::Error, this);
    error_->setObjectName(QStringLiteral("pinError"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    confirm_ = addDialogButtons(this, column, texts::confirm);
    confirm_->setObjectName(QStringLiteral("pinConfirm"));
    // Confirming tries the PIN; the dialog closes only once it is right. Return in the field tries
    // it once: the button is not the dialog's default as well.
    disconnect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    confirm_->setDefault(false);
    confirm_->setAutoDefault(false);
    connect(confirm_, &QPushButton::clicked, this, &PinDialog::tryPin);
    connect(pin_, &QLineEdit::returnPressed, this, &PinDialog::tryPin);
    setMinimumWidth(320);
    pin_->setFocus();
}

void PinDialog::tryPin() {
    confirm_->setEnabled(false);
    continueOn(this, scope_->userService().signIn(user_, pin_->text()))
        .then([this](const SignInResult& r) {
            confirm_->setEnabled(true);
            const L l = currentL();
            if (const auto* in = std::get_if<SignedIn>(&r)) {
                const db::User user = in->user;
                AppScope* scope = scope_;
                accept();
                scope->signIn(user);  // the router leaves the sign-in screen
                return;
            }
            if (const auto* wrong = std::get_if<WrongPin>(&r)) {
                showPinMessage(error_, wrongPinMessage(l, wrong->attemptsLeft));
            } else {
                showPinMessage(error_, lockedOutMessage(l, std::get<LockedOut>(r).until));
            }
            pin_->clear();
        })
        .onFailed([this] {
            // The store could not record the try (a full or read-only disk): said, not swallowed.
            confirm_->setEnabled(true);
            showPinMessage(error_, signInFailedMessage(currentL(), std::current_exception()));
            pin_->clear();
        });
}

}  // namespace vantrel
