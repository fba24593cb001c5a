/*
 * Drives the checkout screen as a cashier does, with keys, clicks, scans and resizes, then checks
 * what it shows and what reaches the database. Opening the till gives a window whose cart lives in
 * the scope, so a cart filled through PosCart outlives the window. Scans, holds, removals and
 * payments finish later, so the tests wait for a visible result before they read the store; where
 * nothing must happen, they let a short time pass first. Prices are in hundredths of a dinar and
 * quantities in thousandths: 15000 is 150 DA, 500 is half a kilo.
 */
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/sales/payment_dialog.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/money/line_bounds.h"
#include "core/money/money_text.h"
#include "core/services/shop_service.h"
#include "modules/pos/returns/return_dialog.h"
#include "modules/pos/till/held_bar.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_fixture.h"
#include "modules/pos/till/till_product_model.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

// The text of a PDF as poppler's pdftotext reads it.
QString pdfText(const QByteArray& pdf) {
    // The directory and the ticket in it are removed when this object goes out of scope, so the
    // text has to be read before the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ticket.pdf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    // Closing flushes the bytes to disk; pdftotext opens the same path on its own and could
    // otherwise read a short document.
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Output is collected after the tool ends or the time runs out. If it never started, the text
    // is empty and the caller's checks for names in it fail.
    p.waitForFinished(::vantrel::test::kToolMs);
    // No-break spaces become plain ones, so callers can search for text written with ordinary
    // spaces.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
}

// Null when no modal window is open or when the open one is of another class, so it can be polled
// in waitUntil until the expected dialog appears.
template <class T>
T* modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Checks both sides of the width where the layout switches: at 860 px the cart panel shows, at 859
// px the cart button replaces it. At 699 px the calculator gives way to the overflow button, while
// hold and clear keep their places.
TEST_F(TillTest, BodyWidthDecidesBetweenThePanelAndTheCartButton) {
    product("Cola", 15000);
    product("Lait", 9999);
    openTill(1280, 720);
    EXPECT_EQ(till->titleLabel()->text(), "Checkout");
    // A shop keeps a register; none is open yet.
    EXPECT_TRUE(waitUntil([&] { return till->openRegisterButton()->isVisible(); }));
    EXPECT_EQ(till->openRegisterButton()->text(), "Open the register");
    for (const auto& p : {"Cola", "Lait"}) {
        std::optional<db::Product> found;
        // The product is taken from the till's own model, so the test also proves that the screen
        // has loaded it; a name not loaded leaves the optional empty and stops the test.
        for (const auto& tp : till->productModel()->allProducts())
            if (tp.name == p) found = tp.toProduct();
        ASSERT_TRUE(found);
        till->addProduct(*found);
    }
    EXPECT_TRUE(till->cartPanel()->isVisible());
    EXPECT_FALSE(till->cartButton()->isVisible());
    EXPECT_EQ(till->cartPanel()->payButton()->text(), "Pay (F12)");
    till->resize(859, 720);
    // The switch between panel and button is read after pending events are handled, since a resize
    // can leave layout work queued.
    QApplication::processEvents();
    EXPECT_FALSE(till->cartPanel()->isVisible());
    EXPECT_TRUE(till->cartButton()->isVisible());
    EXPECT_TRUE(till->cartButton()->text().startsWith("2 items"));
    // One pixel wider than before brings the panel back, which shows that the switch works in both
    // directions and that 860 belongs to the wide layout.
    till->resize(860, 720);
    QApplication::processEvents();
    EXPECT_TRUE(till->cartPanel()->isVisible());
    till->resize(699, 720);
    QApplication::processEvents();
    EXPECT_TRUE(till->overflowButton()->isVisible());
    EXPECT_FALSE(till->calculatorButton()->isVisible());
    EXPECT_TRUE(till->holdButton()->isVisible());
    EXPECT_TRUE(till->clearButton()->isVisible());
}

// Arabic puts the cart panel on the left, French on the right. With VANTREL_SCREENSHOT_DIR set (a
// run under Xvfb) each layout is also saved as a picture to look at.
TEST_F(TillTest, CartPanelStandsAtTheEndSideOfEachLanguage) {
    const db::Product cola = product("Cola", 15000);
    const db::Product lait = product("Lait", 9999, db::units::kg);
    struct Case {
        Lang lang;
        const char* title;
        const char* pay;
        bool panelLeft;
    } cases[] = {{Lang::Ar, "الصندوق", "دفع (F12)", true}, {Lang::Fr, "Caisse", "Encaisser (F12)", false}};
    for (const Case& c : cases) {
        useLook(c.lang);
        // The cart belongs to the scope and survives till.reset(), so without this the French
        // round would start with the lines of the Arabic one.
        PosCart::of(scope.get()).cartNotifier().clear();
        openTill(1280, 720);
        PosCart::of(scope.get()).cartNotifier().add(cola, 2000);
        PosCart::of(scope.get()).cartNotifier().add(lait, 500);
        QApplication::processEvents();
        EXPECT_EQ(till->titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(till->cartPanel()->payButton()->text(), QString::fromUtf8(c.pay));
        // Both positions are mapped to the till's own coordinates; each widget's x() is relative
        // to its parent and the two could not be compared.
        const int panelX = till->cartPanel()->mapTo(till.get(), QPoint(0, 0)).x();
        const int areaX = till->productArea()->mapTo(till.get(), QPoint(0, 0)).x();
        EXPECT_EQ(panelX < areaX, c.panelLeft) << langCode(c.lang).toStdString();
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(300);
            till->grab().save(QString::fromUtf8(dir) + QStringLiteral("/till_%1.png").arg(langCode(c.lang)));
        }
        till->resize(859, 720);
        QApplication::processEvents();
        EXPECT_FALSE(till->cartPanel()->isVisible());
        // The cart holds two pieces of one product and half a kilo of another, and the label is
        // expected to start with the words for 2 items in the language shown.
        EXPECT_TRUE(till->cartButton()->text().startsWith(L(c.lang).items(2))) << till->cartButton()->text().toStdString();
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(300);
            till->grab().save(QString::fromUtf8(dir) + QStringLiteral("/till_%1_859.png").arg(langCode(c.lang)));
        }
        // The window is destroyed before the language changes, so the next round builds a new one
        // in its own language.
        till.reset();
    }
    // Later tests compare English words. The checks in the loop are EXPECTs, which do not leave
    // the test, so the language is put back even when one fails.
    useLook(Lang::En);
}

// Tries the lower edge of the range: six digits offer to create the product, five do not. The
// offer also needs a registered opener, so a missing one hides the button even for a code of the
// right length.
TEST_F(TillTest, AnUnknownCodeSoundsAndOffersToCreateTheProductOnlyForSixToFourteenDigits) {
    product("Cola", 15000);
    QStringList opened;
    scope->productFormOpener = [&opened](QWidget*, const QString& code) { opened << code; };
    openTill();
    focusTile();
    type("123456");
    // The keys were typed with the focus on a tile, so this shows that the till itself moves the
    // typing into the search field.
    EXPECT_TRUE(till->searchField()->hasFocus());
    enter();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Product not found"; }));
    EXPECT_EQ(played(), std::vector<AppSound>{AppSound::error});
    ASSERT_TRUE(Toast::current()->actionButton());
    EXPECT_EQ(Toast::current()->actionButton()->text(), "Create product");
    EXPECT_EQ(till->searchField()->text(), "123456");  // back, since nothing was typed since
    // The action hands over the code that was scanned, so the form can start with it filled in.
    Toast::current()->actionButton()->click();
    EXPECT_EQ(opened, QStringList{"123456"});

    // Five digits, or no opener registered: the notice carries no action.
    for (const bool withOpener : {true, false}) {
        // The first round keeps the opener and scans five digits; the second removes the opener
        // and scans six. Each round thus lacks just one of the two conditions.
        if (!withOpener) scope->productFormOpener = nullptr;
        // The notice of the previous scan has the same words. Left on screen, it would satisfy the
        // wait below at once and the check would read the old notice.
        if (Toast::current()) Toast::current()->dismiss();
        till->searchField()->clear();
        scanOnTile(withOpener ? "12345" : "123456");
        ASSERT_TRUE(waitUntil([&] { return toastText() == "Product not found"; }));
        EXPECT_EQ(Toast::current()->actionButton(), nullptr);
    }
}

// A store without products: the till says so and, to a user who may add products, offers a
// button that opens the product form; a cashier reads the sentence alone.
TEST_F(TillTest, AnEmptyTillOffersToAddTheFirstProductToAUserWithTheRight) {
    QStringList opened;
    // The prefix makes a call with an empty code easy to tell in the list: adding the first
    // product gives "form:", with nothing after it.
    scope->productFormOpener = [&opened](QWidget*, const QString& code) { opened << QStringLiteral("form:") + code; };
    const struct {
        const char* role;
        bool offered;
    } cases[] = {{"owner", true}, {"cashier", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        signInAs(QString::fromLatin1(c.role));
        openTill();
        ASSERT_TRUE(waitUntil([&] { return till->productsEmpty()->isVisible(); }));
        EXPECT_EQ(till->productsEmpty()->text(), QStringLiteral("No products yet. Add the first one."));
        auto* add = till->productsEmpty()->findChild<QPushButton*>(QStringLiteral("addFirstProduct"));
        // The button exists for the cashier too and is merely hidden, so the right is checked
        // through visibility and not through a missing widget.
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->isVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(add->text(), QStringLiteral("Add a product"));
            QTest::mouseClick(add, Qt::LeftButton);
            EXPECT_EQ(opened, QStringList{QStringLiteral("form:")});
        }
        till.reset();
    }
}

// Cheese sold by the kilo comes back at the till to the last gram: the receipt scanned, a weight
// typed and one kilo more with "+", then the rest in a second return.
TEST_F(TillTest, WeighedGoodsComeBackAtTheTillToTheLastGram) {
    const db::Product cheese = product("Cheese", 120000, db::units::kg);
    Sale sale;
    // 1750 is 1.75 kg at 1200 DA a kilo. The two returns below, 1500 and 250, add up to exactly
    // this quantity.
    sale.cart = {CartLine{cheese, 1750, 120000, 0}};
    const db::Document receipt = await(scope->shopService().checkout(sale));
    openTill();
    const struct Step {
        const char* left;
        const char* typed;  // none: only "+"
        const char* chosen;
        int64_t stock;
    } steps[] = {{"/ 1,75", "0,5", "1,5", 100000 - 250}, {"/ 0,25", nullptr, "0,25", 100000}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.left);
        till->activateWindow();  // back from the dialog of the return before
        ASSERT_TRUE(QTest::qWaitForWindowActive(till.get()));
        scanOnTile(receipt.number);
        ReturnDialog* d = nullptr;
        // The dialog can be up before its receipt is read, so the wait also asks for the sale; the
        // line rows are looked at after that.
        ASSERT_TRUE(waitUntil([&] { return (d = modal<ReturnDialog>()) && d->sale().has_value(); }));
        QApplication::processEvents();
        ASSERT_EQ(d->lineRows().size(), 1u);
        const ReturnDialog::LineRow row = d->lineRows()[0];
        EXPECT_EQ(row.left->text(), step.left);
        if (step.typed) {
            row.qty->setFocus();
            row.qty->selectAll();
            QTest::keyClicks(row.qty, QString::fromLatin1(step.typed));
            EXPECT_FALSE(d->qtyErrorLabel()->isVisible()) << d->qtyErrorLabel()->text().toStdString();
        }
        QTest::mouseClick(row.plus, Qt::LeftButton);
        // "+" adds one kilo but stops at what is left to return: 0.5 becomes 1.5 in the first
        // step, while in the second, with 0.25 left, it gives 0.25 and not 1.
        EXPECT_EQ(row.qty->text(), step.chosen);
        ASSERT_TRUE(d->confirmButton()->isEnabled());
        // Confirming may delete the dialog as well as hide it. The guarded pointer turns null in
        // that case, so the wait below never touches a dead object.
        QPointer<ReturnDialog> shown(d);
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return shown.isNull() || !shown->isVisible(); }));
        EXPECT_EQ(await(scope->shopService().stockOf(cheese.id)), step.stock);
        if (Toast* t = Toast::current()) t->dismiss();
    }
    // Two credit notes are expected, in the order they were made, with the exact thousandths
    // returned and no rounding to whole kilos.
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(qty, '+') FROM (SELECT l.qty FROM document_lines l JOIN "
                                    "documents d ON d.id = l.document_id WHERE d.kind = 'credit_note' "
                                    "ORDER BY d.number)")),
              "1500+250");
}

TEST_F(TillTest, AReceiptNumberOpensTheReturnDialogAndEmptiesTheField) {
    product("Cola", 15000);
    openTill();
    // No sale with this number was recorded by the test, and it is typed in lower case: the form
    // of the code is enough to open the dialog, which receives it as typed.
    scanOnTile("tk-2025-0042");
    ASSERT_TRUE(waitUntil([&] { return modal<ReturnDialog>() != nullptr; }));
    EXPECT_EQ(modal<ReturnDialog>()->numberEdit()->text(), "tk-2025-0042");
    EXPECT_EQ(till->searchField()->text(), "");
    // Typing under the dialog never reaches the till's field.
    QTest::keyClick(modal<ReturnDialog>()->windowHandle(), Qt::Key_X);
    EXPECT_EQ(till->searchField()->text(), "");
}

// The second code is typed without waiting for the first to be found. Each must still give its own
// line, in the order scanned, with neither code running into the other in the search field.
TEST_F(TillTest, ScansInOneBurstGiveOneLineEachAndCtrlRTypesNothing) {
    productWithBarcode("Cola", 15000, "6130000000011");
    productWithBarcode("Lait", 9999, "6130000000028");
    openTill();
    focusTile();
    type("6130000000011");
    enter();
    type("6130000000028");
    enter();
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    EXPECT_EQ(lines()[0].product.name, "Cola");
    EXPECT_EQ(lines()[1].product.name, "Lait");
    EXPECT_EQ(played(), (std::vector<AppSound>{AppSound::scan, AppSound::scan}));
    EXPECT_EQ(till->searchField()->text(), "");
    focusTile();
    // Key presses on the window are forwarded to the search field, but a shortcut must not be
    // taken as text, not even as a control character.
    QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(till->searchField()->text(), "");
}

TEST_F(TillTest, ArabicIndicDigitsOfAScannerFindTheProduct) {
    productWithBarcode("Cola", 15000, "6130000000011");
    openTill();
    focusTile();
    // The barcode is stored with Latin digits, so the till has to convert the digits typed before
    // it looks the product up.
    type(QStringLiteral("٦١٣٠٠٠٠٠٠٠٠١١"));
    enter();
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
}

TEST_F(TillTest, AScaleCodeAddsItsWeightAndTwiceMakesOneLine) {
    addProductWithSku("Viande", 120000, "12345");
    openTill();
    // In the code, 12345 is the product's SKU and 01250 the weight, 1.25 kg. Two scans give 1250 +
    // 1250 = 2500 on a single line.
    for (int i = 0; i < 2; ++i) scanOnTile("2012345012508");
    ASSERT_TRUE(waitUntil([&] { return !lines().empty() && lines()[0].qty == 2500; }));
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(TillTest, OneMatchingProductIsTakenOnEnter) {
    product("Coca Cola", 15000);
    product("Pepsi", 12000);
    openTill();
    focusTile();
    type("coca");
    // "coca" leaves one product of the two on screen. That single match is what lets Enter take
    // it, although the text is no barcode.
    EXPECT_EQ(productsShown(), 1);
    enter();
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
    EXPECT_EQ(lines()[0].product.name, "Coca Cola");
}

TEST_F(TillTest, HoldsAreNumberedAndKeptByteExact) {
    const db::Product cola = product("Cola", 15000);
    const db::Product lait = product("Lait", 9999, db::units::kg);
    openTill();
    CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
    cart.add(cola, 2000);
    cart.add(lait, 500);
    till->holdCart();
    // The cart empties once the hold is written, so an empty cart means that the setting can be
    // read from the store.
    ASSERT_TRUE(waitUntil([&] { return cart.isEmpty(); }));
    const QString stored = sqlite("SELECT value FROM settings WHERE key = 'held_sales'");
    // The whole value is matched, so the order of keys and the absence of spaces count too. A line
    // is stored as product id, quantity and unit price; the time has three or six decimals.
    EXPECT_TRUE(QRegularExpression(
                    R"(^\[\{"id":"[0-9a-f-]{36}","n":1,"at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?","l":\[\["[^"]+",2000,15000\],\["[^"]+",500,9999\]\]\}\]$)")
                    .match(stored)
                    .hasMatch())
        << stored.toStdString();
    HeldBar* bar = till->cartPanel()->heldBar();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == 1; }));
    // Two pieces at 150 DA make 300 DA, and half a kilo at 99.99 DA makes 49.995, rounded to 50:
    // 350 DA in all. The invisible marks isolate the amount from the direction of the text around
    // it.
    EXPECT_EQ(bar->chips()[0]->text(), QStringLiteral("Customer 1 · \u2066350\u00a0DA\u2069"));

    cart.add(cola);
    till->holdCart();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == 2; }));
    EXPECT_TRUE(bar->chips()[1]->text().startsWith("Customer 2 · "));
    bar->chips()[0]->click();  // resume 1 on an empty cart
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2 && bar->chips().size() == 1; }));
    EXPECT_EQ(lines()[1].qty, 500);
    till->holdCart();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == 2; }));
    // The sale taken back and held again gets a new number, 3, and goes to the end; number 1 is
    // not reused while Customer 2 is still waiting.
    EXPECT_TRUE(bar->chips()[1]->text().startsWith("Customer 3 · "));
}

// Fault: "Delete this item?" over a held sale took Enter as Confirm, so the next scan at the till
// (its code and Enter) deleted the held customer's cart. Enter there now keeps it, whether the code
// comes at once (a scanner) or key by key; only a click on Confirm deletes.
TEST_F(TillTest, AScanWhileDeletingAHeldSaleIsAskedKeepsIt) {
    const db::Product cola = product("Cola", 15000);
    openTill();
    CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
    HeldBar* bar = till->cartPanel()->heldBar();
    cart.add(cola, 2000);
    till->holdCart();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == 1; }));
    // Kept as a reference: after each attempt the stored value must be the same text, not merely
    // hold one sale.
    const QString held = sqlite("SELECT value FROM settings WHERE key = 'held_sales'");
    for (const bool scanner : {false, true}) {
        SCOPED_TRACE(scanner ? "scanned" : "key by key");
        bar->deleteMarks()[0]->click();
        QWidget* ask = waitForQuestion(QStringLiteral("confirmDialog"));
        ASSERT_TRUE(ask && scanInto(ask, QStringLiteral("6130000000024"), scanner));
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        // A deletion started by Enter would be written after the question closes. Letting the
        // store finish, and the screen catch up, gives such a deletion time to show before the
        // checks.
        drain(*db);
        QTest::qWait(100);
        EXPECT_EQ(bar->chips().size(), 1);
        EXPECT_EQ(sqlite("SELECT value FROM settings WHERE key = 'held_sales'"), held);
    }
}

// A bad element hides only itself, and the next write keeps the unreadable value aside.
TEST_F(TillTest, AnUnreadableHeldSaleIsKeptAsideBeforeItIsReplaced) {
    const db::Product cola = product("Cola", 15000);
    // The second element has its number as the text "2" and not as a figure, which makes it the
    // unreadable one. The first is accepted even with an empty list of lines, so one chip is
    // expected.
    const QString bad = QStringLiteral(
        R"([{"id":"a","n":1,"at":"2026-12-14T09:05:07.042","l":[]},{"id":"b","n":"2","at":"2026-12-14T09:05:07.042","l":[]}])");
    setSetting("held_sales", bad);
    openTill();
    HeldBar* bar = till->cartPanel()->heldBar();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == 1; }));
    PosCart::of(scope.get()).cartNotifier().add(cola);
    till->holdCart();
    ASSERT_TRUE(waitUntil([&] { return bar->chips().size() == 2; }));
    // What is set aside is the entire former value, the readable element included, so nothing of
    // it is lost when the list is rewritten.
    EXPECT_EQ(sqlite("SELECT value FROM settings WHERE key = 'held_sales_unreadable'"), bad);
    // The number 2 is free to be given: the one in the unreadable element is not counted among the
    // held sales.
    EXPECT_TRUE(bar->chips()[1]->text().startsWith("Customer 2 · "));
}

// A write that fails shows the failure notice and leaves the cart as it was.
TEST_F(TillTest, AFailedHoldOrRemovalLeavesTheCart) {
    const db::Product cola = product("Cola", 15000);
    openTill();
    PosCart::of(scope.get()).cartNotifier().add(cola);
    // With the database closed, the writes that follow fail. The cart is filled before this, and
    // it lives in memory, so its lines can still be read.
    await(db->close());
    till->holdCart();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Something went wrong. Nothing was saved."; }));
    EXPECT_EQ(lines().size(), 1u);
    // The removal must raise a notice of its own with the same words; the first one left on screen
    // would pass the wait below too early.
    Toast::current()->dismiss();
    till->clearCart();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    for (QPushButton* b : QApplication::activeModalWidget()->findChildren<QPushButton*>())
        if (b->text() == "Entry mistake") b->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Something went wrong. Nothing was saved."; }));
    EXPECT_EQ(lines().size(), 1u);
}

// Taking away the last piece removes the line, so it asks for a reason first. Cancel leaves the
// line and logs nothing; a reason removes the line and writes one entry.
TEST_F(TillTest, RemovingTheLastPieceAsksWhyAndLogsIt) {
    const db::Product cola = product("Cola", 15000);
    const db::User cashier = signInAs("cashier");
    openTill();
    PosCart::of(scope.get()).cartNotifier().add(cola);
    ASSERT_EQ(till->cartPanel()->rows().size(), 1);
    till->cartPanel()->rows()[0]->minusButton()->click();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    QApplication::activeModalWidget()->findChild<QPushButton*>("removeReasonCancel")->click();
    // The absence of a change cannot be waited for, so a short pause lets a wrong removal or log
    // entry appear before the counts are read.
    QTest::qWait(50);
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE entity = 'cart'"), 0);

    till->cartPanel()->rows()[0]->minusButton()->click();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    for (QPushButton* b : QApplication::activeModalWidget()->findChildren<QPushButton*>())
        if (b->text() == "Entry mistake") b->click();
    ASSERT_TRUE(waitUntil([&] { return lines().empty(); }));
    // The log names the product by its name, not its id, and keeps the reason in the details
    // beside the id of the user signed in.
    EXPECT_EQ(sqlite("SELECT action, entity, entity_id, details, user_id FROM audit_log WHERE entity = 'cart'"),
              "remove|cart|Cola|Entry mistake|" + cashier.id);
}

TEST_F(TillTest, CashierDiscountLimitAndPercentageChips) {
    const db::Product a = product("A", 100000);
    signInAs("cashier");
    openTill();
    PosCart::of(scope.get()).cartNotifier().add(a);
    auto discountDialog = [&](const QString& text) {
        till->cartPanel()->discountButton()->click();
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget* d = QApplication::activeModalWidget();
        d->findChild<MoneyField*>("discountField")->setText(text);
        d->findChild<QPushButton*>("dialogOk")->click();
    };
    // The cart comes to 1000 DA, so the cashier's 10 % is 100 DA: the field's "100" is stored as
    // 10000 and sits exactly on the limit, which is still allowed.
    discountDialog("100");
    ASSERT_TRUE(waitUntil([&] { return PosCart::of(scope.get()).cartDiscount().value() == 10000; }));
    EXPECT_TRUE(toasts.shown.isEmpty());  // within the limit: no notice, no approval
    // One hundredth of a dinar past the limit, 10001 against 10000, is enough to ask for approval.
    discountDialog("100,01");
    // The limit's notice, then the approval (refused here: nobody can approve yet).
    ASSERT_TRUE(waitUntil([&] { return toasts.shown.contains("Cashiers can give at most 10 % discount."); }));
    QTest::qWait(50);
    while (QWidget* m = QApplication::activeModalWidget()) {  // the approval, declined
        m->close();
        QApplication::processEvents();
    }
    // A declined approval leaves the discount given before, not zero.
    EXPECT_EQ(PosCart::of(scope.get()).cartDiscount().value(), 10000);

    PosCart::of(scope.get()).cartNotifier().clear();
    const db::Product b = product("B", 123456);
    PosCart::of(scope.get()).cartNotifier().add(b);
    till->cartPanel()->discountButton()->click();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* d = QApplication::activeModalWidget();
    d->findChild<QPushButton*>("discountChip15")->click();
    // 15 % of 123456 is 18518.4, cut to 18518 and shown as 185,18. The chip fills the field, and
    // nothing is applied until the dialog is confirmed.
    EXPECT_EQ(d->findChild<MoneyField*>("discountField")->text(), QStringLiteral("185,18"));
}

TEST_F(TillTest, ADiscountAboveTheAmountSaysSo) {
    const db::Product a = product("A", 1000);
    // An owner is used because the cashier's 10 % limit would stop these figures first; here the
    // amount of the cart is the bound.
    signInAs("owner");
    openTill();
    PosCart::of(scope.get()).cartNotifier().add(a);
    till->cartPanel()->discountButton()->click();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* d = QApplication::activeModalWidget();
    auto* field = d->findChild<MoneyField*>("discountField");
    field->setText("11");
    d->findChild<QPushButton*>("dialogOk")->click();
    // Said under the field, the dialog left open to put it right.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), d);
    EXPECT_EQ(field->errorText(), "The discount is larger than the amount.");
    EXPECT_EQ(PosCart::of(scope.get()).cartDiscount().value(), 0);
    // The cart comes to 10 DA, so a discount equal to the whole amount is accepted, while 11 was
    // refused.
    field->setText("10");
    d->findChild<QPushButton*>("dialogOk")->click();
    ASSERT_TRUE(waitUntil([&] { return PosCart::of(scope.get()).cartDiscount().value() == 1000; }));
}

TEST_F(TillTest, AGiftVoucherIsSoldOnlyForAnAmountAboveZero) {
    openTill();
    till->sellVoucher();
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    QWidget* d = QApplication::activeModalWidget();
    auto* confirm = d->findChild<QPushButton*>("voucherConfirm");
    auto* amount = d->findChild<MoneyField*>("voucherAmount");
    // An empty field, zero and letters each keep the button disabled; a positive amount enables it
    // at once, without leaving the field.
    EXPECT_FALSE(confirm->isEnabled());
    amount->setText("0");
    EXPECT_FALSE(confirm->isEnabled());
    amount->setText("abc");
    EXPECT_FALSE(confirm->isEnabled());
    amount->setText("500");
    EXPECT_TRUE(confirm->isEnabled());
    confirm->click();
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) AS n FROM vouchers") == 1; }));
}

// A product an older PC priced past what a line takes is refused with its name and the bound
// before any payment is asked: as it is added, and at F12 when it came into the cart another way
// (a held sale taken back); nothing is recorded and the cart stays for the cashier to change.
TEST_F(TillTest, ALinePastItsBoundsIsRefusedBeforeThePaymentWithWords) {
    const db::Product gold = product("Gold bar", 1000);
    // The price is written straight into the table, one hundredth of a dinar above the highest
    // unit price, so it sits just outside the bound.
    await(db->run([id = gold.id](db::Session& s) {
        return s.execute(QStringLiteral("UPDATE products SET price = ? WHERE id = ?"), {kMaxUnitPrice + 1, id});
    }));
    openTill();
    // Read again after the update: the object returned at creation still carries the old price of
    // 1000 and would be accepted.
    const db::Product stored = await(db->run([id = gold.id](db::Session& s) { return *s.products().byId(id); }));
    const QString words = QStringLiteral("\u201C\u2066Gold bar\u2069\u201D is priced at ") + moneyInText(kMaxUnitPrice + 1) +
                          QStringLiteral(": the till sells at most ") + moneyInText(kMaxUnitPrice) +
                          QStringLiteral(" a unit. Lower its price first.");
    EXPECT_FALSE(PosCart::of(scope.get()).cartNotifier().add(stored));
    EXPECT_TRUE(lines().empty());

    // setAll places the line without the check that add makes, so the refusal has to come from the
    // payment key.
    PosCart::of(scope.get()).cartNotifier().setAll({CartLine{stored, 1000, stored.price, 0}});
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
    QTest::keyClick(window(), Qt::Key_F12);
    ASSERT_TRUE(waitUntil([&] { return toastText() == words; })) << toastText().toStdString();
    QTest::qWait(50);
    EXPECT_EQ(modal<PaymentDialog>(), nullptr);
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM documents"), "0");
}

TEST_F(TillTest, ScanPayAndPrintEndToEnd) {
    productWithBarcode("Cola", 15000, "6130000000011");
    productWithBarcode("Lait", 9999, "6130000000028");
    // Set before the till opens; with it the receipt prints once the sale is recorded, with no
    // further click.
    setSetting("auto_print_receipt", "1");
    openTill();
    focusTile();
    type("6130000000011");
    enter();
    type("6130000000028");
    enter();
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    QTest::keyClick(window(), Qt::Key_F12);
    ASSERT_TRUE(waitUntil([] { return modal<PaymentDialog>() != nullptr; }));
    PaymentDialog* pay = modal<PaymentDialog>();
    pay->receivedField()->setText("500");
    QTest::keyClick(pay->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return pay->recorded().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return printing->printed().size() == 1; }));
    // Copied while the payment dialog is still open, since the new-sale button ends it and the
    // number is needed later to search the printed ticket.
    const QString number = pay->recorded()->number;
    pay->newSaleButton()->click();
    // The cart still holds its lines after the payment is recorded; starting a new sale is what
    // this wait relies on to see it empty.
    ASSERT_TRUE(waitUntil([&] { return lines().empty(); }));
    EXPECT_TRUE(till->lastSale().has_value());
    EXPECT_EQ(played(), (std::vector<AppSound>{AppSound::scan, AppSound::scan, AppSound::pay}));

    const QString text = pdfText(printing->printed()[0].pdf);
    EXPECT_TRUE(text.contains("Cola")) << text.toStdString();
    EXPECT_TRUE(text.contains("Lait"));
    EXPECT_TRUE(text.contains(number));
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM documents WHERE kind = 'receipt'"), "1");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM document_lines"), "2");
    // The amount recorded is what was due, 150 + 99.99 = 249.99 DA, and not the 500 DA received.
    EXPECT_EQ(sqlite("SELECT method || ':' || amount FROM payments"), "cash:24999");
    // One stock movement is expected for each of the two lines sold.
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM stock_movements WHERE kind = 'sale'"), "2");
}

}  // namespace
}  // namespace vantrel::test
