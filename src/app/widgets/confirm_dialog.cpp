/*
 * Asks a yes/no question and turns the closing of its dialog into a future. confirmDialog() builds
 * the dialog, opens it and returns at once; the dialog's finished signal later fulfils the
 * promise. The buttons only accept or reject, so each way of closing that emits finished ends in
 * one place. enterKeeps() moves Enter to the button that changes nothing.
 */
#include "app/widgets/confirm_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"

namespace vantrel {

void enterKeeps(QPushButton* keep, QPushButton* drop) {
    drop->setDefault(false);
    // Without this the dialog could make the button its default again by itself, for example when
    // it takes the focus.
    drop->setAutoDefault(false);
    keep->setAutoDefault(true);
    keep->setDefault(true);
    // The focus starts there too: a focused button takes Enter whatever the default.
    keep->setFocus(Qt::OtherFocusReason);
}

QFuture<bool> confirmDialog(QWidget* context, const QString& message, EnterAnswers enter) {
    // QPromise cannot be copied; the shared pointer keeps it alive in the finished handler after
    // this function has returned.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();

    QDialog* dialog = makeDialog(context, QStringLiteral("confirmDialog"));
    // The window's title names the question's kind; without one the system shows the program's name.
    dialog->setWindowTitle(currentL()(texts::confirm));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(20);
    QLabel* text = plainLabel(message, TextStyle::BodyLarge, dialog);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = bindText(makeButton(QString(), ButtonVariant::Text, dialog), texts::cancel);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    // A button in a dialog is auto-default at first, and with the focus this one would take Enter
    // from the confirming button.
    cancel->setAutoDefault(false);
    QPushButton* confirm = bindText(makeButton(QString(), ButtonVariant::Filled, dialog), texts::confirm);
    confirm->setObjectName(QStringLiteral("confirmOk"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // Comes after the default set above, which it takes back for questions that Enter should
    // cancel.
    if (enter == EnterAnswers::cancel) enterKeeps(cancel, confirm);

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        // Everything but Accepted counts as no, which covers Escape and the window's close button.
        promise->addResult(result == QDialog::Accepted);
        promise->finish();
    });
    dialog->open();
    return answer;
}

}  // namespace vantrel
