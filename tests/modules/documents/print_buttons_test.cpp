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

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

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
    auto* share = new ShareButton(context, receipt, &window);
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

}  // namespace
