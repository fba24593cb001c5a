/*
 * Asks for the name of a new category, stores it and returns the stored row through a future, or
 * nullopt when the dialog closes without one. Three ways lead to an answer: a finished save, an
 * empty name and any other closing of the dialog. They meet in one function that lets only the
 * first answer count. The dialog stays open while the save runs and after it fails, so the name
 * can be sent again.
 */
#include "modules/products/new_category_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/services/product_form_save.h"
#include "l10n/common_texts.h"
#include "l10n/products_texts.h"

namespace vantrel {

QFuture<std::optional<db::ProductCategory>> askNewCategory(QWidget* context, AppScope* scope) {
    const L l = currentL();
    auto promise = std::make_shared<QPromise<std::optional<db::ProductCategory>>>();
    promise->start();
    auto answer = [promise](std::optional<db::ProductCategory> c) {
        // accept() emits finished as well, so a successful save brings a second answer, nullopt,
        // which has to be ignored.
        if (promise->future().isFinished()) return;
        promise->addResult(std::move(c));
        promise->finish();
    };

    QDialog* dialog = makeDialog(context, QStringLiteral("newCategoryDialog"));
    dialog->setWindowTitle(l(texts::prodNewCategory));
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 16);
    v->addWidget(plainLabel(l(texts::prodNewCategory), TextStyle::Title, dialog));
    v->addWidget(plainLabel(l(texts::prodName), TextStyle::FieldLabel, dialog));
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("categoryName"));
    v->addWidget(field);
    auto* error = plainLabel(QString(), TextStyle::Error, dialog);
    error->setObjectName(QStringLiteral("categoryNameError"));
    error->hide();
    v->addWidget(error);
    // "Save" writes and then closes; the dialog's own accept is not wired.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, dialog);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    cancel->setAutoDefault(false);
    QPushButton* save = makeButton(l(texts::prodSave), ButtonVariant::Filled, dialog);
    save->setObjectName(QStringLiteral("dialogOk"));
    save->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(save);
    v->addLayout(row);
    dialog->setMinimumWidth(340);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Cancel, Escape and an empty name all end in reject(), and so arrive here.
    QObject::connect(dialog, &QDialog::finished, dialog, [answer](int) { answer(std::nullopt); });

    // field, error and save are children of the dialog, so a live guard vouches for them too.
    QPointer<QDialog> guard(dialog);
    auto submit = [guard, field, error, save, scope, answer] {
        // One Enter in the field can arrive twice, through returnPressed and through the default
        // button; save is disabled during a write, which stops the second from adding the category
        // again.
        if (!guard || !save->isEnabled()) return;
        const QString name = field->text().trimmed();
        // A name of spaces only is empty after trimming and closes the dialog like Cancel.
        if (name.isEmpty()) {
            guard->reject();
            return;
        }
        // A name of exactly kCategoryNameMax is accepted; the size counts UTF-16 units, so an
        // emoji can take two.
        if (name.size() > kCategoryNameMax) {
            error->setText(currentL()(texts::prodTooLong));
            error->show();
            return;
        }
        save->setEnabled(false);
        continueOn(guard, ProductFormStore(scope->db(), QString(), scope->clock()).addCategory(name))
            .then([guard, answer](const db::ProductCategory& c) {
                // Has to come before accept(), whose finished signal would otherwise answer
                // nullopt first. It needs no guard, since the promise does not belong to the
                // dialog.
                answer(c);
                if (guard) guard->accept();
            })
            .onFailed([guard, save] {
                if (!guard) return;
                // Opens the way for another try, as submit returns at once while the button is
                // disabled.
                save->setEnabled(true);
                failureToast(guard, std::current_exception());
            });
    };
    QObject::connect(save, &QPushButton::clicked, dialog, submit);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
    dialog->open();
    field->setFocus();
    return promise->future();
}

}  // namespace vantrel
