// Every tap on a dish of the order screen adds one, however quick the taps: the second press of a
// quick pair arrives as a double-click, which the menu dropped (ten taps 150 ms apart added 5). A
// press that travels is a drag, not a tap, and Enter on the dish that has the focus adds it once.
// On the floor a quick pair on a table still opens its order once.
#include "restaurant_fixture.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QToolButton>

#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/dish_note_dialog.h"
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
    // It went past the drag distance: coming back before the release makes it no tap.
    dragAlong(menu->viewport(), {coffee, coffee + QPoint(24, 0), coffee});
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

// A double-click whose first click opened or closed a window: the second press lands on a dish the
// waiter never aimed at, and the window system sends it as the second click of a pair. It was
// counted as a tap on that dish: each table of a double-clicked floor opened with the dish under the
// pointer ordered (T1 a Burger, T2 a Cappuccino …), and "Add" double-clicked in a dish's options
// added the dish and the one under the button. Only a press made on a dish counts.
TEST_F(MenuTapsTest, TheSecondClickOfADoubleClickThatOpenedOrClosedAWindowOrdersNothing) {
    ASSERT_LT(200, doubleClickMs()) << "the clicks below would not be pairs on this platform";
    signIn();
    for (const char* name : {"T1", "T2", "T3", "T4"}) table(QString::fromLatin1(name));
    // Dishes everywhere under the tables and the dialog.
    for (int i = 0; i < 40; ++i) dish(i == 0 ? QStringLiteral("Tacos") : QStringLiteral("Dish %1").arg(i), 15000);
    const auto orderedItems = [&] {
        drain(*db);
        QApplication::processEvents();
        return sqlite("SELECT count(*) FROM order_items WHERE deleted_at IS NULL").toInt();
    };

    for (const int width : {1280, 820}) {
        SCOPED_TRACE(width);
        auto floor = std::make_unique<TablesScreen>(scope.get());
        floor->resize(width, 720);
        floor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(floor.get()));
        ASSERT_TRUE(waitUntil([&] { return floor->floorModel()->rowCount() >= 4; }));
        QApplication::processEvents();
        for (const char* name : {"T1", "T2", "T3", "T4"}) {
            SCOPED_TRACE(name);
            int row = -1;
            for (int r = 0; r < floor->floorModel()->rowCount(); ++r) {
                const FloorCard& card = floor->floorModel()->cardAt(r);
                if (card.kind == FloorCard::Kind::Table && card.table->name == QLatin1String(name)) row = r;
            }
            ASSERT_GE(row, 0);
            CardGridView* grid = floor->grid();
            const QPoint at = grid->cardRect(grid->visualRect(floor->floorModel()->index(row))).center();
            QPointer<CardGridView> menu;
            doubleClickAt(grid->viewport(), at, floor.get(), 150, [&] {
                // The table's order opens between the two clicks, its dishes shown under the pointer.
                ASSERT_TRUE(waitUntil([&] {
                    OrderScreen* order = floor->orderScreen();
                    menu = order ? order->menuView() : nullptr;
                    return menu && menu->isVisible() && order->menuModel()->rowCount() == 40;
                }));
                QApplication::processEvents();
                const QPoint there = menu->viewport()->mapFromGlobal(grid->viewport()->mapToGlobal(at));
                ASSERT_TRUE(menu->indexAt(there).isValid()) << "no dish under the table";
            });
            ASSERT_TRUE(floor->orderScreen());
            EXPECT_EQ(orderedItems(), 0);
            EXPECT_EQ(sqlite("SELECT count(*) FROM orders WHERE table_id = (SELECT id FROM dining_tables WHERE name = '" +
                             QString::fromLatin1(name) + "')"),
                      "1");
            QTest::mouseClick(floor->orderScreen()->findChild<QToolButton*>("orderBack"), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() == nullptr; }));
        }
        floor.reset();
        QApplication::processEvents();
    }

    // "Add" double-clicked in a dish's options: the dish once, nothing under the button.
    auto floor = std::make_unique<TablesScreen>(scope.get());
    floor->resize(1280, 720);
    floor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floor.get()));
    floor->open(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() && floor->orderScreen()->menuModel()->rowCount() == 40; }));
    OrderScreen* order = floor->orderScreen();
    CardGridView* menu = order->menuView();
    QApplication::processEvents();
    const QPoint tacos = menu->cardRect(menu->visualRect(order->menuModel()->index(0))).center();
    QContextMenuEvent press(QContextMenuEvent::Mouse, tacos, menu->viewport()->mapToGlobal(tacos));
    QApplication::sendEvent(menu->viewport(), &press);
    DishNoteDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = qobject_cast<DishNoteDialog*>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible();
    }));
    QPushButton* add = dialog->addButton();
    const QPoint onAdd = add->rect().center();
    ASSERT_TRUE(menu->indexAt(menu->viewport()->mapFromGlobal(add->mapToGlobal(onAdd))).isValid())
        << "no dish under the button";
    const int before = orderedItems();
    doubleClickAt(add, onAdd, floor.get(), 150, [&] { ASSERT_TRUE(waitUntil([&] { return orderedItems() == before + 1; })); });
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(orderedItems(), before + 1);
    EXPECT_EQ(pieces(order->orderId()), 1);
}

}  // namespace
}  // namespace vantrel::test
