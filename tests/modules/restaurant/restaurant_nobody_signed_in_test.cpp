// What the order screen writes in a transaction of its own rather than through a service (the
// receipt of a bill with the order it pays, a dish's options edited) asks in that transaction
// whether someone is signed in. Once the store counts nobody (the session ended there before the
// press reached it), the press stores nothing and the window says why.
#include "restaurant_fixture.h"

#include <QContextMenuEvent>
#include <QPlainTextEdit>

#include <functional>

#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/dish_note_dialog.h"
#include "modules/restaurant/menu_model.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/tables_screen.h"

namespace vantrel::test {
namespace {

class RestaurantNobodySignedIn : public RestaurantTest {};

TEST_F(RestaurantNobodySignedIn, AnOrderScreensOwnWriteIsRefusedOnceTheStoreCountsNobody) {
    const db::User waiter = signIn();
    table(QStringLiteral("T1"));
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    auto floor = std::make_unique<TablesScreen>(scope.get());
    floor->resize(1280, 720);
    floor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floor.get()));
    ASSERT_TRUE(waitUntil([&] { return floor->floorModel()->rowCount() == 1; }));
    floor->open(scope->tables().value().front().id);
    ASSERT_TRUE(waitUntil([&] { return floor->orderScreen() && floor->orderScreen()->menuModel()->rowCount() == 1; }));
    OrderScreen* order = floor->orderScreen();
    await(service().addItem(order->orderId(), pizza));
    ASSERT_TRUE(waitUntil([&] { return order->panel()->payButton()->isEnabled(); }));
    const QString said = QStringLiteral("No one is signed in: sign in to do this. Nothing was saved.");

    QPointer<PaymentDialog> pay;
    QPointer<DishNoteDialog> options;
    const struct {
        const char* what;
        std::function<void()> open;   // the window opened from the screen, typed in
        std::function<void()> press;  // the press that writes
        const char* stored;
    } cases[] = {
        {"the bill paid",
         [&] {
             if (!pay) {
                 order->panel()->payButton()->click();
                 pay = paymentDialog();
             }
             ASSERT_TRUE(pay);
             pay->receivedField()->edit()->selectAll();
             QTest::keyClicks(pay->receivedField()->edit(), QStringLiteral("450"));
         },
         [&] { pay->confirmButton()->click(); },
         "SELECT (SELECT count(*) FROM documents) || ' ' || (SELECT status FROM orders)"},
        {"a dish's options edited",
         [&] {
             if (!options) {
                 CardGridView* menu = order->menuView();
                 const QPoint at = menu->cardRect(menu->visualRect(order->menuModel()->index(0))).center();
                 QContextMenuEvent press(QContextMenuEvent::Mouse, at, menu->viewport()->mapToGlobal(at));
                 QApplication::sendEvent(menu->viewport(), &press);
                 ASSERT_TRUE(waitUntil([&] { return (options = qobject_cast<DishNoteDialog*>(QApplication::activeModalWidget())); }));
             }
             options->editButton()->click();
             ASSERT_TRUE(waitUntil([&] { return options->editorField() && options->editorField()->isVisible(); }));
             options->editorField()->setPlainText(QStringLiteral("Sans gluten\nHalal"));
         },
         [&] { options->editorField()->window()->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click(); },
         "SELECT ifnull((SELECT value FROM settings WHERE key = 'menu_options'), '(none)')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        drain(*db);
        const QString before = sqlite(QString::fromLatin1(c.stored));

        db->followSignedIn(std::nullopt);  // the session ended in the store's queue
        c.press();
        drain(*db);
        EXPECT_TRUE(waitUntil([&] { return toastText() == said; })) << "said: " << toastText().toStdString();
        EXPECT_EQ(sqlite(QString::fromLatin1(c.stored)), before) << "stored as nobody";
        if (Toast* t = Toast::current()) t->dismiss();

        db->followSignedIn(waiter.id);  // signed in again: the same press goes through
        QApplication::processEvents();
        c.open();
        c.press();
        EXPECT_TRUE(waitUntil([&] { return sqlite(QString::fromLatin1(c.stored)) != before; }))
            << "not stored once signed in: " << sqlite(QString::fromLatin1(c.stored)).toStdString();
    }
}

}  // namespace
}  // namespace vantrel::test
