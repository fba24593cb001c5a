// The document view's print and share buttons, driven as a user would, on a real store with fake
// printing and file dialogs.
#include "core/assets/asset_dir.h"
#include "core/services/document_service.h"
#include "modules/documents/print_button.h"
#include "modules/documents/share_button.h"
#include "support/fake_platform_services.h"
#include "support/sample_receipt.h"
#include "support/ui_setup.h"

#include "app/widgets/toast.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class PrintButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("buttons"), storeDir.path());
        receipt = insertSampleReceipt(*db);
        context = {[] { return std::optional<SettingsMap>(SettingsMap{}); }, [] { return QStringLiteral("en"); },
                   std::make_shared<DocumentService>(*db, QStringLiteral("dev-1")), platform.printing(),
                   platform.fileDialogs()};
    }

    QTemporaryDir storeDir;
    std::unique_ptr<db::AppDatabase> db;
    FakePlatformServices platform;
    std::shared_ptr<FakePrintingService> printing = platform.printer;
    std::shared_ptr<FakeFileDialogs> files = platform.files;
    PrintContext context;
    db::Document receipt;

    // Clicks "Share" on the receipt, in `lang`, from a 900 × 400 window the caller keeps.
    void clickShare(Lang lang, QWidget& window) {
        useLook(lang);
        window.resize(900, 400);
        auto* share = new ShareButton(context, receipt, &platform, &window);
        window.show();
        QTest::mouseClick(share, Qt::LeftButton);
    }
};

TEST_F(PrintButtonsTest, PrintMenuOffersTheFourEntriesInTheLanguage) {
    PrintButton button(context, receipt);
    EXPECT_EQ(button.text(), QStringLiteral("Print"));
    QStringList entries;
    for (QAction* a : button.menu()->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"A4 page", "80 mm ticket", "Save PDF · 80 mm ticket", "Save PDF · A4 page"}));

    useLook(Lang::Fr);
    QCoreApplication::processEvents();  // the language change is announced by an event
    EXPECT_EQ(button.text(), QStringLiteral("Imprimer"));
    EXPECT_EQ(button.saveA4Action()->text(), QStringLiteral("Enregistrer en PDF · Format A4"));
    useLook(Lang::En);
}

// The menu's arrow stands at the end of the reading order, on the line of the text, inside the
// button: at the right in French, at the left in Arabic, never beside the printer icon. Read from
// the button's picture: the only ink near an end is the arrow's.
TEST_F(PrintButtonsTest, TheMenuArrowStandsAtTheReadingEnd) {
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        QWidget window;
        window.setLayoutDirection(isRightToLeft(lang) ? Qt::RightToLeft : Qt::LeftToRight);
        auto* button = new PrintButton(context, receipt, &window);
        button->move(20, 20);
        button->resize(button->sizeHint());
        window.resize(button->width() + 40, button->height() + 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage picture = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = picture.pixel(picture.width() / 2, 3);
        // The columns and rows that hold ink (far enough from the background not to be a border).
        std::vector<int> columns;
        int top = picture.height();
        int bottom = -1;
        const auto ink = [&](int x, int y) {
            const QRgb c = picture.pixel(x, y);
            return std::abs(qGray(c) - qGray(background)) > 60;
        };
        // Rows around the middle only, where the rounded border stands at the very ends.
        const int inset = 4;
        for (int x = inset; x < picture.width() - inset; ++x) {
            bool any = false;
            for (int y = picture.height() / 2 - 10; y <= picture.height() / 2 + 10; ++y)
                if (ink(x, y)) {
                    any = true;
                    if (x < 28 || x >= picture.width() - 28) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            if (any) columns.push_back(x);
        }
        ASSERT_FALSE(columns.empty()) << int(lang);
        // The arrow stands apart: a gap of background between it and the text.
        const auto gapAfter = [&](bool fromLeft) {
            const int n = int(columns.size());
            for (int i = 0; i + 1 < n; ++i) {
                const int a = fromLeft ? columns[size_t(i)] : columns[size_t(n - 1 - i)];
                const int b = fromLeft ? columns[size_t(i + 1)] : columns[size_t(n - 2 - i)];
                if (std::abs(b - a) > 1) return std::abs(b - a) - 1;
            }
            return 0;
        };
        EXPECT_GE(gapAfter(isRightToLeft(lang)), 6) << int(lang);
        const int width = picture.width();
        const bool atLeft = columns.front() < 28;
        const bool atRight = columns.back() >= width - 28;
        EXPECT_EQ(atLeft, isRightToLeft(lang)) << int(lang) << " first ink at " << columns.front() << " of " << width;
        EXPECT_EQ(atRight, !isRightToLeft(lang)) << int(lang) << " last ink at " << columns.back() << " of " << width;
        // On the line of the text: around the middle, not in a corner under it.
        EXPECT_LT(std::abs((top + bottom) / 2 - picture.height() / 2), 6) << int(lang) << " arrow rows " << top << "–" << bottom;
        const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
        if (!shots.isEmpty()) window.grab().save(QString::fromUtf8(shots) + QStringLiteral("/print_button_%1.png").arg(langCode(lang)));
    }
    useLook(Lang::En);
}

TEST_F(PrintButtonsTest, EachEntryStartsItsAction) {
    PrintButton button(context, receipt);
    button.show();
    button.printTicketAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    EXPECT_EQ(printing->asked[0].jobName, QStringLiteral("TK-2025-0042"));
    EXPECT_EQ(printing->asked[0].color, PrintColor::grayscale);

    button.printA4Action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 2; }));
    EXPECT_EQ(printing->asked[1].color, PrintColor::color);

    button.saveA4Action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return files->suggested.size() == 1; }));
    EXPECT_EQ(files->suggested[0], QStringLiteral("TK-2025-0042.pdf"));
}

TEST_F(PrintButtonsTest, ShareSendsTheA4PageAndAFailureSaysSo) {
    QWidget window;
    window.resize(600, 400);
    auto* share = new ShareButton(context, receipt, &platform, &window);
    window.show();
    EXPECT_EQ(share->text(), QStringLiteral("Share"));
    QTest::mouseClick(share, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    EXPECT_EQ(printing->asked[0].jobName, QStringLiteral("TK-2025-0042.pdf"));

    auto* print = new PrintButton(context, receipt, &window);
    print->show();
    printing->failDialog = true;
    print->printA4Action()->trigger();
    ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
    EXPECT_EQ(Toast::current()->message(), QStringLiteral("Printing failed"));
    EXPECT_TRUE(Toast::current()->isError());
}

// Where nothing opens PDF files the file is still written: the user reads where it is, in each
// language, and the notice's button opens its folder.
TEST_F(PrintButtonsTest, ShareWithNoPdfViewerSaysWhereTheFileIsAndOpensItsFolder) {
    const QString path = QStringLiteral("/tmp/vantrel-share-Ab12/TK-2025-0042.pdf");
    printing->shareUnopened = path;
    const struct {
        Lang lang;
        const char* says;
        const char* button;
    } cases[] = {
        {Lang::En, "no program here opens PDF files", "Open folder"},
        {Lang::Fr, "aucun programme ici n’ouvre les fichiers PDF", "Ouvrir le dossier"},
        {Lang::Ar, "ولا يوجد على هذا الجهاز برنامج يفتحه", "فتح المجلد"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        const size_t before = platform.openedUrls.size();
        QWidget window;
        clickShare(c.lang, window);
        ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
        Toast* notice = Toast::current();
        EXPECT_TRUE(notice->message().contains(path)) << notice->message().toStdString();
        EXPECT_TRUE(notice->message().contains(QString::fromUtf8(c.says))) << notice->message().toStdString();
        EXPECT_FALSE(notice->message().contains(QStringLiteral("Printing failed")));
        ASSERT_NE(notice->actionButton(), nullptr);
        EXPECT_EQ(notice->actionButton()->text(), QString::fromUtf8(c.button));
        QTest::mouseClick(notice->actionButton(), Qt::LeftButton);
        ASSERT_EQ(platform.openedUrls.size(), before + 1);
        EXPECT_EQ(platform.openedUrls.back(), QUrl::fromLocalFile(QStringLiteral("/tmp/vantrel-share-Ab12")));
        if (Toast* t = Toast::current()) t->dismiss();
    }
    useLook(Lang::En);
}

// Fault: when the system could not open the folder either, "Open folder" did nothing and said
// nothing. It now says so and hands over the path, whole, to select or copy, in each language.
TEST_F(PrintButtonsTest, AFolderTheSystemCannotOpenIsSaidWithItsPathToCopy) {
    const QString path = QStringLiteral("/tmp/vantrel-share-Ab12/TK-2025-0042.pdf");
    printing->shareUnopened = path;
    platform.refuseUrls = true;
    const struct {
        Lang lang;
        const char* says;
        const char* copy;
    } cases[] = {
        {Lang::En, "The system could not open the folder.", "Copy the path"},
        {Lang::Fr, "Le système n’a pas pu ouvrir le dossier.", "Copier le chemin"},
        {Lang::Ar, "تعذّر على النظام فتح المجلد.", "نسخ المسار"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        QWidget window;
        clickShare(c.lang, window);
        ASSERT_TRUE(waitUntil([] { return Toast::current() && Toast::current()->actionButton(); }));
        QTest::mouseClick(Toast::current()->actionButton(), Qt::LeftButton);
        ASSERT_EQ(platform.openedUrls.back(), QUrl::fromLocalFile(QStringLiteral("/tmp/vantrel-share-Ab12")));

        QDialog* said = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (said = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr &&
                   said->objectName() == "folderNotOpenedDialog";
        }));
        if (const QByteArray where = qgetenv("VANTREL_SCREENSHOT_DIR"); !where.isEmpty()) {
            QTest::qWait(200);
            said->grab().save(QString::fromUtf8(where) + QStringLiteral("/folder_not_opened_") + langCode(c.lang) +
                              QStringLiteral(".png"));
        }
        auto* text = said->findChild<QLabel*>("folderNotOpenedText");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->text().startsWith(QString::fromUtf8(c.says))) << text->text().toStdString();
        auto* field = said->findChild<QLineEdit*>("sharedFilePath");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), path);
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->layoutDirection(), Qt::LeftToRight);
        // Selected by hand, the whole path is what a copy takes.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), path);
        auto* copy = said->findChild<QPushButton*>("copyPath");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->text(), QString::fromUtf8(c.copy));
        platform.clipboard.clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_EQ(platform.clipboard, path);
        QTest::mouseClick(said->findChild<QPushButton*>("dialogOk"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        if (Toast* t = Toast::current()) t->dismiss();
    }
    useLook(Lang::En);
}

}  // namespace
