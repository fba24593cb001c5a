// The restaurant screens in Arabic and French at 1280 × 720: the order panel stands at the end side
// of each language, and the words are the language's. With VANTREL_SCREENSHOT_DIR set (a run under
// Xvfb) the floor, the order screen (wide and narrow), the split and the kitchen are saved as
// pictures to look at.
#include "restaurant_fixture.h"

#include <QToolButton>

#include "app/widgets/pill.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/floor_model.h"
#include "modules/restaurant/kitchen_screen.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/split_dialog.h"
#include "modules/restaurant/tables_screen.h"

namespace vantrel::test {
namespace {

// The tests here finish in French, so English is put back for whatever runs next in the process.
// This happens after the base has closed the dialogs, and also when an ASSERT ended the test
// early.
class RestaurantLookTest : public RestaurantTest {
protected:
    void TearDown() override {
        RestaurantTest::TearDown();
        useLook(Lang::En);
    }
};

// Stores one set of data, then walks the same screens once per language. The steps inside the loop
// must leave the orders as they found them, because the second pass expects the same row and
// ticket counts.
TEST_F(RestaurantLookTest, EachScreenInArabicAndFrench) {
    const db::Product pizza = dish(QStringLiteral("Pizza Margherita"), 45000);
    const db::Product tajine = dish(QString::fromUtf8("طاجين زيتون بالدجاج والليمون المخلل"), 90000);
    const db::Product tea = dish(QString::fromUtf8("Thé à la menthe"), 5000);
    for (int i = 0; i < 12; ++i) dish(QStringLiteral("Plat %1").arg(i + 1), 30000 + 1000 * i);
    QStringList tableIds;
    for (int i = 1; i <= 9; ++i) tableIds << table(QStringLiteral("T%1").arg(i));
    table(QString::fromUtf8("Terrasse du jardin d'hiver, grande table"));
    const QString busy = await(service().openOrder(tableIds[0], std::nullopt));
    // The same dish added twice without a note becomes one line: two pizzas, a tea with a note and
    // the later tajine are four additions but three rows in the panel.
    await(service().addItem(busy, pizza));
    await(service().addItem(busy, pizza));
    await(service().addItem(busy, tea, QStringLiteral("Sans sucre")));
    await(service().sendToKitchen(busy));
    // Added after the send, so this order holds both lines the kitchen has and one it hasn't.
    await(service().addItem(busy, tajine));
    const QString other = await(service().openOrder(tableIds[2], std::nullopt));
    await(service().addItem(other, tajine));
    await(service().sendToKitchen(other));
    await(service().saveReservation(std::nullopt, QStringLiteral("Guest"), platform.clock.addSecs(3600), 4,
                                    std::nullopt, std::nullopt, tableIds[1]));
    // An order with no table, and not sent: it counts among the three open orders but gives the
    // kitchen no ticket.
    const QString takeAway = await(service().openOrder(std::nullopt, std::nullopt));
    await(service().addItem(takeAway, tea));
    ASSERT_TRUE(ordersShow([&](const auto& all) { return all.size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return scope->reservations().value().size() == 1; }));
    platform.advance(7 * 60);

    struct Case {
        Lang lang;
        const char* takeAway;
        // The end side is the left in Arabic, which reads right to left, and the right in French.
        bool panelLeft;
    };
    for (const Case c : {Case{Lang::Ar, "سفري", true}, Case{Lang::Fr, "À emporter", false}}) {
        useLook(c.lang);
        const QString code = langCode(c.lang);
        // Built after the language is set, so this pass covers screens created in it; the other
        // test covers screens already open.
        auto floor = std::make_unique<TablesScreen>(scope.get());
        floor->resize(1280, 720);
        floor->show();
        QApplication::processEvents();
        EXPECT_EQ(floor->takeAwayButton()->text(), QString::fromUtf8(c.takeAway));
        // Nine short-named tables and the long-named one make ten, and the take-away order adds
        // the eleventh card.
        EXPECT_EQ(floor->floorModel()->rowCount(), 11);
        // The long table name must not stretch the cards.
        EXPECT_LE(floor->grid()->cardSize().width(), 200);
        screenshot(floor.get(), "floor_" + code);

        OrderScreen* order = floor->openOrderScreen(busy);
        ASSERT_TRUE(waitUntil([&] { return order->panel()->rows().size() == 3; }));
        QApplication::processEvents();
        // Both positions are mapped to the floor window, as x values relative to different parents
        // couldn't be compared.
        const int panelX = order->panel()->mapTo(floor.get(), QPoint(0, 0)).x();
        const int menuX = order->menuView()->mapTo(floor.get(), QPoint(0, 0)).x();
        // Compares the order of the two with the expected side, so a panel on the wrong side fails
        // in either language.
        EXPECT_EQ(panelX < menuX, c.panelLeft) << code.toStdString() << " " << panelX << " " << menuX;
        screenshot(floor.get(), "order_wide_" + code);
        // At this width the order is reached through a sheet, and its button has to show. Events
        // are processed first so the new layout is in place.
        floor->resize(860, 720);
        QApplication::processEvents();
        EXPECT_TRUE(order->sheetButton()->isVisible());
        screenshot(floor.get(), "order_narrow_" + code);
        order->sheetButton()->click();
        // The sheet's panel can be null until it opens, hence the check before its rows are
        // counted.
        ASSERT_TRUE(waitUntil([&] { return order->sheetPanel() && order->sheetPanel()->rows().size() == 3; }));
        screenshot(order->sheetPanel(), "order_sheet_" + code);
        // The sheet is closed and the width restored because the split below is pressed on the
        // side panel.
        order->sheetPanel()->window()->close();
        floor->resize(1280, 720);
        QApplication::processEvents();

        order->panel()->splitButton()->click();
        SplitDialog* split = nullptr;
        // The assignment inside the condition is intended: it keeps the dialog for the lines below
        // and ends the wait once the cast succeeds.
        ASSERT_TRUE(waitUntil([&] { return (split = qobject_cast<SplitDialog*>(QApplication::activeModalWidget())); }));
        split->rows()[0].plus->click();
        QApplication::processEvents();
        screenshot(split, "split_" + code);
        // Rejected, not confirmed, so the order still has its three lines for the next language.
        split->reject();
        QApplication::processEvents();
        floor.reset();

        KitchenScreen kitchen(scope.get());
        kitchen.resize(1280, 720);
        kitchen.show();
        // Two tickets from three open orders: the ones at tables were sent, the take-away wasn't.
        ASSERT_TRUE(waitUntil([&] { return kitchen.tickets().size() == 2; }));
        EXPECT_EQ(kitchen.columns(), 4);
        screenshot(&kitchen, "kitchen_" + code);
    }
}

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// Opens the floor, an order and the kitchen in English, switches the language with them on screen,
// and expects their texts to change without being rebuilt.
TEST_F(RestaurantLookTest, OpenScreensTakeTheNewLanguageAtOnce) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    const QString order = await(service().openOrder(std::nullopt, std::nullopt));
    await(service().addItem(order, pizza));
    await(service().sendToKitchen(order));
    // The order can reach the scope before its lines do, so both are awaited; openOrder may return
    // null until then.
    ASSERT_TRUE(ordersShow([&](const auto&) { return openOrder(order) && !openOrder(order)->items.empty(); }));
    TablesScreen floor(scope.get());
    floor.resize(1280, 720);
    floor.show();
    OrderScreen* screen = floor.openOrderScreen(order);
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->rows().size() == 1; }));
    KitchenScreen kitchen(scope.get());
    kitchen.show();
    // The ticket must exist before the switch, or it could be created in French and prove nothing
    // about an open one.
    ASSERT_TRUE(waitUntil([&] { return kitchen.tickets().size() == 1; }));
    applyLanguage(Lang::Fr);
    QApplication::processEvents();
    EXPECT_EQ(floor.takeAwayButton()->text(), QString::fromUtf8("À emporter"));
    // An order without a table has the take-away word as its title, so it must change along with
    // the button.
    EXPECT_EQ(screen->titleLabel()->text(), QString::fromUtf8("À emporter"));
    EXPECT_EQ(screen->panel()->payButton()->text(), "Encaisser");
    // The line was sent before the screens opened, so its pill shows the sent state, now in
    // French.
    EXPECT_EQ(static_cast<Pill*>(screen->panel()->rows()[0].pill)->text(), QString::fromUtf8("Envoyé en cuisine"));
    // ASSERT rather than EXPECT, because the next line indexes the first ticket.
    ASSERT_EQ(kitchen.tickets().size(), 1u);
    EXPECT_EQ(kitchen.tickets()[0]->actionButton()->text(), QString::fromUtf8("Tout est prêt"));
}

}  // namespace
}  // namespace vantrel::test
