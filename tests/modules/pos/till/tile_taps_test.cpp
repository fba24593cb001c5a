// Every tap on a tile or a row of the till's products adds one, however quick the taps: the second
// press of a quick pair arrives as a double-click, and a product area that answered clicks alone
// dropped it (ten taps 150 ms apart put 5 in the cart). A press that travels is a drag, not a tap,
// and Enter on the tile that has the focus adds it once.
#include <QKeyEvent>
#include <QPointingDevice>
#include <gtest/gtest.h>

#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_fixture.h"
#include "support/taps.h"

namespace vantrel::test {
namespace {

class TileTapsTest : public TillTest {
protected:
    // The quantity of the cart's only line, in pieces (0 when the cart is empty).
    double inCart() { return lines().empty() ? 0 : static_cast<double>(lines()[0].qty) / 1000; }

    // The centre of the first tile or row, in the product area's viewport.
    QPoint firstTile() {
        ProductArea* area = till->productArea();
        return area->visualRect(till->productModel()->index(0, 0)).adjusted(0, 0, -kTileGap, -kTileGap).center();
    }
};

TEST_F(TileTapsTest, EveryTapAddsOneInEveryTileStyle) {
    ASSERT_LT(200, doubleClickMs()) << "the taps below would not be quick pairs on this platform";
    static QPointingDevice* finger = QTest::createTouchDevice();
    product("Lait 1L", 9000);
    openTill(1280, 720);
    ProductArea* area = till->productArea();
    QWidget* tiles = area->viewport();
    for (const char* touch : {"0", "1"}) {
        setSetting("touch_mode", touch);
        for (const char* style : {"cards", "list", "compact", "photos", "buttons"}) {
            SCOPED_TRACE(std::string(style) + (touch[0] == '1' ? " in touch mode" : ""));
            setSetting("pos_tile_style", style);
            ASSERT_TRUE(waitUntil([&] { return area->tileStyle() == tileStyleFromKey(style); }));
            QApplication::processEvents();
            PosCart::of(scope.get()).cartNotifier().clear();
            const QPoint at = firstTile();

            tapsAt(tiles, at, 10, 150);
            EXPECT_EQ(inCart(), 10);
            tapsAt(tiles, at, 2, 200);
            EXPECT_EQ(inCart(), 12);
            // A press that travels is no tap, even when it ends on the tile it began on.
            dragAt(tiles, at, at + QPoint(12, 12));
            EXPECT_EQ(inCart(), 12);

            // Two quick taps of a finger.
            for (int i = 0; i < 2; ++i) {
                QTest::touchEvent(tiles, finger).press(0, at, tiles);
                QTest::touchEvent(tiles, finger).release(0, at, tiles);
                QApplication::processEvents();
            }
            EXPECT_EQ(inCart(), 14);
            // A finger that swipes over the tiles adds nothing.
            QTest::touchEvent(tiles, finger).press(0, at, tiles);
            QTest::touchEvent(tiles, finger).move(0, at + QPoint(6, 6), tiles);
            QTest::touchEvent(tiles, finger).move(0, at + QPoint(14, 14), tiles);
            QTest::touchEvent(tiles, finger).release(0, at + QPoint(14, 14), tiles);
            QApplication::processEvents();
            EXPECT_EQ(inCart(), 14);

            // Enter on the tile tapped last adds it once; the repeats of a held key add nothing.
            ASSERT_TRUE(area->hasFocus());
            QTest::keyClick(window(), Qt::Key_Return);
            EXPECT_EQ(inCart(), 15);
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(area, &held);
            EXPECT_EQ(inCart(), 15);
        }
    }
}

}  // namespace
}  // namespace vantrel::test
