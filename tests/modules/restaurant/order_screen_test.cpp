// The order screen driven as a waiter would: adding dishes, sending them and printing the kitchen
// ticket, the happy-hour price, the menu search, the wide and narrow layouts, the moves and the
// cancel, paying the whole bill, and the payments that must not lose a line or a receipt.
#include "restaurant_fixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

#include "app/widgets/empty_state.h"
#include "app/widgets/money_text.h"
#include "core/money/money_text.h"
#include "core/services/happy_hour.h"
#include "core/services/restaurant_settle.h"
#include "modules/restaurant/card_grid_view.h"
#include "modules/restaurant/menu_model.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "support/amount_said.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class OrderScreenTest : public RestaurantTest {
protected:
    // The screen of a new order (on table `tableName`, or take-away), shown.
    std::unique_ptr<OrderScreen> openScreen(const QString& tableName = QString(), int width = 1280, int height = 720) {
        const std::optional<QString> t = tableName.isEmpty() ? std::nullopt : std::optional<QString>(table(tableName));
        orderId = await(service().openOrder(t, std::nullopt));
        ordersShow([&](const auto&) { return openOrder(orderId) != nullptr; });
        auto screen = std::make_unique<OrderScreen>(scope.get(), orderId);
        screen->resize(width, height);
        screen->show();
        QApplication::processEvents();
        QObject::connect(screen.get(), &OrderScreen::closed, [this] { ++closes; });
        return screen;
    }

    void tap(OrderScreen& screen, const QString& name) {
        MenuModel* m = screen.menuModel();
        for (int row = 0; row < m->rowCount(); ++row) {
            if (m->productAt(row).name != name) continue;
            const size_t before = openOrder(orderId) ? itemsCount() : 0;
            const int64_t qtyBefore = pieces();
            const QRect r = screen.menuView()->visualRect(m->index(row));
            QTest::mouseClick(screen.menuView()->viewport(), Qt::LeftButton, {}, r.center());
            ASSERT_TRUE(ordersShow([&](const auto&) { return itemsCount() != before || pieces() != qtyBefore; }));
            return;
        }
        FAIL() << "no tile " << name.toStdString();
    }
    size_t itemsCount() { return openOrder(orderId) ? openOrder(orderId)->items.size() : 0; }
    int64_t pieces() {
        int64_t n = 0;
        if (const OpenOrder* o = openOrder(orderId))
            for (const auto& i : o->items) n += i.qty;
        return n;
    }

    // Pays what the dialog asks in cash, without waiting for a sale (the payment may be refused).
    static void confirmCash(PaymentDialog* d) {
        d->receivedField()->edit()->selectAll();
        QTest::keyClicks(d->receivedField()->edit(), QString::number(d->due() / 100));
        d->confirmButton()->click();
    }

    QString orderId;
    int closes = 0;
};

TEST_F(OrderScreenTest, TapsMergeIntoTheWaitingLineAndASentLineStaysApart) {
    dish(QStringLiteral("Pizza"), 45000);
    auto screen = openScreen(QStringLiteral("T1"));
    EXPECT_EQ(screen->titleLabel()->text(), "T1");
    EXPECT_TRUE(screen->panel()->emptyState()->isVisible());
    EXPECT_FALSE(screen->panel()->payButton()->isEnabled());
    tap(*screen, "Pizza");
    tap(*screen, "Pizza");
    EXPECT_EQ(sqlite("SELECT COUNT(*) || ' ' || qty FROM order_items WHERE order_id = '" + orderId + "'"), "1 2000");
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->rows().size() == 1; }));
    EXPECT_EQ(screen->panel()->rows()[0].trailing->text(), "2");
    EXPECT_EQ(screen->panel()->totalText()->amount(), 90000);
    EXPECT_TRUE(screen->panel()->sendButton()->isEnabled());

    screen->panel()->sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Sent to the kitchen"; }));
    EXPECT_EQ(Toast::current()->actionButton()->text(), "Print");
    ASSERT_TRUE(waitUntil([&] { return !screen->panel()->sendButton()->isEnabled(); }));
    tap(*screen, "Pizza");
    EXPECT_EQ(lines(orderId), "sent 2000, new 1000");
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->rows().size() == 2; }));
    EXPECT_EQ(screen->panel()->rows()[0].trailing->text(), "2 ×  ");
    ASSERT_TRUE(screen->panel()->rows()[0].pill);
    EXPECT_FALSE(screen->panel()->rows()[0].minus);
    // The minus of a one-piece waiting line removes it.
    screen->panel()->rows()[1].minus->click();
    ASSERT_TRUE(waitUntil([&] { return lines(orderId) == "sent 2000"; }));
}

TEST_F(OrderScreenTest, TheKitchenTicketIsLargePrintWithoutTheCompany) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("Chez Karim"));
    const db::Product soup = dish(QStringLiteral("Chorba"), 30000);
    auto screen = openScreen(QStringLiteral("T4"));
    await(service().addItem(orderId, soup, QStringLiteral("Spicy")));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->sendButton()->isEnabled(); }));
    screen->panel()->sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Sent to the kitchen"; }));
    Toast::current()->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !printing->asked.empty(); }));
    const QString text = pdfText(printing->asked.back().pdf);
    EXPECT_TRUE(text.contains("Kitchen ticket")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("— Spicy"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Chorba"));
    EXPECT_FALSE(text.contains("Chez Karim"));
    EXPECT_EQ(printing->asked.back().jobName, "T4");
}

TEST_F(OrderScreenTest, AFailedTicketSaysPrintingFailed) {
    printing->failDialog = true;
    const db::Product soup = dish(QStringLiteral("Chorba"), 30000);
    auto screen = openScreen(QStringLiteral("T4"));
    await(service().addItem(orderId, soup));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->sendButton()->isEnabled(); }));
    screen->panel()->sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Sent to the kitchen"; }));
    Toast::current()->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_TRUE(Toast::current()->isError());
}

TEST_F(OrderScreenTest, AHappyHourPriceIsTakenAtTheTap) {
    dish(QStringLiteral("Pizza"), 45000);
    const QDateTime local = platform.clock.toLocalTime();
    HappyHour h;
    h.from = local.time().hour() * 60 + local.time().minute() - 60;
    if (h.from < 0) h.from += 24 * 60;
    h.to = (h.from + 180) % (24 * 60);
    h.pct = 20;
    h.days = {1, 2, 3, 4, 5, 6, 7};
    setSetting(happyHourSettingKey, h.encode());
    auto screen = openScreen();
    tap(*screen, "Pizza");
    EXPECT_EQ(sqlite("SELECT unit_price FROM order_items WHERE order_id = '" + orderId + "'"), "36000");
    // The tile keeps the normal price.
    EXPECT_EQ(screen->menuModel()->productAt(0).price, 45000);
}

TEST_F(OrderScreenTest, TheSearchKeepsActiveDishesWhoseNameHoldsTheTextAsTyped) {
    dish(QStringLiteral("Pizza Margherita"), 45000);
    dish(QStringLiteral("Pizza royale"), 55000, false);
    dish(QStringLiteral("Tajine"), 60000);
    auto screen = openScreen();
    EXPECT_EQ(screen->menuModel()->rowCount(), 2);
    QTest::keyClicks(screen->searchField(), "ZZ");
    ASSERT_EQ(screen->menuModel()->rowCount(), 1);
    EXPECT_EQ(screen->menuModel()->productAt(0).name, "Pizza Margherita");
    screen->searchField()->setText("ine ");  // not trimmed: "Tajine" has nothing after "ine"
    EXPECT_EQ(screen->menuModel()->rowCount(), 0);
    screen->searchField()->setText("ine");
    EXPECT_EQ(screen->menuModel()->rowCount(), 1);
}

TEST_F(OrderScreenTest, FromNineHundredPixelsThePanelStandsBesideTheMenuElseABottomButtonOpensASheet) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    auto screen = openScreen(QStringLiteral("T1"), 900);
    EXPECT_TRUE(screen->panel()->isVisible());
    EXPECT_FALSE(screen->sheetButton()->isVisible());
    await(service().addItem(orderId, pizza));
    await(service().addItem(orderId, pizza));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->rows().size() == 1; }));
    screenshot(screen.get(), QStringLiteral("order_wide_en"));
    screen->resize(899, 720);
    // The window system answers the resize in its own time.
    EXPECT_TRUE(waitUntil([&] { return !screen->panel()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->sheetButton()->isVisible(); }));
    EXPECT_TRUE(screen->sheetButton()->text().startsWith("1 item  ●")) << screen->sheetButton()->text().toStdString();
    // Both pizzas, once the second one's change has reached the list.
    EXPECT_TRUE(waitUntil([&] { return screen->sheetButton()->text().contains(formatMoney(90000)); }))
        << screen->sheetButton()->text().toStdString();
    screen->sheetButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->sheetPanel() && screen->sheetPanel()->rows().size() == 1; }));
    OrderPanel* sheet = screen->sheetPanel();
    EXPECT_EQ(sheet->window()->height(), screen->window()->height() * 85 / 100);
    screenshot(sheet, QStringLiteral("order_sheet_en"));
    // The sheet's send closes it first, then sends.
    sheet->sendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Sent to the kitchen"; }));
    EXPECT_TRUE(waitUntil([&] { return screen->sheetPanel() == nullptr || !screen->sheetPanel()->isVisible(); }));
}

TEST_F(OrderScreenTest, TheMovesListOtherTablesAndTakeAwayAndACancelClosesTheScreenOnce) {
    table(QStringLiteral("T2"));
    auto screen = openScreen(QStringLiteral("T1"));
    QStringList entries;
    for (QAction* a : screen->actionsMenu()->actions()) entries << a->text();
    EXPECT_EQ(entries, QStringList({QString::fromUtf8("→ T2"), QString::fromUtf8("→ Take-away"), "Cancel order"}));
    screen->actionsMenu()->actions()[1]->trigger();
    ASSERT_TRUE(waitUntil([&] { return screen->titleLabel()->text() == "Take-away"; }));
    entries.clear();
    for (QAction* a : screen->actionsMenu()->actions()) entries << a->text();
    // Every table in floor order (T2 was made first), and no take-away entry.
    EXPECT_EQ(entries, QStringList({QString::fromUtf8("→ T2"), QString::fromUtf8("→ T1"), "Cancel order"}));

    screen->actionsMenu()->actions().back()->trigger();
    QDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = qobject_cast<QDialog*>(QApplication::activeModalWidget())); }));
    for (QPushButton* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Confirm") b->click();
    ASSERT_TRUE(waitUntil([&] { return closes > 0; }));
    drain(*db);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(sqlite("SELECT status FROM orders WHERE id = '" + orderId + "'"), "cancelled");
}

// Fault: "Cancel order" asked its question with Enter on Confirm: a scan's Enter (or a person's)
// cancelled the order and dropped its lines. Enter now keeps the order, whether the keys before it
// come at once (a scanner) or one by one; only a click on Confirm cancels.
TEST_F(OrderScreenTest, EnterInTheCancelQuestionKeepsTheOrder) {
    auto screen = openScreen(QStringLiteral("T1"));
    for (const bool scanner : {false, true}) {
        SCOPED_TRACE(scanner ? "scanned" : "key by key");
        screen->actionsMenu()->actions().back()->trigger();
        QWidget* ask = waitForQuestion(QStringLiteral("confirmDialog"));
        ASSERT_TRUE(ask && scanInto(ask, QStringLiteral("6130000000024"), scanner));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        drain(*db);
        QTest::qWait(100);
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(sqlite("SELECT status FROM orders WHERE id = '" + orderId + "'"), "open");
    }
}

TEST_F(OrderScreenTest, AnOrderPaidOnAnotherPcClosesTheScreen) {
    auto screen = openScreen(QStringLiteral("T1"));
    await(service().cancelOrder(orderId));
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
}

TEST_F(OrderScreenTest, PayingTheWholeDeliveryRecordsItsReceiptWithTheFeeAndClosesTheScreen) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    orderId = await(service().openDelivery(QStringLiteral("Samia"), std::nullopt, std::nullopt, 20000, std::nullopt));
    await(service().addItem(orderId, pizza));
    ASSERT_TRUE(ordersShow([&](const auto&) { return itemsCount() == 1; }));
    OrderScreen screen(scope.get(), orderId);
    QObject::connect(&screen, &OrderScreen::closed, [this] { ++closes; });
    screen.resize(1280, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.panel()->feeRow()->isVisible(); }));
    EXPECT_EQ(screen.titleLabel()->text(), QString::fromUtf8("Delivery · Samia"));
    EXPECT_EQ(screen.panel()->totalText()->amount(), 65000);
    QStringList entries;
    for (QAction* a : screen.actionsMenu()->actions()) entries << a->text();
    EXPECT_EQ(entries, QStringList({"Cancel order"}));
    screen.panel()->payButton()->click();
    PaymentDialog* d = paymentDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->due(), 65000);
    const db::Document receipt = payCash(d);
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_EQ(sqlite("SELECT status || '|' || document_id FROM orders WHERE id = '" + orderId + "'"),
              "paid|" + receipt.id);
    EXPECT_EQ(sqlite("SELECT group_concat(label, ',') FROM document_lines WHERE document_id = '" + receipt.id + "'"),
              "Pizza,Delivery");
}

// Fault: the whole bill pays exactly what it billed. A dish added on another PC while the payment
// dialog was open stays on the order, open and billable, instead of being closed unpaid.
TEST_F(OrderScreenTest, ALineAddedDuringThePaymentStaysOpen) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    const db::Product tea = dish(QStringLiteral("Tea"), 5000);
    auto screen = openScreen(QStringLiteral("T1"));
    await(service().addItem(orderId, pizza));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->payButton()->isEnabled(); }));
    screen->panel()->payButton()->click();
    PaymentDialog* d = paymentDialog();
    ASSERT_TRUE(d);
    // Another PC: a tea, and one more pizza on the waiting line.
    db::AppDatabase& same = *db;
    RestaurantService other(same, QStringLiteral("pc2"));
    await(other.addItem(orderId, tea));
    await(other.addItem(orderId, pizza));
    payCash(d);
    ASSERT_TRUE(waitUntil([&] { return lines(orderId) == "new 1000, new 1000"; })) << lines(orderId).toStdString();
    EXPECT_EQ(sqlite("SELECT status FROM orders WHERE id = '" + orderId + "'"), "open");
    EXPECT_EQ(sqlite("SELECT group_concat(label || ' ' || qty, ', ') FROM order_items WHERE order_id = '" + orderId +
                     "' AND deleted_at IS NULL ORDER BY created_at"),
              "Pizza 1000, Tea 1000");
    drain(*db);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(screen->panel()->payButton()->isEnabled());
}

// Fault: a receipt is recorded against its order even when the order screen was closed while the
// payment dialog stood open.
TEST_F(OrderScreenTest, AReceiptRecordedAfterTheScreenClosedStillPaysItsOrder) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    orderId = await(service().openOrder(std::nullopt, std::nullopt));
    await(service().addItem(orderId, pizza));
    ASSERT_TRUE(ordersShow([&](const auto&) { return itemsCount() == 1; }));
    auto* screen = new OrderScreen(scope.get(), orderId, &window);
    screen->resize(1280, 720);
    screen->show();
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->payButton()->isEnabled(); }));
    screen->panel()->payButton()->click();
    PaymentDialog* d = paymentDialog();
    ASSERT_TRUE(d);
    delete screen;
    const db::Document receipt = payCash(d);
    ASSERT_TRUE(waitUntil([&] {
        return sqlite("SELECT status || '|' || document_id FROM orders WHERE id = '" + orderId + "'") ==
               "paid|" + receipt.id;
    }));
}

// Fault: an order cancelled on another PC while its bill was being paid got a receipt all the same.
// The payment is refused: no receipt, the dialog closes, and the window says nothing was charged.
TEST_F(OrderScreenTest, APaymentForAnOrderClosedElsewhereIsRefusedWithAWarning) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    auto screen = openScreen(QStringLiteral("T1"));
    await(service().addItem(orderId, pizza));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->payButton()->isEnabled(); }));
    screen->panel()->payButton()->click();
    PaymentDialog* d = paymentDialog();
    ASSERT_TRUE(d);
    await(RestaurantService(*db, QStringLiteral("pc2")).cancelOrder(orderId));
    QPointer<PaymentDialog> dialog(d);
    confirmCash(d);
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    ASSERT_EQ(toastText(), "This order was closed meanwhile (paid or cancelled). Nothing was charged.");
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "0");
    EXPECT_EQ(sqlite("SELECT status || '|' || ifnull(document_id, '') FROM orders WHERE id = '" + orderId + "'"),
              "cancelled|");
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
}

// Fault: a guest's share paid while the whole-bill dialog stood open was charged again by the whole
// bill, and the order closed. The whole-bill payment is refused with a clear message and charges
// nothing; the share stays charged once and the rest of the order stays open.
TEST_F(OrderScreenTest, AShareSettledWhileTheWholeBillIsOpenIsChargedOnce) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    const db::Product tea = dish(QStringLiteral("Tea"), 5000);
    auto screen = openScreen(QStringLiteral("T1"));
    await(service().addItem(orderId, pizza));
    await(service().addItem(orderId, pizza));
    await(service().addItem(orderId, tea));
    ASSERT_TRUE(ordersShow([&](const auto&) { return pieces() == 3000; }));
    screen->panel()->payButton()->click();
    PaymentDialog* d = paymentDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->due(), 95000);
    // Meanwhile one guest pays a pizza: on another PC, replicated in.
    const QString pizzaItem = sqlite("SELECT id FROM order_items WHERE label = 'Pizza'");
    RestaurantService other(*db, QStringLiteral("pc2"));
    const OrderBill share = await(billItems(*db, other, orderId, {{pizzaItem, 1000}}));
    const db::Document shareReceipt = await(db->transaction([&, shop = scope->shopService()](db::Session& s) mutable {
        const db::Document r = shop.checkoutIn(s, Sale{.cart = share.lines});
        settleOrderIn(s, other, orderId, share, r.id);
        return r;
    }));
    ASSERT_TRUE(ordersShow([&](const auto&) { return pieces() == 2000; }));

    QPointer<PaymentDialog> dialog(d);
    confirmCash(d);
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    EXPECT_EQ(toastText(), "Part of this bill was paid or changed meanwhile. Nothing was charged: check the order and "
                           "pay again.");
    EXPECT_EQ(sqlite("SELECT group_concat(number || ' ' || total, ', ') FROM documents"),
              shareReceipt.number + " 45000");
    EXPECT_EQ(sqlite("SELECT status FROM orders WHERE id = '" + orderId + "'"), "open");
    EXPECT_EQ(lines(orderId), "new 1000, new 1000");
    QTest::qWait(50);
    EXPECT_EQ(closes, 0);

    // Paying again bills what is left, once.
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->payButton()->isEnabled(); }));
    screen->panel()->payButton()->click();
    d = paymentDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->due(), 50000);
    const db::Document rest = payCash(d);
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    EXPECT_EQ(sqlite("SELECT sum(total) FROM documents"), "95000");
    EXPECT_EQ(sqlite("SELECT status || '|' || document_id FROM orders WHERE id = '" + orderId + "'"), "paid|" + rest.id);
}

// Fault: the receipt was stored when the sale was confirmed and the order settled only when the
// payment dialog closed: a kill in between left the paid lines open. Settlement is part of the
// checkout's transaction: while the "done" page is still open the order is already paid, and a
// settlement that fails keeps no receipt (the dialog stays open to try again).
TEST_F(OrderScreenTest, TheOrderIsSettledInTheReceiptsTransaction) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    auto screen = openScreen(QStringLiteral("T1"));
    await(service().addItem(orderId, pizza));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->payButton()->isEnabled(); }));
    screen->panel()->payButton()->click();
    PaymentDialog* d = paymentDialog();
    ASSERT_TRUE(d);
    // The settlement step fails, as a kill at that point would.
    await(db->execute(QStringLiteral("CREATE TRIGGER no_settle BEFORE UPDATE ON order_items"
                                     " BEGIN SELECT RAISE(ABORT, 'crash'); END")));
    confirmCash(d);
    ASSERT_TRUE(waitUntil([&] { return !d->isBusy() && Toast::current() && Toast::current()->isError(); }));
    EXPECT_FALSE(d->recorded().has_value());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents") + "|" + sqlite("SELECT count(*) FROM payments"), "0|0");
    EXPECT_EQ(lines(orderId), "new 1000");

    await(db->execute(QStringLiteral("DROP TRIGGER no_settle")));
    const db::Document receipt = payCash(d, false);
    // The "done" page stands: the order is paid already, with this receipt, and the screen waits.
    EXPECT_EQ(d->pages()->currentIndex(), 1);
    EXPECT_EQ(sqlite("SELECT status || '|' || document_id FROM orders WHERE id = '" + orderId + "'"),
              "paid|" + receipt.id);
    EXPECT_EQ(sqlite("SELECT count(*) FROM order_items WHERE order_id = '" + orderId + "' AND deleted_at IS NULL"), "0");
    EXPECT_EQ(receipt.number.right(5), "-0001");
    QTest::qWait(50);
    EXPECT_EQ(closes, 0);
    d->newSaleButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
}

// Fault: a dish an older PC priced at 104 000 000 DA went into the order without a word, and an
// order of eleven dishes at 100 000 000 DA too: both were refused only at Confirm in the payment
// dialog, after the money was asked. The dish is refused when tapped; the dish that would take the
// order past what one payment settles is refused when tapped; an order already past it (taken on
// another PC) says so under its total as it is shown, and Pay says it again without asking for
// money; the order lowered back is paid.
TEST_F(OrderScreenTest, WhatTheOrderCanNeverBePaidWithIsSaidWhenTappedOrShown) {
    signIn();
    const db::Product crane = dish(QStringLiteral("Crane X"), 1000);
    await(db->run([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE products SET price = ? WHERE id = ?"), {int64_t{104'000'000'00}, crane.id});
        s.announce({QStringLiteral("products")});
    }));
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& p : scope->products().value())
            if (p.id == crane.id) return p.price == 104'000'000'00;
        return false;
    }));
    dish(QStringLiteral("Generator"), 100'000'000'00);
    auto screen = openScreen(QStringLiteral("T1"));
    const auto click = [&](const QString& name) {
        MenuModel* m = screen->menuModel();
        for (int row = 0; row < m->rowCount(); ++row)
            if (m->productAt(row).name == name)
                QTest::mouseClick(screen->menuView()->viewport(), Qt::LeftButton, {},
                                  screen->menuView()->visualRect(m->index(row)).center());
    };

    click(QStringLiteral("Crane X"));
    const QString priced = QStringLiteral("\u201c%1\u201d is priced at %2: a dish sells at most %3 a portion. Lower its "
                                          "price first.")
                               .arg(isolate(QStringLiteral("Crane X")), amountSaid("104 000 000"), amountSaid("100 000 000"));
    ASSERT_TRUE(waitUntil([&] { return toastText() == priced; })) << toastText().toStdString();
    drain(*db);
    EXPECT_EQ(itemsCount(), 0u);
    EXPECT_EQ(sqlite("SELECT count(*) FROM order_items"), "0");

    for (int i = 0; i < 10; ++i) tap(*screen, QStringLiteral("Generator"));
    EXPECT_EQ(pieces(), 10'000);
    if (Toast* t = Toast::current()) t->dismiss();
    click(QStringLiteral("Generator"));
    const QString wouldPass = QStringLiteral("This order would come to %1: one bill comes to at most %2, what one "
                                             "payment settles. Nothing was added.")
                                  .arg(amountSaid("1 100 000 000"), amountSaid("1 000 000 000"));
    ASSERT_TRUE(waitUntil([&] { return toastText() == wouldPass; })) << toastText().toStdString();
    drain(*db);
    EXPECT_EQ(pieces(), 10'000);
    EXPECT_FALSE(screen->panel()->findChild<QLabel*>(QStringLiteral("orderBeyondPayment"))->isVisible());

    // An eleventh taken on another PC reaches this one: said under the total, and at Pay.
    await(db->run([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE order_items SET qty = 11000 WHERE order_id = ?"), {orderId});
        s.announce({QStringLiteral("order_items")});
    }));
    QLabel* beyond = screen->panel()->findChild<QLabel*>(QStringLiteral("orderBeyondPayment"));
    ASSERT_NE(beyond, nullptr);
    const QString past = QStringLiteral("This order comes to %1: one bill comes to at most %2. Split the bill or take a "
                                        "dish off to pay.")
                             .arg(amountSaid("1 100 000 000"), amountSaid("1 000 000 000"));
    ASSERT_TRUE(waitUntil([&] { return beyond->isVisible() && beyond->text() == past; })) << beyond->text().toStdString();
    if (Toast* t = Toast::current()) t->dismiss();
    screen->panel()->payButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == past; })) << toastText().toStdString();
    // Said over the menu: "Split the bill" and "Pay", what the waiter needs next, stay clear.
    const auto at = [&](QWidget* w) { return QRect(w->mapTo(screen.get(), QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(at(Toast::current()).intersects(at(screen->panel())));
    QTest::qWait(50);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<PaymentDialog*>(w) && w->isVisible());
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "0");

    // One taken off: the order is paid as one bill.
    ASSERT_EQ(screen->panel()->rows().size(), 1u);
    screen->panel()->rows()[0].minus->click();
    ASSERT_TRUE(waitUntil([&] { return pieces() == 10'000 && !beyond->isVisible(); }));
    screen->panel()->payButton()->click();
    EXPECT_EQ(payCash(paymentDialog()).total, 1'000'000'000'00);
}

// Fault: on a copy of a shop's PC, Pay opened the payment dialog and the copy's refusal came at its
// Confirm, after the money was counted in. It is said at Pay (and at a guest's bill) at once.
TEST_F(OrderScreenTest, OnACopyOfAShopsPcPaySaysItAtOnce) {
    signIn();
    dish(QStringLiteral("Burger"), 45000);
    setSetting(QStringLiteral("shop_copy"), QStringLiteral("pc-b"));
    auto screen = openScreen(QStringLiteral("T1"));
    tap(*screen, QStringLiteral("Burger"));
    ASSERT_TRUE(waitUntil([&] { return screen->panel()->payButton()->isEnabled(); }));
    const QString words =
        "This store is a copy of a shop's PC: to sell and count the cash here, join the shop (Data & sync), or, if this PC "
        "replaces the shop's main PC, choose \"This PC is the main one\" there.";
    for (QPushButton* button : {screen->panel()->payButton(), screen->panel()->splitButton()}) {
        if (Toast* t = Toast::current()) t->dismiss();
        button->click();
        ASSERT_TRUE(waitUntil([&] { return toastText() == words; })) << toastText().toStdString();
        QTest::qWait(50);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE((qobject_cast<PaymentDialog*>(w) || qobject_cast<QDialog*>(w)) && w->isVisible());
    }
    EXPECT_EQ(sqlite("SELECT count(*) FROM documents"), "0");
}

}  // namespace
}  // namespace vantrel::test
