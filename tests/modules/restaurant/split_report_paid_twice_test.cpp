// A restaurant in French: a bill split through the order screen and the payment dialog counts in
// full in the sales per waiter; and an order paid on this PC and, at the same time, on another PC
// of the shop shows as a notice here as soon as replication brings the other receipt.
#include "restaurant_fixture.h"

#include <QToolButton>

#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "app/widgets/money_text.h"
#include "core/services/restaurant_settle.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/split_dialog.h"
#include "modules/restaurant/waiter_report.h"

namespace vantrel::test {
namespace {

class SplitReportTest : public RestaurantTest {
protected:
    void SetUp() override {
        RestaurantTest::SetUp();
        useLook(Lang::Fr);
        setSetting(QStringLiteral("profile"), QStringLiteral("restaurant"));
        amine = signIn();
        salad = dish(QStringLiteral("Salade"), 51000);
        couscous = dish(QStringLiteral("Couscous"), 120000);
        tajine = dish(QStringLiteral("Tajine"), 96000);
        pizza = dish(QStringLiteral("Pizza"), 115000);
    }

    // A table's order taken by the signed-in waiter, with one of each dish.
    QString order(const QString& table, const std::vector<db::Product>& dishes) {
        const QString o = await(service().openOrder(this->table(table), amine.id));
        for (const db::Product& p : dishes) await(service().addItem(o, p));
        EXPECT_TRUE(ordersShow([&](const auto&) { return openOrder(o) && openOrder(o)->items.size() == dishes.size(); }));
        return o;
    }

    // The whole bill through the order screen's pay button and the payment dialog, in cash.
    db::Document payWholeOnScreen(const QString& orderId) {
        OrderScreen screen(scope.get(), orderId);
        screen.resize(1280, 720);
        screen.show();
        EXPECT_TRUE(waitUntil([&] { return screen.panel()->payButton()->isEnabled(); }));
        screen.panel()->payButton()->click();
        PaymentDialog* pay = paymentDialog();
        EXPECT_TRUE(pay);
        return payCash(pay);
    }

    db::User amine;
    db::Product salad, couscous, tajine, pizza;
};

TEST_F(SplitReportTest, TheWaiterReportCountsTheGuestsShareOfASplitBill) {
    // A guest's salad (510,00) paid apart, then the rest (2 160,00), both through the screens.
    const QString split = order(QStringLiteral("T1"), {salad, couscous, tajine});
    {
        OrderScreen screen(scope.get(), split);
        screen.resize(1280, 720);
        screen.show();
        ASSERT_TRUE(waitUntil([&] { return screen.panel()->splitButton()->isEnabled(); }));
        screen.panel()->splitButton()->click();
        SplitDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = qobject_cast<SplitDialog*>(QApplication::activeModalWidget())); }));
        d->rows()[0].plus->click();
        d->payButton()->click();
        PaymentDialog* pay = paymentDialog();
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->due(), 51000);
        payCash(pay);
        ASSERT_TRUE(waitUntil([&] { return screen.order() && screen.order()->items.size() == 2; }));
    }
    payWholeOnScreen(split);
    // Another table of the same waiter, paid whole: 1 150,00.
    payWholeOnScreen(order(QStringLiteral("T2"), {pizza}));

    WaiterReport report(scope.get());
    report.show();
    ASSERT_TRUE(waitUntil([&] { return !report.isLoading(); }));
    // Before: 2 commandes for 3 310,00, the salad in no report; the day's sales were 3 820,00.
    EXPECT_EQ(report.rowTexts(), (QStringList{"Amine|2 commandes|382000"}));
    const auto totals = report.findChildren<MoneyText*>();
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0]->text(), QString::fromUtf8("3\u00A0820\u00A0DA"));
    screenshot(&report, QStringLiteral("waiter-report-split-fr"));
}

TEST_F(SplitReportTest, AnOrderPaidHereAndOnAnotherPcAtOnceBecomesANoticeHere) {
    // This PC is the shop's main PC; a second PC of the shop syncs with it over the local network.
    vantrel::sync::SyncService hubSide(*db);
    await(hubSide.ensureSetup());
    vantrel::sync::SyncServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    vantrel::sync::SyncServer server(hubSide, kSyncCode, options);
    await(server.start());
    db::AppDatabase otherDb(QStringLiteral("other-pc"), dir.path());
    await(otherDb.setSetting(QStringLiteral("number_suffix"), QStringLiteral("B")));
    vantrel::sync::SyncService otherSide(otherDb);
    await(otherSide.ensureSetup());
    const auto exchange = [&] {
        await(otherSide.syncWith(QStringLiteral("127.0.0.1:") + QString::number(server.port()), kSyncCode), 30000);
    };

    QToolButton bell;
    QLabel* badge = attachNoticesBadge(&bell, scope.get());
    const auto& notices = NoticesModel::of(scope.get()).notices();
    ASSERT_TRUE(waitUntil([&] { return notices.isLoaded(); }));
    const size_t before = notices.value().size();

    const QString o = order(QStringLiteral("Terrasse 3"), {salad, couscous, tajine});
    exchange();  // the other PC now holds the order
    // Within one sync interval: the whole bill here, the guest's salad there.
    const db::Document here = payWholeOnScreen(o);
    const db::Document there = await(otherDb.transaction([&](db::Session& s) {
        RestaurantService other(otherDb, QStringLiteral("pc-b"));
        QString item;
        for (const db::OrderItem& i : s.orderItems().select(QStringLiteral("\"order_id\" = ? AND \"deleted_at\" IS NULL"), {o}))
            if (i.productId == salad.id) item = i.id;
        OrderBill bill;
        bill.lines = other.cartForItemsIn(s, o, {{item, 1000}});
        bill.items = {{item, 1000}};
        const db::Document receipt = ShopService(otherDb, QStringLiteral("pc-b")).checkoutIn(s, Sale{.cart = bill.lines});
        settleOrderIn(s, other, o, bill, receipt.id);
        return receipt;
    }));
    EXPECT_EQ(notices.value().size(), before);  // nothing to tell while this PC knows one payment

    exchange();
    ASSERT_TRUE(waitUntil([&] { return notices.value().size() == before + 1; }));
    const Notice& n = notices.value().front();
    EXPECT_TRUE(n.urgent);
    EXPECT_EQ(badge->text(), QString::number(before + 1));

    auto* sheet = showNotices(scope.get(), nullptr);
    sheet->resize(1248, 400);
    QString chosen;
    QObject::connect(sheet, &NoticesSheet::routeChosen, [&](const QString& r) { chosen = r; });
    auto* row = sheet->findChild<QPushButton*>(QStringLiteral("notice_paidTwice"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("noticeText"))->text(),
              isolate(QStringLiteral("Terrasse 3")) + QStringLiteral(" : les tickets ") + isolate(here.number) +
                  QStringLiteral(" et ") + isolate(there.number) +
                  QString::fromUtf8(" ont été payés sur deux PC en même temps pour les mêmes plats. Remboursez au "
                                    "client ce qui a été encaissé deux fois."));
    EXPECT_NE(here.number, there.number);
    screenshot(sheet, QStringLiteral("notice-paid-twice-fr"));

    // The same notice in Arabic, where the sheet reads it again in the new language.
    useLook(Lang::Ar);
    QLabel* text = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = sheet->findChild<QPushButton*>(QStringLiteral("notice_paidTwice"));
        text = row ? row->findChild<QLabel*>(QStringLiteral("noticeText")) : nullptr;
        return text && text->text().startsWith(isolate(QStringLiteral("Terrasse 3")) + QStringLiteral(": "));
    }));
    EXPECT_TRUE(text->text().contains(QString::fromUtf8("على جهازين في الوقت نفسه")));
    screenshot(sheet, QStringLiteral("notice-paid-twice-ar"));
    row->click();
    EXPECT_EQ(chosen, QStringLiteral("/sales"));

    // Once the guest was refunded, the user marks it handled: it leaves this PC's notices for good.
    sheet = showNotices(scope.get(), nullptr);
    sheet->resize(1248, 400);
    QPushButton* handled = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (handled = sheet->findChild<QPushButton*>(QStringLiteral("noticeHandled"))); }));
    EXPECT_EQ(handled->text(), QString::fromUtf8("تمت المعالجة"));
    useLook(Lang::Fr);
    ASSERT_TRUE(waitUntil([&] {
        handled = sheet->findChild<QPushButton*>(QStringLiteral("noticeHandled"));
        return handled && handled->isVisible() && handled->text() == QString::fromUtf8("Traité");
    }));
    QTest::mouseClick(handled, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.value().size() == before; }));
    EXPECT_TRUE(waitUntil([&] { return !sheet->findChild<QPushButton*>(QStringLiteral("notice_paidTwice")); }));
    EXPECT_FALSE(badge->isVisibleTo(&bell) && badge->text() == QString::number(before + 1));
    sheet->close();

    // It stays handled here through further syncs, and only here: the other PC still tells it.
    exchange();
    exchange();
    EXPECT_TRUE(waitUntil([&] { return notices.value().size() == before; }));
    const auto stillThere = await(otherDb.run([&](db::Session& s) {
        return unhandledPaidTwice(s, paidTwiceIn(s, platform.clock.addDays(-RestaurantService::paidTwiceDays)));
    }));
    ASSERT_EQ(stillThere.size(), 1u);
    EXPECT_EQ(stillThere[0].receipts, (QStringList{here.number, there.number}));
    await(otherDb.close());
}

}  // namespace
}  // namespace vantrel::test
