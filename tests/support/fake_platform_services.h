#pragma once
// Platform services that record what a screen asked for and answer with what the test set: the
// clock, URLs, clipboard, sounds, full screen, and the fake printer and file dialogs they hand out.

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/platform/platform_services.h"

namespace vantrel::test {

struct RecordedPrint {
    enum class Way { direct, dialog, share };
    Way way;
    QString printer;   // direct: the printer's id; dialog, share: empty
    QString jobName;   // share: the file name
    QByteArray pdf;    // what the caller gave for the page format (also for a refused attempt)
    PrintColor color = PrintColor::color;
    bool taken = true; // direct: false when the printer refused the job
};

// Prints nothing and records what it was asked: every direct attempt (and whether it was taken),
// every dialog and every share, with the job name and the PDF bytes.
class FakePrintingService : public PrintingService {
public:
    std::vector<PrinterInfo> installed;  // printers() answers these; direct printing takes only them
    bool dialogCancels = false;          // the dialog is closed without printing (no bytes asked)
    bool failDialog = false;             // the dialog itself fails
    bool failListing = false;            // printers() fails (no printing system)
    QString shareUnopened;               // share() writes here, then finds nothing to open it
    std::vector<RecordedPrint> asked;

    // What reached paper or the share sheet (refused attempts and cancelled dialogs left out).
    std::vector<RecordedPrint> printed() const {
        std::vector<RecordedPrint> out;
        for (const RecordedPrint& r : asked)
            if (r.taken) out.push_back(r);
        return out;
    }

    QFuture<std::vector<PrinterInfo>> printers() override {
        if (failListing)
            return QtFuture::makeExceptionalFuture<std::vector<PrinterInfo>>(
                std::make_exception_ptr(std::runtime_error("no printing system")));
        return QtFuture::makeReadyFuture(installed);
    }

    QFuture<bool> printDirect(const PrinterInfo& printer, const QString& jobName, PdfForLayout pdf,
                              PrintColor color) override {
        bool known = false;
        for (const PrinterInfo& p : installed) known = known || p.id == printer.id;
        asked.push_back({RecordedPrint::Way::direct, printer.id, jobName, pdf(a4Layout()), color, known});
        return QtFuture::makeReadyFuture(known);
    }

    QFuture<void> printWithDialog(const QString& jobName, PdfForLayout pdf, PrintColor color) override {
        if (failDialog) throw std::runtime_error("the print dialog failed");
        asked.push_back({RecordedPrint::Way::dialog, QString(), jobName, dialogCancels ? QByteArray() : pdf(a4Layout()),
                         color, !dialogCancels});
        return QtFuture::makeReadyFuture();
    }

    QFuture<void> share(const QByteArray& pdf, const QString& fileName) override {
        asked.push_back({RecordedPrint::Way::share, QString(), fileName, pdf});
        if (!shareUnopened.isEmpty())
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(SharedFileNotOpened(shareUnopened)));
        return QtFuture::makeReadyFuture();
    }

private:
    static QPageLayout a4Layout() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()); }
};

// File dialogs that the test answers. Each records what it was asked; the open dialog gives its
// answer only when it has one of the asked extensions (as the program's dialog does), the save
// dialog writes the bytes to its answer whole or not at all.
class FakeFileDialogs : public FileDialogs {
public:
    struct OpenAsked {
        QString caption, filterName;
        QStringList extensions;
    };

    QString openAnswer, folderAnswer;  // the path "chosen"; empty: the user cancels
    std::optional<QString> answer;     // the file saved to; none: the user cancels
    std::vector<OpenAsked> opened;
    QStringList suggested;  // the save dialog's suggested names
    QStringList folders;    // the folder dialog's captions

    QFuture<QString> openFile(const QString& caption, const QString& filterName,
                              const QStringList& extensions) override {
        opened.push_back({caption, filterName, extensions});
        return QtFuture::makeReadyFuture(hasExtension(openAnswer, extensions) ? openAnswer : QString());
    }

    QFuture<bool> saveFile(const QString& suggestedName, const QByteArray& bytes) override {
        suggested << suggestedName;
        if (!answer) return QtFuture::makeReadyFuture(false);
        // A failed write fails the future, as the program's dialog does.
        try {
            writeWholeFile(*answer, bytes);
        } catch (...) {
            return QtFuture::makeExceptionalFuture<bool>(std::current_exception());
        }
        return QtFuture::makeReadyFuture(true);
    }

    QFuture<QString> savePath(const QString& suggestedName) override {
        suggested << suggestedName;
        return QtFuture::makeReadyFuture(answer.value_or(QString()));
    }

    QFuture<QString> chooseFolder(const QString& caption) override {
        folders << caption;
        return QtFuture::makeReadyFuture(folderAnswer);
    }
};

class FakePlatformServices : public PlatformServices {
public:
    QDateTime clock = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    bool fullScreenOn = false;
    bool fullScreenAllowed = true;
    std::shared_ptr<FakePrintingService> printer = std::make_shared<FakePrintingService>();
    std::shared_ptr<FakeFileDialogs> files = std::make_shared<FakeFileDialogs>();

    std::vector<QUrl> openedUrls;  // every address asked, taken or not
    bool refuseUrls = false;       // no handler takes what openUrl is given
    QString clipboard;
    std::vector<std::pair<AppSound, QHash<QString, QString>>> sounds;
    int fullScreenToggles = 0;

    void advance(qint64 seconds) { clock = clock.addSecs(seconds); }

    QDateTime now() const override { return clock; }
    bool openUrl(const QUrl& url) override {
        openedUrls.push_back(url);
        return !refuseUrls;
    }
    void copyText(const QString& text) override { clipboard = text; }
    QString clipboardText() const override { return clipboard; }
    void playSound(AppSound sound, const QHash<QString, QString>& settings) override {
        sounds.emplace_back(sound, settings);
    }
    std::shared_ptr<PrintingService> printing() override { return printer; }
    std::shared_ptr<FileDialogs> fileDialogs() override { return files; }
    bool fullScreenAvailable() const override { return fullScreenAllowed; }
    void toggleFullScreen() override {
        ++fullScreenToggles;
        fullScreenOn = !fullScreenOn;
    }
};

}  // namespace vantrel::test
