/*
 * Builds a new file dialog for each request, opens it without blocking and returns a future that
 * the dialog's finished signal completes. Opening a file, picking a save path and picking a folder
 * share chosenPath, which answers a cancel with empty text. saveFile has a handler of its own,
 * because it also writes the bytes and answers true, false or the exception of a failed write.
 */
#include "app/printing/qt_file_dialogs.h"

#include "core/print/file_names.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPromise>

#include <functional>
#include <memory>

namespace vantrel {

namespace {

// Opens `dialog` window-modally (deleted when closed) and resolves with the chosen path, or the
// empty text when it was cancelled or `accepts` refuses the path.
QFuture<QString> chosenPath(QFileDialog* dialog, std::function<bool(const QString&)> accepts = {}) {
    // QPromise can only be moved and must outlive this call, so the handler holds it through a
    // shared pointer until the dialog closes.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is also the connection's context: if its parent deletes it before it finishes,
    // the handler goes with it, and the promise, destroyed unfinished, cancels the future.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise, accepts](int result) {
        const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        promise->addResult(path.isEmpty() || (accepts && !accepts(path)) ? QString() : path);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

// "Images (*.png *.jpg *.PNG *.JPG)": each extension also in capitals, for file systems and
// dialogs that match names by case.
QString nameFilter(const QString& filterName, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e.toLower();
    for (const QString& e : extensions)
        if (e.toUpper() != e.toLower()) patterns << QStringLiteral("*.") + e.toUpper();
    // Extensions given in both cases would repeat: "png" and "PNG" make *.png *.png *.PNG *.PNG,
    // cut here to *.png *.PNG.
    patterns.removeDuplicates();
    return QStringLiteral("%1 (%2)").arg(filterName, patterns.join(QLatin1Char(' ')));
}

}  // namespace

QtFileDialogs::QtFileDialogs(std::function<QWidget*()> dialogParent) : dialogParent_(std::move(dialogParent)) {}

// Asked again for each dialog, so the window is the one the function names at that moment.
QWidget* QtFileDialogs::parent() const { return dialogParent_ ? dialogParent_() : nullptr; }

QFuture<QString> QtFileDialogs::openFile(const QString& caption, const QString& filterName,
                                         const QStringList& extensions) {
    auto* dialog = new QFileDialog(parent(), caption);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(filterName, extensions));
    // A typed name can get past the filter: another kind of file counts as nothing chosen.
    return chosenPath(dialog, [extensions](const QString& path) { return hasExtension(path, extensions); });
}

QFuture<bool> QtFileDialogs::saveFile(const QString& suggestedName, const QByteArray& bytes) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const QString suggested = suggestedFilePath(suggestedName);
    // The part after the last dot, without it: "report.pdf" gives "pdf", used for the filter *.pdf
    // and added to a name typed without an extension.
    const QString suffix = QFileInfo(suggested).suffix();
    auto* dialog = new QFileDialog(parent(), QString(), suggested,
                                   suffix.isEmpty() ? QString() : QStringLiteral("*.%1").arg(suffix));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty()) dialog->setDefaultSuffix(suffix);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog, bytes](int result) {
        // An exception must not leave a slot and reach Qt's event loop; caught here, it travels to
        // the caller through the future.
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

QFuture<QString> QtFileDialogs::savePath(const QString& suggestedName) {
    const QString suggested = suggestedFilePath(suggestedName);
    const QString suffix = QFileInfo(suggested).suffix();
    auto* dialog = new QFileDialog(parent(), QString(), suggested,
                                   suffix.isEmpty() ? QString() : QStringLiteral("*.%1").arg(suffix));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty()) dialog->setDefaultSuffix(suffix);
    // No check is passed, so a path with another extension is returned as chosen; nothing is
    // written here.
    return chosenPath(dialog);
}

QFuture<QString> QtFileDialogs::chooseFolder(const QString& caption) {
    auto* dialog = new QFileDialog(parent(), caption);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return chosenPath(dialog);
}

}  // namespace vantrel
