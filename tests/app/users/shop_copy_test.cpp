// A store made from a file that a PC of a shop wrote, as the program shows it: the till, the cash
// register and the document editor say in one line that it sells and counts nothing until it has
// joined the shop; "Connect to the main PC" takes no letter of its own, the main PC gives it one;
// then the till sells under that letter. Driven through the program's real screens against a real
// main PC on loopback.
#include "users_fixture.h"
#include "aminas_shop.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QTcpServer>

#include "app/background/replication.h"
#include "app/background/service_factories.h"
#include "app/root/store_app.h"
#include "app/router/router.h"
#include "app/sales/payment_dialog.h"
#include "app/sales/pos_cart.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/signin/sign_in_pages.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/shop_service.h"
#include "core/services/store_copy_identity.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"
#include "modules/cash/cash_screen.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/pos_screen.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"

// Named, so that the helpers never meet those of the other files of the program's unity build.
namespace vantrel::test::shop_copy {
namespace {

const QString kCopyLine =
    QStringLiteral("This store is a copy of a shop's PC: join the shop (Data & sync) to sell and count the cash here.");
const QString kWaitLine =
    QStringLiteral("This PC waits for its letter from the main PC: connect to it to sell and count the cash here.");

// An address on this machine where nothing answers.
QString nobodyThere() {
    QTcpServer taken;
    taken.listen(QHostAddress::LocalHost, 0);
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(taken.serverPort());
    taken.close();
    return address;
}

class ShopCopyTest : public AminasShopTest {
protected:
    // The store of a client of the shop numbering under B, which sold TKB-…-0001, as it is once
    // its file was opened on this PC with "Open a store file…": the shop's data, users and
    // products, and the identity of no PC.
    void aCopyOfClientB(bool drawerOpen = false) {
        mainPc = std::make_unique<AminasMainPc>();
        setSetting(QStringLiteral("device_id"), QStringLiteral("till-b"));
        setSetting(QStringLiteral("number_suffix"), QStringLiteral("B"));
        setSetting(QStringLiteral("sync_host"), mainPc->address());
        setSetting(QStringLiteral("sync_code"), kSyncCode);
        setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
        setSetting(QStringLiteral("lang"), QStringLiteral("en"));
        setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
        ASSERT_EQ(await(scope->syncNow()), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return scope->users().value().size() == 1 && !scope->products().value().empty(); }));
        const db::Product milk = *await(db->run([](db::Session& s) {
            return s.products().selectOne(QStringLiteral("\"barcode\" = ?"), {kMilkBarcode});
        }));
        Sale sale;
        sale.cart = {CartLine{milk, 1000, milk.price, 0}};
        if (drawerOpen) {
            // B's drawer, open with 1 000 DA, and its customer Tom Reed, before the sale.
            await(CashService(*db, QStringLiteral("till-b"), scope->clock()).open(100000, std::nullopt));
            tomReed = await(scope->shopService().saveParty(
                db::PartiesCompanion::insert(QStringLiteral("customer"), QStringLiteral("Tom Reed"))));
        }
        bSold = await(scope->shopService().checkout(sale)).number;
        ASSERT_TRUE(bSold.startsWith(QStringLiteral("TKB-")));
        ASSERT_EQ(await(scope->syncNow()), std::nullopt);
        await(db->transaction([](db::Session& s) { makeThisPcsOwnStoreIn(s); }));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("sync_role")).isEmpty(); }));
    }

    void click(const char* name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The one line of `screen` (shown, or empty when hidden).
    QString lineOn(QWidget* screen) {
        auto* line = screen ? screen->findChild<QLabel*>(QStringLiteral("letterWaitNotice")) : nullptr;
        return line && line->isVisible() ? line->text() : QString();
    }
    // The one line of the till shown now.
    QString tillLine() {
        for (PosScreen* till : app->findChildren<PosScreen*>())
            if (till->isVisible()) return lineOn(till);
        return QStringLiteral("(no till)");
    }
    // The milk scanned at the till, then Pay and Enter: what the payment dialog recorded.
    std::optional<QString> sellMilk() {
        if (!scanMilk()) return std::nullopt;
        auto* till = shown<PosScreen>("posScreen");
        if (Toast::current()) Toast::current()->dismiss();  // what was said before
        QTest::mouseClick(till->cartPanel()->payButton(), Qt::LeftButton);
        paymentAsked = false;
        waitUntil([] { return qobject_cast<PaymentDialog*>(QApplication::activeModalWidget()) || !toastText().isEmpty(); });
        if (!qobject_cast<PaymentDialog*>(QApplication::activeModalWidget())) return std::nullopt;
        paymentAsked = true;
        auto* pay = qobject_cast<PaymentDialog*>(QApplication::activeModalWidget());
        QTest::keyClick(pay->windowHandle(), Qt::Key_Return);  // paid in cash, the amount shown
        waitUntil([&] { return pay->recorded().has_value() || !toastText().isEmpty(); });
        const std::optional<QString> number = pay->recorded() ? std::optional(pay->recorded()->number) : std::nullopt;
        if (number) pay->newSaleButton()->click();
        else pay->reject();
        waitUntil([] { return QApplication::activeModalWidget() == nullptr; });
        return number;
    }
    // The screen of `where`, the page left gone as the program's event loop would take it.
    void go(const QString& where) {
        app->router()->go(where);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Settings ▸ Data & sync, its group open.
    void openDataAndSync() {
        go(QStringLiteral("/settings"));
        auto* settings = shown<SettingsScreen>("settingsScreen");
        ASSERT_NE(settings, nullptr);
        settings->group(QStringLiteral("data"))->setExpanded(true);
    }
    // What the cash register expects in the drawer, as its screen shows it (-1: not shown).
    int64_t drawerFigure() {
        auto* figure = app->findChild<MoneyText*>(QStringLiteral("expectedCash"));
        return figure && figure->isVisible() ? figure->amount() : -1;
    }

    QString bSold;
    QString tomReed;
    bool paymentAsked = false;  // the last sale's Pay opened the payment dialog
};

// Fault: B's file opened on C, the till sold TK-…-0004, the main PC's own number, without a word;
// "Connect to the main PC" wrote the letter B at once, before the main PC had answered. Now the
// till, the cash register and a new document say in one line what the copy waits for, Pay
// refuses the sale with the same words before asking for any money and nothing is numbered; "Connect" while the main PC cannot be
// reached stores no letter; once it answers, the copy has the letter it gave (C: B is B's) and
// the till sells under it, the line gone.
TEST_F(ShopCopyTest, ACopyOfAClientsFileSaysSoWhereItSellsAndSellsUnderTheLetterTheMainPcGave) {
    aCopyOfClientB();
    showTheFrame();
    signInAsAmina();
    ASSERT_TRUE(waitUntil([&] { return tillLine() == kCopyLine; })) << tillLine().toStdString();
    const int64_t documents = count(QStringLiteral("documents"));
    EXPECT_EQ(sellMilk(), std::nullopt);
    EXPECT_FALSE(paymentAsked) << "Pay asked for the money of a sale it cannot number";
    EXPECT_EQ(toastText(), kCopyLine);
    EXPECT_EQ(count(QStringLiteral("documents")), documents);
    EXPECT_EQ(count(QStringLiteral("sequences")), 0);
    if (Toast::current()) Toast::current()->dismiss();

    go(QStringLiteral("/cash"));
    CashScreen* cash = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (cash = app->findChild<CashScreen*>()) && cash->isVisible(); }));
    EXPECT_EQ(lineOn(cash), kCopyLine);
    go(QStringLiteral("/sales"));
    click("newDocument");
    EXPECT_EQ(lineOn(shown("documentEditor")), kCopyLine);
    // Left by its back button, as a user must: the editor's page covers the whole window, rail
    // included, and while it is open the till below takes none of its keys.
    click("pageBack");

    // Settings ▸ Data & sync ▸ Connect to the main PC, while the main PC cannot be reached.
    go(QStringLiteral("/settings"));
    auto* settings = shown<SettingsScreen>("settingsScreen");
    ASSERT_NE(settings, nullptr);
    settings->group(QStringLiteral("data"))->setExpanded(true);
    click("syncRoleDevice");
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("sync_role")) == QStringLiteral("device"); }));
    EXPECT_FALSE(scope->settingsMap().contains(QStringLiteral("number_suffix")));
    auto* host = shown<QLineEdit>("deviceHost");
    auto* code = shown<QLineEdit>("deviceCode");
    auto* letter = shown<QLineEdit>("deviceLetter");
    ASSERT_TRUE(host && code && letter);
    EXPECT_EQ(letter->text(), QStringLiteral("B"));
    type(host, nobodyThere());
    code->clear();
    type(code, kSyncCode);
    click("deviceConnect");
    ASSERT_TRUE(waitUntil([&] { return scope->syncStatus().value().error.has_value() && !scope->syncStatus().value().busy; }));
    EXPECT_FALSE(scope->settingsMap().contains(QStringLiteral("number_suffix")));
    EXPECT_EQ(scope->setting(QString::fromLatin1(db::kLetterAskedKey)), QStringLiteral("B"));
    // The till now says what this copy waits for: the main PC's letter, not a join.
    go(QStringLiteral("/pos"));
    EXPECT_TRUE(waitUntil([&] { return tillLine() == kWaitLine; })) << tillLine().toStdString();
    EXPECT_EQ(sellMilk(), std::nullopt);
    EXPECT_EQ(toastText(), kWaitLine);
    if (Toast::current()) Toast::current()->dismiss();

    // The main PC answers: the letter it gives is C, and it says B is another PC's.
    openDataAndSync();
    host = shown<QLineEdit>("deviceHost");
    letter = shown<QLineEdit>("deviceLetter");
    ASSERT_TRUE(host && letter);
    EXPECT_EQ(letter->text(), QStringLiteral("B"));
    host->clear();
    type(host, mainPc->address());
    click("deviceConnect");
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("number_suffix")) == QStringLiteral("C"); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return letter->text() == QStringLiteral("C"); }));
    EXPECT_FALSE(scope->settingsMap().contains(QString::fromLatin1(db::kShopCopyKey)));
    EXPECT_TRUE(waitUntil([&] {
        return toastText() == QStringLiteral("The letter B is already used by another PC of the shop: this PC's numbers now "
                                             "carry the letter C.");
    })) << toastText().toStdString();
    if (Toast::current()) Toast::current()->dismiss();

    go(QStringLiteral("/pos"));
    ASSERT_TRUE(waitUntil([&] { return tillLine().isEmpty(); })) << tillLine().toStdString();
    const std::optional<QString> sold = sellMilk();
    ASSERT_TRUE(sold.has_value()) << toastText().toStdString();
    EXPECT_TRUE(sold->startsWith(QStringLiteral("TKC-"))) << sold->toStdString();
    EXPECT_NE(*sold, bSold);
}

// Fault: F, a copy of B's file with B's drawer open: Customers ▸ Tom Reed ▸ Record a payment, 200 DA
// cash, said "Payment recorded" and F's cash register rose by 200 DA right under the line "…count
// the cash here"; once F joined, every PC's drawer expected F's 200 DA, money B's drawer never
// held. A gift voucher sold for cash on F did the same. Now the payment and the voucher are refused
// with the copy's line, nothing is stored and the drawer's figure stays.
TEST_F(ShopCopyTest, ACopyRecordsNoCashPaymentNorVoucherIntoTheShopsDrawer) {
    aCopyOfClientB(true);
    showTheFrame();
    signInAsAmina();
    // B's drawer as F holds it: 1 000 DA opening float and B's Milk sold in cash.
    go(QStringLiteral("/cash"));
    ASSERT_TRUE(waitUntil([&] { return drawerFigure() == 112000; })) << drawerFigure();
    const int64_t payments = count(QStringLiteral("payments"));

    // Customers ▸ Tom Reed ▸ Record a payment: 200 DA in cash, Save.
    go(QStringLiteral("/customers"));
    auto* rows = shown<QAbstractItemView>("partyRows");
    ASSERT_NE(rows, nullptr);
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        for (int r = 0; r < rows->model()->rowCount(); ++r)
            if (rows->model()->index(r, 0).data().toString().contains(QStringLiteral("Tom Reed"))) row = r;
        return row >= 0;
    }));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(row, 0)).center());
    click("recordPaymentButton");
    QPointer<QDialog> dialog = waitDialog(QStringLiteral("recordPaymentDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* method = dialog->findChild<QComboBox*>(QStringLiteral("paymentMethod"));
    ASSERT_NE(method, nullptr);
    method->setCurrentIndex(method->findData(QStringLiteral("cash")));
    type(dialog->findChild<MoneyField*>(QStringLiteral("paymentAmount"))->edit(), QStringLiteral("200"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("paymentSave")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), kCopyLine);
    EXPECT_TRUE(dialog && dialog->isVisible());  // kept, with what was typed
    EXPECT_EQ(count(QStringLiteral("payments")), payments);
    if (dialog) dialog->reject();
    EXPECT_NE(toastText(), QStringLiteral("Payment recorded"));
    if (Toast::current()) Toast::current()->dismiss();

    // The till's gift voucher, 50 DA.
    go(QStringLiteral("/pos"));
    click("giftVoucherButton");
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* voucher = QApplication::activeModalWidget();
    type(voucher->findChild<MoneyField*>(QStringLiteral("voucherAmount"))->edit(), QStringLiteral("50"));
    QTest::mouseClick(voucher->findChild<QPushButton*>(QStringLiteral("voucherConfirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == kCopyLine; })) << toastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("vouchers")), 0);
    EXPECT_EQ(count(QStringLiteral("payments")), payments);

    // The cash register shows B's drawer as it was (the opening float first, then the summary).
    go(QStringLiteral("/cash"));
    EXPECT_TRUE(waitUntil([&] { return drawerFigure() == 112000; })) << drawerFigure();
}

// Fault: G, a client of the shop under B, had "C" typed in Settings ▸ Data & sync while the main PC
// was switched off; "Sync now" wrote C as its letter at once and G sold TKC-…, which PC C sells
// too. The letter typed is now only asked: G sells under B until the main PC answers; C being
// another PC's, the main PC leaves G its B and G says so; the panel shows B again.
TEST_F(ShopCopyTest, ALetterTypedWhileTheMainPcIsOffIsOnlyAskedAndTheAnswerIsShown) {
    mainPc = std::make_unique<AminasMainPc>();
    // C is another PC's.
    await(mainPc->db->transaction([](db::Session& s) { s.setSetting(QStringLiteral("number_letter_C"), QStringLiteral("till-c")); }));
    setSetting(QStringLiteral("device_id"), QStringLiteral("till-g"));
    setSetting(QStringLiteral("sync_host"), mainPc->address());
    setSetting(QStringLiteral("sync_code"), kSyncCode);
    setSetting(QString::fromLatin1(db::kLetterAskedKey), QStringLiteral("B"));
    setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
    setSetting(QStringLiteral("lang"), QStringLiteral("en"));
    setSetting(QStringLiteral("tour_done"), QStringLiteral("1"));
    ASSERT_EQ(await(scope->syncNow()), std::nullopt);
    ASSERT_EQ(scope->setting(QStringLiteral("number_suffix")), QStringLiteral("B"));
    ASSERT_TRUE(waitUntil([&] { return scope->users().value().size() == 1 && !scope->products().value().empty(); }));
    showTheFrame();
    signInAsAmina();
    if (Toast::current()) Toast::current()->dismiss();

    // Settings ▸ Data & sync: the main PC's address where nothing answers, "C" typed, Sync now.
    openDataAndSync();
    auto* host = shown<QLineEdit>("deviceHost");
    auto* letter = shown<QLineEdit>("deviceLetter");
    ASSERT_TRUE(host && letter);
    EXPECT_EQ(letter->text(), QStringLiteral("B"));
    host->clear();
    type(host, nobodyThere());
    letter->clear();
    type(letter, QStringLiteral("c"));
    click("deviceConnect");
    ASSERT_TRUE(waitUntil([&] { return scope->syncStatus().value().error.has_value() && !scope->syncStatus().value().busy; }));
    EXPECT_EQ(scope->setting(QStringLiteral("number_suffix")), QStringLiteral("B"));
    EXPECT_EQ(scope->setting(QString::fromLatin1(db::kLetterAskedKey)), QStringLiteral("C"));
    EXPECT_EQ(letter->text(), QStringLiteral("C"));  // what was asked stays shown

    go(QStringLiteral("/pos"));
    EXPECT_TRUE(waitUntil([&] { return tillLine().isEmpty(); })) << tillLine().toStdString();
    const std::optional<QString> sold = sellMilk();
    ASSERT_TRUE(sold.has_value()) << toastText().toStdString();
    EXPECT_TRUE(sold->startsWith(QStringLiteral("TKB-"))) << sold->toStdString();

    // The main PC back: C is another PC's; G keeps B and says why.
    openDataAndSync();
    host = shown<QLineEdit>("deviceHost");
    letter = shown<QLineEdit>("deviceLetter");
    ASSERT_TRUE(host && letter);
    EXPECT_EQ(letter->text(), QStringLiteral("C"));  // still asked
    host->clear();
    type(host, mainPc->address());
    click("deviceConnect");
    ASSERT_TRUE(waitUntil([&] { return !scope->settingsMap().contains(QString::fromLatin1(db::kLetterAskedKey)); }, 20000));
    EXPECT_EQ(scope->setting(QStringLiteral("number_suffix")), QStringLiteral("B"));
    EXPECT_TRUE(waitUntil([&] { return letter->text() == QStringLiteral("B"); })) << letter->text().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return toastText() == QStringLiteral("The letter C is already used by another PC of the shop: this PC's numbers now "
                                             "carry the letter B.");
    })) << toastText().toStdString();
}

}  // namespace
}  // namespace vantrel::test::shop_copy
