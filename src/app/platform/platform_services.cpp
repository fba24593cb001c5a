#include "app/platform/platform_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPromise>
#include <QTemporaryFile>

#include <memory>

#include "core/window/full_screen.h"

namespace vantrel {

namespace {

// Opens `dialog` window-modally and resolves with the chosen path, or the empty text.
QFuture<QString> runDialog(QFileDialog* dialog) {
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, promise](int result) {
        const QStringList files = dialog->selectedFiles();
        promise->addResult(result == QDialog::Accepted && !files.isEmpty() ? files.front() : QString());
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace

QDateTime SystemPlatformServices::now() const { return QDateTime::currentDateTimeUtc(); }

bool SystemPlatformServices::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void SystemPlatformServices::copyText(const QString& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
}

QString SystemPlatformServices::clipboardText() const {
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void SystemPlatformServices::playSound(AppSound sound, const QHash<QString, QString>& settings) {
    Sounds::play(sound, settings);
}

QFuture<QString> SystemPlatformServices::chooseOpenFile(QWidget* parent, const QString& caption,
                                                        const QString& filter) {
    auto* d = new QFileDialog(parent, caption, QString(), filter);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    return runDialog(d);
}

QFuture<QString> SystemPlatformServices::chooseSaveFile(QWidget* parent, const QString& caption,
                                                        const QString& suggestedName, const QString& filter) {
    auto* d = new QFileDialog(parent, caption, QString(), filter);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->selectFile(suggestedName);
    return runDialog(d);
}

QFuture<QString> SystemPlatformServices::chooseFolder(QWidget* parent, const QString& caption) {
    auto* d = new QFileDialog(parent, caption);
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
    return runDialog(d);
}

bool SystemPlatformServices::printPdf(const QByteArray& pdf, const QString& printerName, const QString& jobName) {
    // Direct printing belongs to the printing layer; until it is plugged in here, the PDF goes to
    // the system's viewer, from which the user prints. The printer name cannot be honoured there.
    Q_UNUSED(printerName);
    QString base = jobName.isEmpty() ? QStringLiteral("vantrel") : jobName.left(60);
    for (QChar& c : base) {
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_')) c = u'_';  // a job name never makes a path
    }
    QTemporaryFile file(QDir::temp().filePath(base + QStringLiteral("-XXXXXX.pdf")));
    file.setAutoRemove(false);
    if (!file.open() || file.write(pdf) != pdf.size()) return false;
    file.close();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.fileName()));
}

bool SystemPlatformServices::fullScreenAvailable() const { return fullScreen().available(); }

void SystemPlatformServices::toggleFullScreen() { fullScreen().toggleFullScreen(); }

PlatformServices& systemPlatformServices() {
    static SystemPlatformServices services;
    return services;
}

}  // namespace vantrel
