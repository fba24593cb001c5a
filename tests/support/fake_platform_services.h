#pragma once
// Platform services that record what a screen asked for and answer with what the test set.

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

#include "app/platform/platform_services.h"

namespace vantrel::test {

class FakePlatformServices : public PlatformServices {
public:
    QDateTime clock = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    QString openFileAnswer, saveFileAnswer, folderAnswer;  // empty: the user cancels
    bool printSucceeds = true;
    bool fullScreenOn = false;
    bool fullScreenAllowed = true;

    std::vector<QUrl> openedUrls;
    QString clipboard;
    std::vector<std::pair<AppSound, QHash<QString, QString>>> sounds;
    QStringList dialogs;  // "open:<caption>", "save:<caption>", "folder:<caption>"
    std::vector<std::pair<QByteArray, QString>> printed;  // pdf, printer
    int fullScreenToggles = 0;

    void advance(qint64 seconds) { clock = clock.addSecs(seconds); }

    QDateTime now() const override { return clock; }
    bool openUrl(const QUrl& url) override {
        openedUrls.push_back(url);
        return true;
    }
    void copyText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    void playSound(AppSound sound, const QHash<QString, QString>& settings) override {
        sounds.emplace_back(sound, settings);
    }
    QFuture<QString> chooseOpenFile(QWidget*, const QString& caption, const QString&) override {
        dialogs << QStringLiteral("open:") + caption;
        return QtFuture::makeReadyFuture(openFileAnswer);
    }
    QFuture<QString> chooseSaveFile(QWidget*, const QString& caption, const QString&, const QString&) override {
        dialogs << QStringLiteral("save:") + caption;
        return QtFuture::makeReadyFuture(saveFileAnswer);
    }
    QFuture<QString> chooseFolder(QWidget*, const QString& caption) override {
        dialogs << QStringLiteral("folder:") + caption;
        return QtFuture::makeReadyFuture(folderAnswer);
    }
    bool printPdf(const QByteArray& pdf, const QString& printer, const QString&) override {
        printed.emplace_back(pdf, printer);
        return printSucceeds;
    }
    bool fullScreenAvailable() const override { return fullScreenAllowed; }
    void toggleFullScreen() override {
        ++fullScreenToggles;
        fullScreenOn = !fullScreenOn;
    }
};

}  // namespace vantrel::test
