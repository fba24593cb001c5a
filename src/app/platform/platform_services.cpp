/*
 * Forwards each request to Qt or to the program's own sound, printing, dialog and full-screen
 * code. The printing service and the file dialogs are created on first request and then kept, so
 * later callers share one object.
 */
#include "app/platform/platform_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>

#include "app/printing/qt_file_dialogs.h"
#include "app/printing/qt_printing_service.h"
#include "core/window/full_screen.h"

namespace vantrel {

namespace {

// Handed over as a function, not as a widget, so no pointer to a window that may since have closed
// is stored here.
QWidget* activeWindow() { return QApplication::activeWindow(); }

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

std::shared_ptr<PrintingService> SystemPlatformServices::printing() {
    // The callback goes through this object's openUrl and captures its address, so this object
    // must outlive any use of that callback, even though the service itself is shared.
    if (!printing_)
        printing_ = std::make_shared<QtPrintingService>(activeWindow, [this](const QUrl& url) { return openUrl(url); });
    return printing_;
}

std::shared_ptr<FileDialogs> SystemPlatformServices::fileDialogs() {
    if (!fileDialogs_) fileDialogs_ = std::make_shared<QtFileDialogs>(activeWindow);
    return fileDialogs_;
}

bool SystemPlatformServices::fullScreenAvailable() const { return fullScreen().available(); }

void SystemPlatformServices::toggleFullScreen() { fullScreen().toggleFullScreen(); }

PlatformServices& systemPlatformServices() {
    // Built on the first call and kept until the program exits.
    static SystemPlatformServices services;
    return services;
}

}  // namespace vantrel
