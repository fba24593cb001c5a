// The order panel behind "Sale recorded": once the bill is paid the order is no more, and its panel
// shows neither a total of 0 DA nor the buttons of an open order, in a French and an Arabic window.
#include "restaurant_fixture.h"

#include "app/widgets/money_text.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"

namespace vantrel::test {
namespace {

class OrderPanelPaidTest : public RestaurantTest {};

TEST_F(OrderPanelPaidTest, BehindSaleRecordedThePaidOrdersPanelShowsNothing) {
    signIn();
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    for (Lang lang : {Lang::Fr, Lang::Ar}) {
        SCOPED_TRACE(langCode(lang).toStdString());
        useLook(lang);
        const QString orderId = await(service().openOrder(std::nullopt, std::nullopt));
        await(service().addItem(orderId, pizza));
        ASSERT_TRUE(ordersShow([&](const auto&) {
            const OpenOrder* o = openOrder(orderId);
            return o != nullptr && !o->items.empty();
        }));
        OrderScreen screen(scope.get(), orderId);
        screen.resize(1280, 720);
        screen.show();
        OrderPanel* panel = screen.panel();
        ASSERT_TRUE(waitUntil([&] { return panel->payButton()->isEnabled(); }));
        EXPECT_TRUE(panel->totalText()->isVisible());
        EXPECT_EQ(panel->totalText()->amount(), 45000);

        panel->payButton()->click();
        PaymentDialog* d = paymentDialog();
        ASSERT_TRUE(d);
        payCash(d, false);  // "Sale recorded" stays on show
        ASSERT_TRUE(waitUntil([&] { return !panel->order().has_value(); }));
        QApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(panel->totalText()->isVisible());
        for (QPushButton* b : {panel->sendButton(), panel->splitButton(), panel->payButton()})
            EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
        d->newSaleButton()->click();
        QApplication::processEvents();
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
