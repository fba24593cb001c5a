// The one print context the shared state builds for every screen: the store's settings choose the
// printer, the platform's printer and save dialog receive the work, and a context kept past the
// store's scope reads no settings.
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/assets/asset_dir.h"
#include "frame_fixture.h"
#include "support/sample_receipt.h"

namespace vantrel::test {
namespace {

using Way = RecordedPrint::Way;

TEST_F(FrameTest, ThePrintContextPrintsAndSavesThroughThePlatformWithTheStoresSettings) {
    setAssetDir(sourceAssetsDir());  // the print fonts
    const db::Document receipt = insertSampleReceipt(*db);
    platform.printer->installed = {{QStringLiteral("Till"), QStringLiteral("Till printer")}};
    setSetting(QStringLiteral("receipt_printer"), QStringLiteral("Till"));
    QObject view;

    await(printDocument(scope->printContext(), &view, receipt, true));
    ASSERT_EQ(platform.printer->asked.size(), 1u);
    EXPECT_EQ(platform.printer->asked[0].way, Way::direct);
    EXPECT_EQ(platform.printer->asked[0].printer, QStringLiteral("Till"));
    EXPECT_EQ(platform.printer->asked[0].jobName, receipt.number);
    EXPECT_TRUE(platform.printer->asked[0].pdf.startsWith("%PDF"));

    QTemporaryDir out;
    platform.files->answer = out.filePath(QStringLiteral("saved.pdf"));
    EXPECT_TRUE(await(saveDocumentPdf(scope->printContext(), &view, receipt, false)));
    EXPECT_EQ(platform.files->suggested, QStringList{receipt.number + QStringLiteral(".pdf")});
    EXPECT_TRUE(QFileInfo(*platform.files->answer).size() > 0);
}

TEST_F(FrameTest, APrintContextKeptPastItsScopeReadsNoSettings) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("Test Shop"));
    const PrintContext context = scope->printContext();
    ASSERT_TRUE(context.settings().has_value());
    EXPECT_EQ(context.settings()->value(QStringLiteral("company_name")), QStringLiteral("Test Shop"));
    EXPECT_EQ(context.languageCode(), QStringLiteral("en"));

    scope.reset();  // a store switch while a print is under way
    EXPECT_FALSE(context.settings().has_value());
}

}  // namespace
}  // namespace vantrel::test
