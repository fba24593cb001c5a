/*
 * Shows a recovery code in a dialog and finds the code to show. showPendingRecoveryCode takes the
 * waiting code out of the scope's observable and hands it to showRecoveryCode, which opens the
 * dialog at once; called without a code, that function first asks the user service for a new one.
 * The dialog deletes itself when accepted, and reject() is emptied so that other ways of closing
 * do nothing.
 */
#include "app/users/recovery_code_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/pending_recovery_code.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "l10n/user_texts.h"

namespace vantrel {

RecoveryCodeDialog::RecoveryCodeDialog(AppScope* scope, const QString& code, QWidget* parent)
    : QDialog(parent), scope_(scope), code_(code) {
    setObjectName(QStringLiteral("recoveryCodeDialog"));
    // Its words follow a change of language while it waits to be read; the code stays as it is.
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::recoveryTitle)); });
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowIcon(materialIcon(QStringLiteral("key")));
    setFixedWidth(380);
    auto* column = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(materialIcon(QStringLiteral("key")).pixmap(36, 36));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), texts::recoveryTitle));
    auto* explain = bindText(plainLabel(QString(), this), texts::recoveryExplain);
    explain->setObjectName(QStringLiteral("recoveryExplain"));
    explain->setWordWrap(true);
    column->addWidget(explain);
    // Set straight from code_ and not through bindText, so a language change leaves it alone. Left
    // to right is forced below because the dialog may be laid out right to left.
    auto* shown = plainLabel(code_, this);
    shown->setObjectName(QStringLiteral("recoveryCodeText"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setLayoutDirection(Qt::LeftToRight);
    shown->setAlignment(Qt::AlignCenter);
    QFont big = shown->font();
    big.setPointSize(26);
    big.setWeight(QFont::ExtraBold);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    shown->setFont(big);
    column->addWidget(shown);
    // The code is read and copied by hand: the dialog grows so that all of it shows.
    const QMargins margins = column->contentsMargins();
    // Replaces the fixed width set above. With margins of 11 on each side, a code 400 wide gives
    // 422, while one 300 wide gives 322 and stays at 380.
    setFixedWidth(std::max(380, shown->sizeHint().width() + margins.left() + margins.right()));

    auto* row = new QHBoxLayout;
    auto* copy = bindText(makeButton(QString(), ButtonVariant::Outlined, this), texts::copyButton);
    copy->setObjectName(QStringLiteral("recoveryCopy"));
    auto* done = bindText(makeButton(QString(), ButtonVariant::Filled, this), texts::wroteItDown);
    done->setObjectName(QStringLiteral("recoveryDone"));
    row->addWidget(copy);
    row->addStretch(1);
    row->addWidget(done);
    column->addLayout(row);
    connect(copy, &QPushButton::clicked, this, [this] { scope_->platform().copyText(code_); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

// QDialog sends Escape and close events through reject(), and ignores the close if the dialog is
// still visible afterwards. Code that must close this dialog has to call accept() or done().
void RecoveryCodeDialog::reject() {}

namespace {

void openDialog(QWidget* context, AppScope* scope, const QString& code) {
    auto* dialog = new RecoveryCodeDialog(scope, code, context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace

void showRecoveryCode(QWidget* context, AppScope* scope, std::optional<QString> code) {
    if (!context || !scope) return;
    if (code) return openDialog(context, scope, *code);
    // The window may be destroyed while the code is being made. The continuation belongs to the
    // scope, so it can still run then, and the null guard makes it open nothing.
    QPointer<QWidget> guard(context);
    continueOn(scope, scope->userService().newRecoveryCode()).then([guard, scope](const QString& made) {
        if (guard) openDialog(guard, scope, made);
    });
}

void showPendingRecoveryCode(QWidget* context, AppScope* scope) {
    // Returning before the code is read leaves it waiting for a later call.
    if (!context || !scope) return;
    const std::optional<QString> code = pendingRecoveryCode(scope).value();
    if (!code) return;
    // Cleared before the dialog opens, so another call finds nothing to show; the local copy keeps
    // the code for this one.
    pendingRecoveryCode(scope).set(std::nullopt);
    showRecoveryCode(context, scope, code);
}

}  // namespace vantrel
