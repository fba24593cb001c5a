/*
 * Makes a dialog that deletes itself on close, and opens one so that its result comes back through
 * a future, without blocking the caller.
 */
#include "modules/pos/till/till_dialog.h"

#include <QWidget>

namespace vantrel {

QDialog* makeTillDialog(QWidget* context, const QString& objectName) {
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

QFuture<int> openTillDialog(QDialog* dialog) {
    // Shared with the lambda, so the promise outlives this call until the dialog finishes.
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
        promise->addResult(result);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
