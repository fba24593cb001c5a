// Every tap on a dish of the order screen adds one, however quick the taps: the second press of a
// quick pair arrives as a double-click, which the menu dropped (ten taps 150 ms apart added 5). A
// press that travels is a drag, not a tap, and Enter on the dish that has the focus adds it once.
// On the floor a quick pair on a table still opens its order once.
#include "restaurant_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/floor_model.h"
#include "modules/restaurant/menu_model.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/tables_screen.h"
#include "support/taps.h"

namespace vantrel::test {
namespace {

class MenuTapsTest : public RestaurantTest {
protected:
    // The pieces of the order's lines, once the store has taken every tap sent so far.
    int64_t pieces(const QString& orderId) {
        drain(*db);
        QApplication::processEvents();
        return sqlite("SELECT coalesce(sum(qty), 0) / 1000 FROM order_items WHERE deleted_at IS NULL AND order_id = '" +
                      orderId + "'")
            .toLongLong();
    }
};

TEST_F(MenuTapsTest, EveryTapOnADishAddsOne) {
    ASSERT_LT(200, doubleClickMs()) << "the taps below would not be quick pairs on this platform";
    signIn();
    table(QStringLiteral("T1"));
    dish(QStringLiteral("Coffee"), 15000);
    auto floor = std::make_unique<TablesScreen>(scope.get());
    floor->resize(1280, 720);
    floor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floor.get()));
    ASSERT_TRUE(waitUntil([&] { return floor->floorModel()->rowCount() == 1; }));
    QApplication::processEvents();

    // A quick pair on the table opens its one order.
    QSignalSpy taps(floor->grid(), &CardGridView::tapped);
    tapsAt(floor->grid()->viewport(), floor->grid()->visualRect(floor->floorModel()->index(0)).center(), 2, 150);
    EXPECT_EQ(taps.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() != nullptr; }));
    drain(*db);
    EXPECT_EQ(sqlite("SELECT count(*) FROM orders"), "1");

    OrderScreen* order = floor->orderScreen();
    const QString orderId = order->orderId();
    CardGridView* menu = order->menuView();
    ASSERT_TRUE(waitUntil([&] { return order->menuModel()->rowCount() == 1 && menu->isVisible(); }));
    QApplication::processEvents();
    const QPoint coffee = menu->cardRect(menu->visualRect(order->menuModel()->index(0))).center();

    tapsAt(menu->viewport(), coffee, 10, 150);
    ASSERT_TRUE(waitUntil([&] { return pieces(orderId) >= 10; }));
    EXPECT_EQ(pieces(orderId), 10);
    tapsAt(menu->viewport(), coffee, 2, 200);
    ASSERT_TRUE(waitUntil([&] { return pieces(orderId) >= 12; }));
    EXPECT_EQ(pieces(orderId), 12);
    // A press that travels is no tap, even when it ends on the dish it began on.
    dragAt(menu->viewport(), coffee, coffee + QPoint(12, 12));
    EXPECT_EQ(pieces(orderId), 12);
    // Enter on the dish tapped last adds it once; the repeats of a held key add nothing.
    ASSERT_TRUE(menu->hasFocus());
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return pieces(orderId) >= 13; }));
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(menu, &held);
    EXPECT_EQ(pieces(orderId), 13);
    EXPECT_EQ(sqlite("SELECT count(*) FROM orders"), "1");
}

}  // namespace
}  // namespace vantrel::test
