/*
 * Runs the dialogs for adding, opening, renaming and deleting a store and hands the agreed answer
 * to the StoreHost. Adding and renaming share _askName(), opening asks for a yes, and deleting
 * asks for the store's label and the PIN of the open store's owner. The answers come as futures,
 * so a flow returns before the user has decided and the host is called later, in a continuation.
 * What the host throws there is caught and shown as a toast.
 */
#include "app/stores/store_flows.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/ui_language.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/services/user_service.h"
#include "core/stores/store_host.h"
#include "l10n/data_settings_texts.h"

namespace vantrel {

// A blank name gives the general label for the main store. The delete dialog lists this label and
// asks for it to be typed, so both have to come from here.
QString storeLabel(const L& l, const StoreEntry& entry) {
    return entry.name.trimmed().isEmpty() ? l(texts::storeMain) : entry.name;
}

bool storesShown(const StoreHost* host) { return host && host->registry().file.has_value(); }

// Resolves with the trimmed name, or with nothing when the dialog is cancelled or the name is
// blank: " Nord " gives "Nord", and two blanks give nothing. Callers therefore need no check for
// an empty name.
QFuture<std::optional<QString>> _askName(QWidget* context, const QString& title, const QString& initial) {
    const L l = currentL();
    QDialog* dialog = makeDialog(context, QStringLiteral("storeNameDialog"));
    dialog->setWindowTitle(title);
    dialog->setFixedWidth(360);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(plainLabel(title, TextStyle::Title, dialog));
    column->addWidget(plainLabel(l(texts::storeName), TextStyle::FieldLabel, dialog));
    auto* field = new QLineEdit(initial, dialog);
    field->setObjectName(QStringLiteral("storeName"));
    column->addWidget(field);
    addDialogButtons(dialog, column, texts::storeSave);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // Shared, because the handlers that use it and the promise run after this function has
    // returned. The text is filled on accepted, which QDialog emits before finished, where it is
    // read.
    auto typed = std::make_shared<QString>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [field, typed] { *typed = field->text().trimmed(); });
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    // finished comes for a cancel as well as for an accept, so the waiting flow gets its answer
    // either way.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, typed](int result) {
        promise->addResult(result == QDialog::Accepted && !typed->isEmpty() ? std::optional(*typed) : std::nullopt);
        promise->finish();
    });
    dialog->open();
    field->setFocus();
    return promise->future();
}

void addStoreFlow(QWidget* context, AppScope* scope, StoreHost* host) {
    if (!host) return;
    // Without a scope there is no company name to read, so a fixed one stands in.
    const QString company = scope ? scope->companyName().value() : QStringLiteral("Vantrel");
    continueOn(context, _askName(context, currentL()(texts::storeAdd))).then([context, host, company](const std::optional<QString>& name) {
        if (!name) return;
        try {
            // The store in use gets the business's name first, so that the list tells them apart.
            const StoreEntry current = host->current();
            // The rename uses the id read before the switch and has to come first, as
            // addAndSwitch() changes which store is current. If it throws, no store is added.
            if (current.name.trimmed().isEmpty()) host->rename(current.id, company);
            host->addAndSwitch(*name);  // the scope and this view are rebuilt on the new store
        } catch (...) {
            failureToast(context, std::current_exception(), "add store");
        }
    });
}

void openStore(QWidget* context, StoreHost* host, const StoreEntry& entry) {
    // Choosing the store already open does nothing, without a question.
    if (!host || entry.id == host->registry().current) return;
    // Copied, because `entry` is the caller's reference and may no longer be valid when the answer
    // comes.
    const QString id = entry.id;
    continueOn(context, confirmDialog(context, texts::storeOpenQuestion(currentL(), storeLabel(currentL(), entry))))
        .then([context, host, id](bool yes) {
            if (!yes) return;
            try {
                host->switchTo(id);
            } catch (...) {
                failureToast(context, std::current_exception(), "open store");
            }
        });
}

void renameStoreFlow(QWidget* context, StoreHost* host, const StoreEntry& entry) {
    if (!host) return;
    const QString id = entry.id;
    // Starts from the stored name, not from storeLabel(): a store without a name opens with an
    // empty field, so the general label is not saved as its name by mistake.
    continueOn(context, _askName(context, currentL()(texts::storeRename), entry.name))
        .then([context, host, id](const std::optional<QString>& name) {
            if (!name) return;
            try {
                host->rename(id, *name);
            } catch (...) {
                failureToast(context, std::current_exception(), "rename store");
            }
        });
}

// The open store cannot be chosen: the candidates are the others, and with none a toast says to
// open another store first. The deletion itself comes last, after the typed label and then the PIN
// have been accepted.
void deleteStoreFlow(QWidget* context, AppScope* scope, StoreHost* host, const std::optional<StoreEntry>& preselected) {
    if (!host || !scope) return;
    const L l = currentL();
    std::vector<StoreEntry> candidates;
    for (const StoreEntry& e : host->registry().stores)
        if (e.id != host->registry().current) candidates.push_back(e);
    if (candidates.empty()) {
        toast(context, l(texts::storeOpenOtherFirst), true);
        return;
    }
    const QColor danger = currentTheme().colors.danger;
    QDialog* dialog = makeDialog(context, QStringLiteral("deleteStoreDialog"));
    dialog->setWindowTitle(l(texts::storeDelete));
    dialog->setFixedWidth(420);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(plainLabel(l(texts::storeDelete), TextStyle::Title, dialog));
    auto* warning = plainLabel(l(texts::storeEraseWarning), dialog);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(danger.name()));
    column->addWidget(warning);
    column->addWidget(plainLabel(l(texts::storeList), TextStyle::FieldLabel, dialog));
    auto* choice = new QComboBox(dialog);
    choice->setObjectName(QStringLiteral("deleteStoreChoice"));
    for (const StoreEntry& e : candidates) choice->addItem(storeLabel(l, e), e.id);
    if (preselected) {
        // A preselected store that is not a candidate, such as the open one, gives -1, and the
        // first entry stays chosen.
        const int at = choice->findData(preselected->id);
        if (at >= 0) choice->setCurrentIndex(at);
    }
    column->addWidget(choice);
    auto* typeLabel = plainLabel(QString(), TextStyle::FieldLabel, dialog);
    typeLabel->setObjectName(QStringLiteral("deleteStoreTypeLabel"));
    column->addWidget(typeLabel);
    auto* typed = new QLineEdit(dialog);
    typed->setObjectName(QStringLiteral("deleteStoreName"));
    column->addWidget(typed);
    column->addWidget(plainLabel(l(texts::storeOwnerPin), TextStyle::FieldLabel, dialog));
    auto* pin = new QLineEdit(dialog);
    pin->setObjectName(QStringLiteral("deleteStorePin"));
    pin->setEchoMode(QLineEdit::Password);
    pin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData);
    column->addWidget(pin);
    auto* error = plainLabel(QString(), TextStyle::Error, dialog);
    error->setObjectName(QStringLiteral("deleteStoreError"));
    error->setWordWrap(true);
    column->addWidget(error);
    QPushButton* ok = addDialogButtons(dialog, column, texts::storeDelete);
    ok->setObjectName(QStringLiteral("deleteStoreOk"));
    setButtonVariant(ok, ButtonVariant::Danger);
    // Drops every connection from the click to the dialog, so a click no longer closes it. The
    // handler below also has the dialog as its context and would go too if it were connected
    // before this line.
    QObject::disconnect(ok, &QPushButton::clicked, dialog, nullptr);

    // Holds copies of the candidates and the language, since it is called from handlers long after
    // this function has returned. An unknown id gives an empty string.
    auto labelOf = [candidates, l](const QString& id) {
        for (const StoreEntry& e : candidates)
            if (e.id == id) return storeLabel(l, e);
        return QString();
    };
    auto showChoice = [choice, typeLabel, labelOf, l] {
        typeLabel->setText(texts::storeTypeToConfirm(l, labelOf(choice->currentData().toString())));
    };
    QObject::connect(choice, &QComboBox::currentIndexChanged, dialog, showChoice);
    // The signal was connected after the first choice was made, so the label is filled once by
    // hand.
    showChoice();

    // Shared by the steps below, which go on using the service after the click handler has
    // returned.
    auto users = std::make_shared<UserService>(scope->userService());
    QPointer<QWidget> guard(context);
    QObject::connect(ok, &QPushButton::clicked, dialog, [=] {
        const QString id = choice->currentData().toString();
        // The label exactly, case kept; blanks around it do not count.
        if (typed->text().trimmed() != labelOf(id)) {
            error->setText(l(texts::storeNameMismatch));
            return;
        }
        const QString typedPin = pin->text();
        // Emptied after the copy, so each further try needs the PIN typed again. The button stays
        // off until the answer comes, so a double click does not count as two tries.
        pin->clear();
        ok->setEnabled(false);
        // A real sign-in of the open store's owner: a wrong PIN counts toward the lockout, and the
        // signed-in user stays who he was.
        continueOn(dialog, users->owner())
            .then([users, typedPin](const std::optional<db::User>& owner) -> QFuture<SignInResult> {
                // A store without an owner is treated like a wrong PIN, so nothing is deleted.
                if (!owner) return QtFuture::makeReadyFuture(SignInResult(WrongPin{}));
                return users->signIn(*owner, typedPin);
            })
            .then([=](const SignInResult& result) {
                // A lockout ends here as well as a wrong PIN: the dialog stays open and the store
                // is kept.
                if (!std::holds_alternative<SignedIn>(result)) {
                    ok->setEnabled(true);
                    error->setText(l(texts::storeWrongPin));
                    return;
                }
                // The dialog closes before the deletion, so a failure is told on the view that
                // opened it, held by a guard in case that view has gone.
                dialog->accept();
                try {
                    host->deleteStore(id);
                } catch (...) {
                    failureToast(guard, std::current_exception(), "delete store");
                }
            })
            .onFailed([=] {
                // Reached when the owner's lookup or the sign-in fails, not for deleteStore(),
                // whose errors are caught above. The dialog is still open, so the toast goes on it
                // and the user can try again.
                ok->setEnabled(true);
                failureToast(dialog, std::current_exception(), "delete store");
            });
    });
    (void)openDialog(dialog);
}

}  // namespace vantrel
