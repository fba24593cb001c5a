/*
 * Trades a recovery code for a new PIN. The constructor lays out the code box, the PIN field and a
 * hidden error line, then routes the confirm button to confirm() in place of accept(). confirm()
 * checks only the length of the PIN, leaves the code to the user service's recover(), and closes
 * the dialog once that resolves true.
 */
#include "app/signin/recover_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/pin_field.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/services/user_service.h"
#include "l10n/user_texts.h"

namespace vantrel {

RecoverDialog::RecoverDialog(AppScope* scope, QWidget* parent) : QDialog(parent), scope_(scope) {
    const L l = currentL();
    setObjectName(QStringLiteral("recoverDialog"));
    setWindowTitle(l(texts::forgotPin));
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->addWidget(plainLabel(l(texts::forgotPin), TextStyle::Title, this));
    auto* explain = plainLabel(l(texts::typeRecoveryCode), this);
    explain->setWordWrap(true);
    column->addWidget(explain);
    column->addWidget(plainLabel(l(texts::recoveryCodeField), TextStyle::FieldLabel, this));
    code_ = new QPlainTextEdit(this);
    code_->setObjectName(QStringLiteral("recoverCode"));
    // A QPlainTextEdit takes Tab as text; with this, Tab moves on to the PIN field and cannot end
    // up inside the code.
    code_->setTabChangesFocus(true);
    code_->setLayoutDirection(Qt::LeftToRight);
    const int line = code_->fontMetrics().lineSpacing();
    // One to three lines of text plus 16 px: a line spacing of 20 gives a box 36 to 76 px high.
    code_->setMinimumHeight(line + 16);
    code_->setMaximumHeight(3 * line + 16);
    column->addWidget(code_);
    column->addWidget(plainLabel(l(texts::newPin), TextStyle::FieldLabel, this));
    pin_ = makePinField(false, this);
    pin_->setObjectName(QStringLiteral("recoverPin"));
    column->addWidget(pin_);
    error_ = plainLabel(QString(), TextStyle::Error, this);
    error_->setObjectName(QStringLiteral("recoverError"));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    // "Cancel", then "Confirm", in the reading order; the dialog closes once the code is right.
    QPushButton* ok = addDialogButtons(this, column, texts::confirm);
    ok->setObjectName(QStringLiteral("recoverConfirm"));
    disconnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &RecoverDialog::confirm);
    code_->setFocus();
}

void RecoverDialog::confirm() {
    const L l = currentL();
    // A short PIN stops here, so the code is not tried with it.
    if (pin_->text().size() < kMinPinLength) {
        error_->setText(l(texts::pinTooShort));
        error_->show();
        return;
    }
    continueOn(this, scope_->userService().recover(code_->toPlainText(), pin_->text())).then([this](bool done) {
        const L l = currentL();
        if (done) {
            // Taken before accept(), because the toast is shown after the dialog has closed; if
            // the parent is gone by then, the QPointer is null and the toast is skipped.
            QPointer<QWidget> where = parentWidget();
            accept();
            if (where) toast(where, l(texts::pinChanged));
            return;
        }
        error_->setText(l(texts::codeNotValid));
        error_->show();
    });
}

}  // namespace vantrel
