#pragma once
// Everything a screen needs from outside the process, behind one object that the shared state
// holds, so that screen tests put a recording fake in its place (tests/support/). The program's
// own is SystemPlatformServices.

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QUrl>

#include <memory>

#include "core/print/file_dialogs.h"
#include "core/print/printing_service.h"
#include "core/sound/sounds.h"

namespace vantrel {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // The current instant (UTC); every screen reads the time here.
    virtual QDateTime now() const = 0;

    // The system's handler for a web address or file; false when none took it.
    virtual bool openUrl(const QUrl& url) = 0;

    virtual void copyText(const QString& text) = 0;
    virtual QString clipboardText() const = 0;

    // A short sound under the store's sound settings; never fails.
    virtual void playSound(AppSound sound, const QHash<QString, QString>& settings) = 0;

    // The printers, direct printing, the print dialog and sharing a PDF; the same object for the
    // whole run.
    virtual std::shared_ptr<PrintingService> printing() = 0;

    // The open, save and folder dialogs, without blocking; the same object for the whole run.
    virtual std::shared_ptr<FileDialogs> fileDialogs() = 0;

    // The main window's full screen.
    virtual bool fullScreenAvailable() const = 0;
    virtual void toggleFullScreen() = 0;
};

class SystemPlatformServices : public PlatformServices {
public:
    QDateTime now() const override;
    bool openUrl(const QUrl& url) override;
    void copyText(const QString& text) override;
    QString clipboardText() const override;
    void playSound(AppSound sound, const QHash<QString, QString>& settings) override;
    // Dialogs belong to the active window.
    std::shared_ptr<PrintingService> printing() override;
    std::shared_ptr<FileDialogs> fileDialogs() override;
    bool fullScreenAvailable() const override;
    void toggleFullScreen() override;

private:
    std::shared_ptr<PrintingService> printing_;
    std::shared_ptr<FileDialogs> fileDialogs_;
};

// The program's own, for the whole run.
PlatformServices& systemPlatformServices();

}  // namespace vantrel
