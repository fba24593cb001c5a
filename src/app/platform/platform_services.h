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

#include "core/sound/sounds.h"

class QWidget;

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

    // Non-blocking file dialogs: the chosen path, or the empty text when cancelled.
    virtual QFuture<QString> chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QFuture<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                                            const QString& filter) = 0;
    virtual QFuture<QString> chooseFolder(QWidget* parent, const QString& caption) = 0;

    // Prints a PDF on the named printer (empty: the default one); false when it could not.
    virtual bool printPdf(const QByteArray& pdf, const QString& printerName, const QString& jobName) = 0;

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
    QFuture<QString> chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) override;
    QFuture<QString> chooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                                    const QString& filter) override;
    QFuture<QString> chooseFolder(QWidget* parent, const QString& caption) override;
    bool printPdf(const QByteArray& pdf, const QString& printerName, const QString& jobName) override;
    bool fullScreenAvailable() const override;
    void toggleFullScreen() override;
};

// The program's own, for the whole run.
PlatformServices& systemPlatformServices();

}  // namespace vantrel
