#include "app/printing/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include <memory>

namespace vantrel {

QtFileDialogs::QtFileDialogs(std::function<QWidget*()> dialogParent) : dialogParent_(std::move(dialogParent)) {}

QFuture<bool> QtFileDialogs::saveFile(const QString& suggestedName, const QByteArray& bytes) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suffix = QFileInfo(suggestedName).suffix();
    auto* dialog = new QFileDialog(dialogParent_ ? dialogParent_() : nullptr, QString(),
                                   QDir(folder).filePath(suggestedName),
                                   suffix.isEmpty() ? QString() : QStringLiteral("*.%1").arg(suffix));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty()) dialog->setDefaultSuffix(suffix);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog, bytes](int result) {
        try {
            const QString path = dialog->selectedFiles().value(0);
            const bool save = result == QDialog::Accepted && !path.isEmpty();
            if (save) writeWholeFile(path, bytes);
            promise->addResult(save);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
