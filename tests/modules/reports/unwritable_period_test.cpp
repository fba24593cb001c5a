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
    const struct {
        UnwritableStore::Way way;
        Lang lang;
        const char* said;
    } cases[] = {
        {UnwritableStore::ReadOnly, Lang::En,
         "Something went wrong: access is not allowed (no permission, or a read-only disk or file). Nothing was saved."},
        {UnwritableStore::Full, Lang::Ar, "حدث خطأ: القرص ممتلئ. لم يُحفظ شيء."},
        {UnwritableStore::Full, Lang::Fr, "Une erreur est survenue : le disque est plein. Rien n'a été enregistré."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(langCode(c.lang).toStdString());
        UnwritableStore store;
        if (!store.open(c.lang, c.way)) GTEST_SKIP() << store.why().toStdString();
        store.scope->signIn(*store.owner());
        auto screen = std::make_unique<ReportsScreen>(store.scope.get());
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return screen->loaded() && !screen->computing(); }));
        QTest::mouseClick(screen->periodButton(Period::lastMonth), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->message() == QString::fromUtf8(c.said); }))
            << (Toast::current() ? Toast::current()->message().toStdString() : "(nothing said)");
        EXPECT_TRUE(screen->periodButton(Period::lastMonth)->isChecked());
        EXPECT_EQ(store.stored(QStringLiteral("report_period")), QStringLiteral("(absent)"));
        EXPECT_TRUE(store.logged(QStringLiteral("writing the setting report_period"))) << store.log().toStdString();
        if (Toast* t = Toast::current()) t->dismiss();
        waitUntil([&] { return !screen->computing(); });
    }
}

}  // namespace
}  // namespace vantrel::test
