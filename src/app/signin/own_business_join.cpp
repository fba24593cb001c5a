#include "app/signin/own_business_join.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/stored_form_values.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/storage/storage_fault.h"
#include "l10n/common_texts.h"
#include "l10n/shop_join_texts.h"
#include "l10n/storage_fault_texts.h"

namespace vantrel {

namespace {

// Where this PC's own data went, said until read: the join ends the session, and the PC's other
// news (the letter it was given) may come meanwhile. The path can be selected and copied.
void sayWhereItWasKept(QWidget* window, const QString& kept) {
    QDialog* dialog = makeDialog(window, QStringLiteral("joinedDialog"));
    dialog->setMinimumWidth(420);
    QVBoxLayout* column = titledDialogLayout(dialog, texts::joinedOwnDataTitle, 12);
    QLabel* words = bindText(plainLabel(QString(), TextStyle::Body, dialog), texts::joinedOwnDataKept);
    words->setWordWrap(true);
    column->addWidget(words);
    QLabel* path = plainLabel(kept, dialog);
    path->setObjectName(QStringLiteral("joinedKeptPath"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setLayoutDirection(Qt::LeftToRight);
    path->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    column->addWidget(path);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* close = bindText(makeButton(QString(), ButtonVariant::Filled, dialog), texts::close);
    close->setObjectName(QStringLiteral("joinedClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    column->addLayout(row);
    (void)openDialog(dialog);
}

// Once the try ended: where this PC's data was kept, or why it did not join (a failed exchange is
// on the sync status line already). Said on the window, which stays when the session ends.
void joinOn(AppScope* scope, QPointer<QWidget> window, JoinTarget target) {
    target.replacesOwnData = true;
    // On the scope: the settings screen that asked goes with the session the join ends.
    auto* attempt = new JoinAttempt(scope, std::move(target), scope);
    continueOn(scope, attempt->start())
        .then([scope, window, attempt](const std::optional<QString>& failure) {
            const QString kept = attempt->keptCopy();
            attempt->deleteLater();
            if (failure) return;
            announceDataReplaced(scope);
            if (window) sayWhereItWasKept(window, kept);
        })
        .onFailed([window, attempt] {
            attempt->deleteLater();
            const std::exception_ptr error = std::current_exception();
            QString said;
            try {
                std::rethrow_exception(error);
            } catch (const FileFaultException& e) {
                qWarning().noquote() << "this PC's own data could not be kept before a join:" << e.what();
                said = texts::joinOwnCopyNotWritten(currentL(), e.fault(), e.path());
            } catch (const std::exception& e) {
                qWarning().noquote() << "the joined shop could not be put in place:" << e.what();
                said = texts::joinNotKept(currentL(), storageFaultOf(error));
            } catch (...) {
                said = texts::joinNotKept(currentL(), StorageFault::Unknown);
            }
            if (window) toast(window, said, true);
        });
}

}  // namespace

QFuture<bool> joinReplacingOwnBusiness(QWidget* context, AppScope* scope, JoinTarget target, const OwnBusiness& own) {
    QPointer<QWidget> window(context->window());
    return continueOn(context, requirePermission(context, scope, Permission::restoreBackup))
        .then([context, own](bool allowed) -> QFuture<bool> {
            if (!allowed) return QtFuture::makeReadyFuture(false);
            // Enter keeps this PC's data: a join that replaces it is chosen with a click.
            return confirmDialog(context,
                                 texts::joinReplacesOwnBusinessQuestion(currentL(), own.company, own.users, own.products,
                                                                        own.documents),
                                 EnterAnswers::cancel);
        })
        .then([scope, window, target = std::move(target)](bool yes) {
            if (yes) joinOn(scope, window, target);
            return yes;
        });
}

}  // namespace vantrel
