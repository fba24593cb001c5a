/*
 * Lets the signed-in user replace his own PIN or password in a modal dialog. The entry function
 * takes the user from the session and asks the user service for his sign-in mode before it builds
 * the dialog, because the answer decides how the field for the new code is made. Saving checks
 * both lengths, reads the user's row again and hands it to the user service with the typed codes.
 * These steps are asynchronous, so the dialog stays open until the change has succeeded, and a
 * refused code leaves it open with a toast.
 */
#include "modules/settings/users/change_pin_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/pin_field.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/user_service.h"
#include "l10n/user_texts.h"

namespace vantrel {

// `user` is a snapshot taken when the dialog opens; save() relies on nothing in it but the id.
ChangePinDialog::ChangePinDialog(AppScope* scope, db::User user, bool usesPassword, QWidget* parent)
    : QDialog(parent), scope_(scope), user_(std::move(user)), password_(usesPassword) {
    setObjectName(QStringLiteral("changePinDialog"));
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::changeMyPin)); });
    setFixedWidth(360);
    auto* column = new QVBoxLayout(this);
    column->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), texts::changeMyPin));
    column->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::currentPin));
    current_ = makePinField(true, this);  // a password may be typed here too
    current_->setObjectName(QStringLiteral("currentPin"));
    column->addWidget(current_);
    currentError_ = plainLabel(QString(), TextStyle::Error, this);
    currentError_->setObjectName(QStringLiteral("currentPinError"));
    currentError_->hide();
    column->addWidget(currentError_);
    column->addWidget(bindText(plainLabel(QString(), TextStyle::FieldLabel, this), texts::newPin));
    next_ = makePinField(password_, this);
    next_->setObjectName(QStringLiteral("newPin"));
    column->addWidget(next_);
    nextError_ = plainLabel(QString(), TextStyle::Error, this);
    nextError_->setObjectName(QStringLiteral("newPinError"));
    nextError_->hide();
    column->addWidget(nextError_);
    // "Cancel", then "Save", in the reading order; saving closes the dialog only once it is done.
    QPushButton* ok = addDialogButtons(this, column, texts::saveButton);
    ok->setObjectName(QStringLiteral("changePinSave"));
    // A click must not reach accept(): the dialog would close before the write has answered, and a
    // refused code would leave no form to correct.
    disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &ChangePinDialog::save);
    current_->setFocus();
}

void ChangePinDialog::save() {
    bool ok = true;
    // Both fields are checked before returning, so two short entries are reported together. The
    // text is measured untrimmed, and exactly kMinPinLength characters pass.
    for (auto [field, error] : {std::pair{current_, currentError_}, std::pair{next_, nextError_}}) {
        const bool shortText = field->text().size() < kMinPinLength;
        // Worded again should the language change while it shows.
        showLiveText(error, shortText ? &texts::pinTooShort : nullptr);
        ok = ok && !shortText;
    }
    if (!ok) return;
    // Copied before the first asynchronous step, so the codes sent are the ones that passed the
    // length check, even if the fields are edited during the wait.
    AppScope* scope = scope_;
    const QString current = current_->text();
    const QString next = next_->text();
    const bool password = password_;
    // The success toast belongs on the parent, since this dialog is closed by then. The parent may
    // be destroyed in the meantime, hence the guarded pointer.
    QPointer<QWidget> where = parentWidget();
    // The stored row, read again: the dialog may have been open for a while.
    continueOn(this, scope_->db().table<db::UsersTable>().byId(user_.id))
        .then([this, scope, current, next, password, where](const std::optional<db::User>& fresh) {
            // With no row left for this id nothing is written, and the dialog stays as it is.
            if (!fresh) return;
            continueOn(this, scope->userService().changeOwnPin(*fresh, current, next, password))
                .then([this, where] {
                    const L l = currentL();
                    accept();
                    if (where) toast(where, l(texts::pinChanged));
                })
                .onFailed([this](const UserException&) { toast(this, currentL()(texts::codeNotValid), true); });
        });
}

void changeMyPin(QWidget* context, AppScope* scope) {
    if (!context || !scope) return;
    const std::optional<db::User> user = scope->session().value();
    if (!user) return;
    // The continuation is tied to `scope`, not to the widget, so the widget may be gone when the
    // mode arrives and has to be tested first.
    QPointer<QWidget> guard(context);
    continueOn(scope, scope->userService().usesPassword(user->id)).then([guard, scope, user = *user](bool password) {
        if (!guard) return;
        auto* dialog = new ChangePinDialog(scope, user, password, guard);
        // open() returns at once and no pointer is kept, so the dialog has to free itself on
        // closing.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

}  // namespace vantrel
