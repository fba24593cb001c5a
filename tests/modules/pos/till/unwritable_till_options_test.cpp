// The till's own options on a store that cannot be written (a full disk, a read-only mount, on a
// real small file system): the look of the product boxes and the calculator say why they were not
// kept, in the till's language, and show what the store holds.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "modules/pos/till/pos_screen.h"
#include "support/unwritable_store.h"

namespace vantrel::test {
namespace {

// The style the boxes' menu ticks (its actions carry the stored key), "" when none.
QString tickedStyle(QToolButton* boxes) {
    for (QAction* a : boxes->menu()->actions())
        if (a->isChecked()) return a->data().toString();
    return {};
}

// Fault: choosing another look for the product boxes on such a store said why but left the new
// look ticked in the menu while the till kept the stored one. Now the menu ticks the stored look.
TEST(UnwritableTillOptions, TheBoxesLookAndTheCalculatorSayWhyAndShowWhatIsStored) {
    setAssetDir(sourceAssetsDir());
    for (const UnwritableStore::Case& c : UnwritableStore::cases()) {
        SCOPED_TRACE(UnwritableStore::name(c));
        UnwritableStore store;
        if (!store.openAsOwner(c)) GTEST_SKIP() << store.why().toStdString();
        auto till = std::make_unique<PosScreen>(store.scope.get());
        till->resize(1280, 720);
        till->show();
        QApplication::processEvents();
        const QString said = UnwritableStore::notSaved(c.way, c.lang);

        auto* boxes = till->findChild<QToolButton*>(QStringLiteral("productBoxesButton"));
        ASSERT_NE(boxes, nullptr);
        const QString stored = tickedStyle(boxes);
        ASSERT_FALSE(stored.isEmpty());
        QAction* other = nullptr;
        for (QAction* a : boxes->menu()->actions())
            if (a->isCheckable() && a->data().toString() != stored) other = a;
        ASSERT_NE(other, nullptr);
        // As the menu does when the entry is clicked.
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { other->trigger(); }, said), said);
        EXPECT_TRUE(waitUntil([&] { return tickedStyle(boxes) == stored; })) << tickedStyle(boxes).toStdString();
        EXPECT_EQ(store.stored(QStringLiteral("pos_tile_style")), QStringLiteral("(absent)"));
        EXPECT_TRUE(store.logged(QStringLiteral("writing the setting pos_tile_style"))) << store.log().toStdString();

        // The calculator shown beside the cart is hidden with its button: not kept, so still shown.
        QToolButton* calc = till->calculatorButton();
        ASSERT_TRUE(calc->isChecked());
        EXPECT_EQ(UnwritableStore::noticeAfter([&] { till->toggleCalculator(); }, said), said);
        EXPECT_TRUE(calc->isChecked());
        EXPECT_EQ(store.stored(QStringLiteral("pos_calc_hidden")), QStringLiteral("(absent)"));
        EXPECT_TRUE(store.logged(QStringLiteral("writing the setting pos_calc_hidden")));
        if (Toast* t = Toast::current()) t->dismiss();
    }
}

}  // namespace
}  // namespace vantrel::test
