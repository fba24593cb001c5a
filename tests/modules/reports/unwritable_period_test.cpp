// The reports' period on a store that cannot be written (a full disk, a read-only mount, on a real
// small file system): the report of the period chosen is shown, and the user is told, in the
// screen's language, that the choice was not kept.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "modules/reports/report_period.h"
#include "modules/reports/reports_screen.h"
#include "support/unwritable_store.h"

namespace vantrel::test {
namespace {

// Fault: the choice was written and its failure dropped without a word or a line in the log, so
// the next opening came back to the old period unexplained.
TEST(UnwritableReportPeriod, APeriodTheStoreCannotKeepIsShownAndSaidNotKept) {
    setAssetDir(sourceAssetsDir());
    for (const UnwritableStore::Case& c : UnwritableStore::cases()) {
        SCOPED_TRACE(UnwritableStore::name(c));
        UnwritableStore store;
        if (!store.openAsOwner(c)) GTEST_SKIP() << store.why().toStdString();
        auto screen = std::make_unique<ReportsScreen>(store.scope.get());
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return screen->loaded() && !screen->computing(); }));
        const QString said = UnwritableStore::notSaved(c.way, c.lang);
        EXPECT_EQ(UnwritableStore::noticeAfter(
                      [&] { QTest::mouseClick(screen->periodButton(Period::lastMonth), Qt::LeftButton); }, said),
                  said);
        EXPECT_TRUE(screen->periodButton(Period::lastMonth)->isChecked());
        EXPECT_EQ(store.stored(QStringLiteral("report_period")), QStringLiteral("(absent)"));
        EXPECT_TRUE(store.logged(QStringLiteral("writing the setting report_period"))) << store.log().toStdString();
        if (Toast* t = Toast::current()) t->dismiss();
        waitUntil([&] { return !screen->computing(); });
    }
}

}  // namespace
}  // namespace vantrel::test
