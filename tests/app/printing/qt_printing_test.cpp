// The program's printing on Qt: PDF pages rendered onto a QPrinter, the dialogs, sharing.
#include "pdf_tools.h"
#include "print_fixture.h"

#include "app/printing/pdf_printer.h"
#include "app/printing/qt_file_dialogs.h"
#include "app/printing/qt_printing_service.h"
#include "core/assets/asset_dir.h"
#include "core/print/pdf_fonts.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>
#include "test_paths.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class QtPrintingTest : public ::testing::Test {
protected:
    void SetUp() override { setAssetDir(sourceAssetsDir()); }

    QByteArray render(const char* fixtureName) {
        return fixture::renderPrintFixture(
            fixture::readPrintFixture(QStringLiteral(VANTREL_TEST_DATA "/print/%1.json").arg(QLatin1String(fixtureName))),
            pdfFonts());
    }

    // Prints through the render path into a PDF file, as a printer would receive it.
    QString printToFile(const QString& name, const QByteArray& pdf, PrintColor color) {
        const QString path = folder.path(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        EXPECT_TRUE(printPdfPages(printer, pdf, color));
        return path;
    }

    template <class Dialog>
    Dialog* openDialog() {
        Dialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }

    PdfFolder folder;
};

// The home folder (and the Documents folder read from it) is an empty folder for the test's time,
// so that suggested files land where the test looks and nowhere else.
class TemporaryHome {
public:
    TemporaryHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TemporaryHome() {
        qputenv("HOME", home_);
        if (config_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", config_);
    }
    QString path() const { return dir_.path(); }
    // The Documents folder, made.
    QString documents() const {
        QDir(dir_.path()).mkdir(QStringLiteral("Documents"));
        return dir_.filePath(QStringLiteral("Documents"));
    }

private:
    QTemporaryDir dir_;
    QByteArray home_, config_;
};

TEST_F(QtPrintingTest, ATicketPrintsAsOnePageOfTheTicketsOwnSize) {
    const QByteArray ticket = render("ticket_receipt_en");
    const PdfInfo original = pdfInfo(folder.write(QStringLiteral("ticket"), ticket));
    const QString printed = printToFile(QStringLiteral("printed"), ticket, PrintColor::grayscale);

    const PdfInfo info = pdfInfo(printed);
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.pageWidth, original.pageWidth);
    EXPECT_EQ(info.pageHeight, original.pageHeight);
    // The page came through whole: its QR code still scans.
    EXPECT_EQ(scanCodes(printed), QStringList{QStringLiteral("TK-2025-0042")});
}

TEST_F(QtPrintingTest, ALabelSheetPrintsEveryPageInBandsThatStillScan) {
    const QString printed = printToFile(QStringLiteral("labels"), render("labels_sheet_25"), PrintColor::grayscale);
    const PdfInfo info = pdfInfo(printed);
    EXPECT_EQ(info.pages, 2);
    EXPECT_EQ(info.pageWidth, 595);
    EXPECT_EQ(info.pageHeight, 842);
    EXPECT_EQ(scanCodes(printed, 1).size(), 24);
    EXPECT_EQ(scanCodes(printed, 2).size(), 1);
}

TEST_F(QtPrintingTest, BytesThatAreNotAPdfFailThePrint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.path(QStringLiteral("never")));
    EXPECT_THROW(printPdfPages(printer, QByteArray("not a pdf"), PrintColor::color), std::runtime_error);
}

TEST_F(QtPrintingTest, AnUnknownPrinterRefusesTheDirectPrint) {
    QtPrintingService service;
    int asked = 0;
    const PdfForLayout pdf = [&](const QPageLayout&) {
        ++asked;
        return QByteArray();
    };
    EXPECT_FALSE(await(service.printDirect({QStringLiteral("No such printer 7"), QStringLiteral("x")}, QStringLiteral("TK-1"),
                                           pdf, PrintColor::grayscale)));
    EXPECT_EQ(asked, 0);
    for (const PrinterInfo& p : await(service.printers())) EXPECT_FALSE(p.id.isEmpty());
}

TEST_F(QtPrintingTest, CancellingThePrintDialogPrintsNothing) {
    QtPrintingService service;
    int asked = 0;
    QFuture<void> done = service.printWithDialog(QStringLiteral("TK-2025-0042"),
                                                 [&](const QPageLayout&) {
                                                     ++asked;
                                                     return QByteArray();
                                                 },
                                                 PrintColor::color);
    QPrintDialog* dialog = openDialog<QPrintDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(done.isFinished());  // the dialog does not block the caller
    dialog->reject();
    EXPECT_NO_THROW(await(done));
    EXPECT_EQ(asked, 0);
}

TEST_F(QtPrintingTest, ShareWritesTheFileIntoAFolderOfItsOwnAndOpensIt) {
    std::vector<QUrl> opened;
    QtPrintingService service({}, [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    await(service.share(QByteArray("%PDF-1.4 test"), QStringLiteral("TK-2025-0042.pdf")));
    ASSERT_EQ(opened.size(), 1u);
    const QString path = opened[0].toLocalFile();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/TK-2025-0042.pdf")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4 test"));
    QDir(QFileInfo(path).path()).removeRecursively();

    // A name that is no plain file name is shared under its safe name, inside a folder of its own.
    const struct {
        const char* given;
        const char* shared;
    } names[] = {{"15/12/2026.pdf", "15-12-2026.pdf"}, {"../x.pdf", "x.pdf"}, {"FA\\7.pdf", "FA-7.pdf"}};
    for (const auto& n : names) {
        await(service.share(QByteArray("%PDF-1.4 other"), QString::fromUtf8(n.given)));
        const QFileInfo shared(opened.back().toLocalFile());
        EXPECT_EQ(shared.fileName().toStdString(), n.shared);
        EXPECT_TRUE(shared.isFile()) << n.given;
        EXPECT_TRUE(shared.path().startsWith(QDir::tempPath() + QStringLiteral("/vantrel-share-"))) << n.given;
        QDir(shared.path()).removeRecursively();
    }
    QtPrintingService noViewer({}, [](const QUrl&) { return false; });
    // With nothing to open it, the file is still written and the failure says where.
    try {
        noViewer.share(QByteArray("%PDF-1.4 unopened"), QStringLiteral("x.pdf"));
        ADD_FAILURE() << "no failure without a viewer";
    } catch (const SharedFileNotOpened& unopened) {
        QFile kept(unopened.path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << unopened.path.toStdString();
        EXPECT_EQ(kept.readAll(), QByteArray("%PDF-1.4 unopened"));
        QDir(QFileInfo(unopened.path).path()).removeRecursively();
    }
}

TEST_F(QtPrintingTest, TheSaveDialogWritesTheChosenFileOrNothingWhenCancelled) {
    QtFileDialogs dialogs;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("chosen.pdf"));

    QFuture<bool> saved = dialogs.saveFile(QStringLiteral("TK-2025-0042.pdf"), QByteArray("%PDF bytes"));
    QFileDialog* dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("TK-2025-0042.pdf"));
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its own accept() protected
    EXPECT_TRUE(await(saved));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF bytes"));

    QFuture<bool> cancelled = dialogs.saveFile(QStringLiteral("other.pdf"), QByteArray("x"));
    dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_FALSE(await(cancelled));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.pdf")});
}

// A save dialog asked for a name holding a date or a "\" offers it as one safe file in a folder
// that exists: the Documents folder, or the home folder when there is none.
TEST_F(QtPrintingTest, TheSaveDialogsOfferASafeFileNameInAnExistingFolder) {
    QtFileDialogs dialogs;
    const struct {
        const char* suggested;
        const char* offered;
        bool documents;  // the home folder holds a Documents folder
        bool path;       // savePath rather than saveFile
    } cases[] = {
        {"15/12/2026.pdf", "15-12-2026.pdf", false, false},
        {"Relevé Ali\\Fils.xlsx", "Relevé Ali-Fils.xlsx", true, false},
        {"كشف 15/12/2026.json", "كشف 15-12-2026.json", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        TemporaryHome home;
        const QString folder = c.documents ? home.documents() : home.path();
        QFuture<bool> saved;
        QFuture<QString> chosen;
        if (c.path) chosen = dialogs.savePath(QString::fromUtf8(c.suggested));
        else saved = dialogs.saveFile(QString::fromUtf8(c.suggested), QByteArray("bytes"));
        QFileDialog* dialog = openDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        const QString offered = dialog->selectedFiles().value(0);
        EXPECT_EQ(offered.toStdString(), QDir(folder).filePath(QString::fromUtf8(c.offered)).toStdString());
        EXPECT_TRUE(QFileInfo(offered).dir().exists());
        if (c.path) {
            static_cast<QDialog*>(dialog)->accept();
            EXPECT_EQ(await(chosen), offered);
        } else {
            static_cast<QDialog*>(dialog)->accept();
            EXPECT_TRUE(await(saved));  // written where it was offered
            EXPECT_TRUE(QFileInfo(offered).isFile());
        }
    }
}

// Qt's print dialog offers to print to a file named after the job. A job named after a day, or
// holding a "\", is offered as one safe file in a folder that exists, printing writes it there,
// and the job itself keeps its whole name. The file written is the program's PDF, its text
// readable (not pictures of its pages).
TEST_F(QtPrintingTest, PrintingToAFileOffersTheJobsSafeNameAndKeepsTheWholeJobName) {
    const QByteArray ticket = render("ticket_receipt_en");
    const struct {
        const char* job;
        const char* file;
        bool documents;  // the home folder holds a Documents folder
    } cases[] = {
        {"15/12/2026", "15-12-2026.pdf", false},
        {"Relevé de compte Ali\\Fils", "Relevé de compte Ali-Fils.pdf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        TemporaryHome home;
        const QString expected = QDir(c.documents ? home.documents() : home.path()).filePath(QString::fromUtf8(c.file));
        QtPrintingService service;
        QFuture<void> done = service.printWithDialog(
            QString::fromUtf8(c.job), [&](const QPageLayout&) { return ticket; }, PrintColor::grayscale);
        QPrintDialog* dialog = openDialog<QPrintDialog>();
        ASSERT_NE(dialog, nullptr);
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_TRUE(file && printers);
        EXPECT_EQ(dialog->printer()->docName().toStdString(), c.job);
        EXPECT_EQ(file->text().toStdString(), expected.toStdString());
        if (file->text() != expected) {  // never print into a folder or a path that is not there
            dialog->reject();
            await(done);
            continue;
        }
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)", whatever printers are installed
        dialog->accept();
        EXPECT_NO_THROW(await(done));
        const PdfInfo printed = pdfInfo(expected);
        EXPECT_EQ(printed.pages, 1);
        const QString text = pdfLines(expected).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("TK-2025-0042"))) << text.toStdString();
    }
}

// An Arabic invoice printed to a file through the print dialog reads back as typed: pdftotext's
// output, as a search reads it, holds the customer's name and the company's, whose letters the font
// draws as ligatures (لأ, ين, شر), like the PDF the program saves.
TEST_F(QtPrintingTest, AnArabicPagePrintedToAFileIsSearchableAsTyped) {
    fixture::PrintFixture f = fixture::readPrintFixture(QStringLiteral(VANTREL_TEST_DATA "/print/a4_invoice_ar.json"));
    ASSERT_TRUE(f.party.has_value());
    f.party->name = QStringLiteral("محمد الأمين بوزيد");
    const QByteArray invoice = fixture::renderPrintFixture(f, pdfFonts());
    TemporaryHome home;
    QtPrintingService service;
    QFuture<void> done = service.printWithDialog(QStringLiteral("FA-2025-0031"), [&](const QPageLayout&) { return invoice; },
                                                 PrintColor::color);
    QPrintDialog* dialog = openDialog<QPrintDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_TRUE(file && printers);
    printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)"
    const QString path = QDir(home.path()).filePath(QStringLiteral("facture.pdf"));
    file->setText(path);
    dialog->accept();
    EXPECT_NO_THROW(await(done));
    ASSERT_TRUE(QFile::exists(path));
    for (const bool layout : {false, true}) {
        QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")};
        if (layout) args.prepend(QStringLiteral("-layout"));
        const QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
        for (const char* word : {"الأمين", "بوزيد", "شركة", "الإخوة"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in\n" << text.toStdString();
    }
}

// The open dialog offers only the asked extensions (in both cases) and gives a typed name of
// another kind as nothing chosen; the folder dialog offers folders only.
TEST_F(QtPrintingTest, TheOpenDialogKeepsToItsExtensionsAndTheFolderDialogToFolders) {
    QtFileDialogs dialogs;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("photo.PNG"));
    const QString txt = dir.filePath(QStringLiteral("notes.txt"));
    for (const QString& path : {png, txt}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QStringList images{QStringLiteral("png"), QStringLiteral("jpg")};

    QFuture<QString> chosen = dialogs.openFile(QStringLiteral("Choose a picture"), QStringLiteral("Images"), images);
    QFileDialog* dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(chosen.isFinished());  // the dialog does not block the caller
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a picture"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Images (*.png *.jpg *.PNG *.JPG)")});
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->selectFile(png);
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(await(chosen), png);

    struct Case {
        const char* name;
        QString typed;  // empty: the dialog is cancelled
    };
    for (const Case& c : {Case{"another kind of file", txt}, Case{"cancelled", QString()}}) {
        SCOPED_TRACE(c.name);
        QFuture<QString> none = dialogs.openFile(QStringLiteral("Choose a picture"), QStringLiteral("Images"), images);
        dialog = openDialog<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        if (c.typed.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(c.typed);
            static_cast<QDialog*>(dialog)->accept();
        }
        EXPECT_EQ(await(none), QString());
    }

    QFuture<QString> folder = dialogs.chooseFolder(QStringLiteral("Backup folder"));
    dialog = openDialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Backup folder"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->setDirectory(dir.path());
    dialog->selectFile(dir.path());
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(QDir(await(folder)), QDir(dir.path()));
}

// With a CUPS queue "PDF" (printer-driver-cups-pdf) a direct print lands as a PDF in ~/PDF.
TEST_F(QtPrintingTest, ADirectPrintReachesACupsPdfQueue) {
    if (QPrinterInfo::printerInfo(QStringLiteral("PDF")).isNull()) GTEST_SKIP() << "no CUPS queue named PDF here";
    const QDir target(QDir::home().filePath(QStringLiteral("PDF")));
    const QStringList before = target.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QtPrintingService service;
    const QByteArray ticket = render("ticket_receipt_en");
    EXPECT_TRUE(await(service.printDirect({QStringLiteral("PDF"), QStringLiteral("PDF")}, QStringLiteral("TK-2025-0042"),
                                          [&](const QPageLayout&) { return ticket; }, PrintColor::grayscale)));
    EXPECT_TRUE(waitUntil([&] { return target.entryList({QStringLiteral("*.pdf")}, QDir::Files).size() > before.size(); },
                          30000));
}

// Its options unfolded ("Options >>"), the print dialog opened over the program's window grows
// past the bottom of a 720 px screen: it moves up so that its frame, and so Print and Cancel, stay
// on screen; and every button shows its whole text in French and Arabic.
TEST_F(QtPrintingTest, ThePrintDialogWithItsOptionsStaysOnScreenWithWholeButtons) {
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        // The program's window fills the bottom of the screen, as it fills a 720 px screen.
        QWidget host;
        const QRect screen = host.screen()->availableGeometry();
        const QSize size(std::min(1280, screen.width()), std::min(720, screen.height()));
        host.setGeometry(QRect(QPoint(screen.left(), screen.bottom() + 1 - size.height()), size));
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QtPrintingService service([&host] { return &host; });
        QFuture<void> done = service.printWithDialog(QStringLiteral("Relevé de compte"), [](const QPageLayout&) { return QByteArray(); },
                                                     PrintColor::color);
        QPrintDialog* dialog = openDialog<QPrintDialog>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QPushButton* options = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible() && b->text().contains(QStringLiteral(">>"))) options = b;
        ASSERT_NE(options, nullptr);
        const int before = dialog->height();
        QTest::mouseClick(options, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return dialog->height() > before + 100; }));
        const auto onScreen = [&] { return screen.contains(dialog->frameGeometry()); };
        EXPECT_TRUE(waitUntil(onScreen)) << "frame " << dialog->frameGeometry().y() << "+" << dialog->frameGeometry().height()
                                         << " on a screen of " << screen.height();
        if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
            dialog->grab().save(QString::fromUtf8(shots) + QStringLiteral("/print_dialog_options_%1.png").arg(langCode(lang)));
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (!b->isVisible()) continue;
            const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(screen.contains(at)) << b->text().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        dialog->reject();
        await(done);
    }
    useLook(Lang::En);
}

}  // namespace
