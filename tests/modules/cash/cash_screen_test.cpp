#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/sales/held_sale.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/toast.h"
#include "core/money/stored_bound.h"
#include "core/services/cash_service.h"
#include "core/services/shop_service.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/cash/cash_rows.h"
#include "modules/cash/cash_screen.h"
#include "modules/money/money_fixture.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class CashScreenTest : public MoneyScreensTest {
protected:
    void openScreen() {
        screen = std::make_unique<CashScreen>(scope.get());
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return screen->closedPanel()->isVisible() || screen->openPanel()->isVisible(); }));
    }

    void holdSales(int n) {
        std::vector<HeldSale> sales;
        for (int i = 1; i <= n; ++i)
            sales.push_back({QStringLiteral("h%1").arg(i), i, platform.clock.toLocalTime(), {{QStringLiteral("p"), 1000, 500}}});
        setSetting(QStringLiteral("held_sales"), QString::fromUtf8(encodeHeldSales(sales)));
    }

    std::unique_ptr<CashScreen> screen;
};

// The whole day of a drawer, as the cashier does it: open with 10 000, put 500 in, take 200 out,
// count 10 250 at the close with three sales still parked; the store, the screen and the printed
// report agree.
TEST_F(CashScreenTest, ADayOfTheDrawerFromOpeningToTheClosingReport) {
    signInAs(QStringLiteral("owner"));
    openScreen();
    EXPECT_EQ(screen->titleLabel()->text(), "Cash register");
    EXPECT_TRUE(screen->closedPanel()->isVisible());
    EXPECT_FALSE(screen->openPanel()->isVisible());

    QTest::mouseClick(screen->openButton(), Qt::LeftButton);
    QWidget* open = waitForModal("openRegisterDialog");
    ASSERT_TRUE(open);
    auto* floatField = open->findChild<MoneyField*>(QStringLiteral("openingFloat"));
    typeInto(floatField->edit(), QStringLiteral("10 000"));
    QTest::qWait(kPersonsPauseMs);  // a person's Enter: at once, it would end a scanner's burst
    QTest::keyClick(floatField->edit(), Qt::Key_Return);  // Enter confirms
    ASSERT_TRUE(waitUntil([&] { return screen->openPanel()->isVisible(); }));
    EXPECT_TRUE(screen->openedAtLabel()->text().startsWith("Opened at: "));
    EXPECT_TRUE(screen->openedAtLabel()->text().contains("10/03/2026 15:00"));
    EXPECT_EQ(screen->expectedText()->amount(), 1000000);

    struct Move {
        QPushButton* button;
        const char* dialog;
        const char* amount;
        const char* reason;
    } moves[] = {{screen->cashInButton(), "cashInDialog", "500", ""},
                 {screen->cashOutButton(), "cashOutDialog", "200", "  Taxi  "}};
    for (const Move& m : moves) {
        ASSERT_TRUE(waitUntil([&] { return m.button->isEnabled(); }));
        QTest::mouseClick(m.button, Qt::LeftButton);
        QWidget* d = waitForModal(m.dialog);
        ASSERT_TRUE(d) << m.dialog;
        EXPECT_EQ(d->width(), 380);
        typeInto(d->findChild<MoneyField*>(QStringLiteral("moveAmount"))->edit(), QString::fromUtf8(m.amount));
        typeInto(d->findChild<QLineEdit*>(QStringLiteral("moveReason")), QString::fromUtf8(m.reason));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    }
    ASSERT_TRUE(waitUntil([&] { return screen->movementList()->rowModel()->rowCount() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return screen->summaryPanel()->isVisible() && screen->summaryAmount(3)->amount() == -20000; }));
    EXPECT_EQ(screen->summaryAmount(0)->amount(), 1000000);
    EXPECT_EQ(screen->summaryAmount(2)->amount(), 50000);
    EXPECT_EQ(screen->expectedText()->amount(), 1030000);
    EXPECT_EQ(screen->salesCountLabel()->text(), "no items");
    // Newest first: the cash out, with its trimmed reason, negative and in the danger colour.
    const MoneyRow& out = screen->movementList()->rowModel()->rowAt(0);
    EXPECT_EQ(out.title, "Taxi");
    EXPECT_EQ(*out.amount, -20000);
    EXPECT_EQ(out.amountColor, appColors().danger);
    EXPECT_EQ(screen->movementList()->rowModel()->rowAt(1).title, "—");

    holdSales(3);
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    auto* close = waitForModal<CloseRegisterDialog>("closeRegisterDialog");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->width(), 400);
    ASSERT_TRUE(close->heldWarning());
    EXPECT_EQ(close->heldWarning()->text(), "3 sales are still on hold at the checkout.");
    EXPECT_EQ(close->expected()->amount(), 1030000);
    // The difference and the button only while the count can be read.
    EXPECT_FALSE(close->showsDifference());
    EXPECT_FALSE(close->closeButton()->isEnabled());
    typeInto(close->countedField()->edit(), QStringLiteral("10 250"));
    EXPECT_TRUE(close->showsDifference());
    EXPECT_TRUE(close->closeButton()->isEnabled());
    EXPECT_EQ(close->difference()->amount(), -5000);
    close->countedField()->edit()->clear();
    EXPECT_FALSE(close->showsDifference());
    EXPECT_FALSE(close->closeButton()->isEnabled());
    typeInto(close->countedField()->edit(), QStringLiteral("10 250"));
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    // No second close while the first is under way.
    EXPECT_FALSE(screen->closeButton()->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return platform.printer->printed().size() == 1; }));
    EXPECT_EQ(sqlite("SELECT expected_cash || '|' || counted_cash FROM cash_sessions"), "1030000|1025000");
    const QString report = pdfText(platform.printer->printed()[0].pdf);
    EXPECT_TRUE(report.contains("Closing report")) << report.toStdString();
    EXPECT_TRUE(report.contains("Cash taken out")) << report.toStdString();
    EXPECT_TRUE(report.contains("200 DA")) << report.toStdString();
    EXPECT_FALSE(report.contains("-200")) << report.toStdString();
    EXPECT_TRUE(report.contains("-50 DA")) << report.toStdString();

    ASSERT_TRUE(waitUntil([&] { return screen->closedPanel()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->historyList()->rowModel()->rowCount() == 1; }));
    const MoneyRow& closing = screen->historyList()->rowModel()->rowAt(0);
    EXPECT_EQ(*closing.amount, -5000);
    EXPECT_EQ(closing.amountColor, appColors().danger);
    EXPECT_EQ(QString(closing.subtitle).replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("Counted cash: ") + QChar(0x2066) + "10 250 DA" + QChar(0x2069));
    EXPECT_FALSE(screen->movementsPanel()->isVisible());
}

TEST_F(CashScreenTest, CancelledOrZeroAmountsWriteNothing) {
    openScreen();
    CashService(*db, QString()).open(0, std::nullopt).waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return screen->openPanel()->isVisible(); }));
    // Before the first summary the float stands alone; with 0 a detail panel may still be on its way.
    QTest::mouseClick(screen->cashInButton(), Qt::LeftButton);
    QWidget* d = waitForModal("cashInDialog");
    ASSERT_TRUE(d);
    // A zero amount is refused under the field and the dialog stays open (it used to close without
    // a word); cancelled, nothing is written.
    auto* amount = d->findChild<MoneyField*>(QStringLiteral("moveAmount"));
    typeInto(amount->edit(), QStringLiteral("0"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), d);
    EXPECT_EQ(amount->errorText(), "The amount must be above zero.");
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->cashOutButton()->isEnabled(); }));
    QTest::mouseClick(screen->cashOutButton(), Qt::LeftButton);
    d = waitForModal("cashOutDialog");
    ASSERT_TRUE(d);
    typeInto(d->findChild<MoneyField*>(QStringLiteral("moveAmount"))->edit(), QStringLiteral("300"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->cashOutButton()->isEnabled(); }));
    drain(*db);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements"), "0");
    EXPECT_FALSE(screen->movementsPanel()->isVisible());
}

// Cheques: named from either party list, overdue in the warning colour, "Cashed" clears them and
// the panel leaves with the last one.
TEST_F(CashScreenTest, ChequesAreNamedFlaggedWhenOverdueAndCashedFromTheList) {
    const auto customer = await(db->table<db::PartiesTable>().insertReturning(
        db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Amine"))));
    const auto supplier = await(db->table<db::PartiesTable>().insertReturning(
        db::PartiesCompanion::insert(db::partyKinds::supplier, QStringLiteral("Sarl Nour"))));
    ShopService shop = scope->shopService();
    await(shop.recordPayment(customer.id, 120000, platform.clock.addDays(7), QStringLiteral("cheque"),
                             QStringLiteral("0042"), std::nullopt));
    // Due yesterday: written straight, since a past due date records a cleared payment.
    db::PaymentsCompanion late = db::PaymentsCompanion::insert(50000);
    late.partyId = supplier.id;
    late.direction = db::paymentDirections::out;
    late.method = QStringLiteral("cheque");
    late.cleared = false;
    late.dueDate = platform.clock.addDays(-1);
    await(db->table<db::PaymentsTable>().insert(late));

    openScreen();
    auto* list = screen->chequeList();
    ASSERT_TRUE(waitUntil([&] {
        return list->rowModel()->rowCount() == 2 && list->rowModel()->rowAt(0).title == "Sarl Nour";
    }));
    EXPECT_TRUE(screen->chequesPanel()->isVisible());
    const MoneyRow& overdue = list->rowModel()->rowAt(0);
    EXPECT_EQ(overdue.subtitleColor, appColors().warning);
    EXPECT_EQ(overdue.subtitle, "09/03/2026");
    const MoneyRow& next = list->rowModel()->rowAt(1);
    EXPECT_EQ(next.title, "Amine · 0042");
    EXPECT_FALSE(next.subtitleColor.isValid());
    EXPECT_EQ(next.actions, QStringList{"Cashed"});

    for (int left = 1; left >= 0; --left) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionCenter(0, 0));
        ASSERT_TRUE(waitUntil([&] { return list->rowModel()->rowCount() == left; }));
    }
    EXPECT_FALSE(screen->chequesPanel()->isVisible());
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM payments WHERE cleared = 0"), "0");
}

// A closing that is written but cannot be printed says so; the session stays closed.
TEST_F(CashScreenTest, AReportThatCannotBePrintedIsSaid) {
    platform.printer->failDialog = true;
    await(CashService(*db, QString()).open(50000, std::nullopt));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->openPanel()->isVisible() && screen->closeButton()->isEnabled(); }));
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    auto* close = waitForModal<CloseRegisterDialog>("closeRegisterDialog");
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->heldWarning());
    typeInto(close->countedField()->edit(), QStringLiteral("500"));
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(sqlite("SELECT counted_cash FROM cash_sessions WHERE closed_at IS NOT NULL"), "50000");
}

// Closed meanwhile elsewhere: the refusal ends the action quietly, with no report.
TEST_F(CashScreenTest, ARegisterClosedElsewhereEndsTheCloseQuietly) {
    await(CashService(*db, QString()).open(50000, std::nullopt));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->openPanel()->isVisible() && screen->closeButton()->isEnabled(); }));
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    auto* close = waitForModal<CloseRegisterDialog>("closeRegisterDialog");
    ASSERT_TRUE(close);
    typeInto(close->countedField()->edit(), QStringLiteral("500"));
    await(CashService(*db, QString()).close(50000, std::nullopt));
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->closeButton()->isEnabled() || screen->closedPanel()->isVisible(); }));
    drain(*db);
    EXPECT_TRUE(platform.printer->asked.empty());
    EXPECT_EQ(toastText(), "");
}

TEST_F(CashScreenTest, ClosingsColourTheirDifferenceBySign) {
    struct Case {
        std::optional<int64_t> expected, counted;
        int64_t difference;
        QColor color;
    } cases[] = {{1000, 1000, 0, appColors().ok},
                 {1000, 1500, 500, appColors().warning},
                 {1000, 500, -500, appColors().danger},
                 {std::nullopt, std::nullopt, 0, appColors().ok}};
    for (const Case& c : cases) {
        db::CashSession s;
        s.id = QStringLiteral("s");
        s.closedAt = platform.clock;
        s.expectedCash = c.expected;
        s.countedCash = c.counted;
        const MoneyRow r = closingRow(L(Lang::En), s);
        EXPECT_EQ(*r.amount, c.difference);
        EXPECT_EQ(r.amountColor, c.color);
    }
    // A count kept without the expected amount (one too large to keep) has no difference to show.
    db::CashSession kept;
    kept.closedAt = platform.clock;
    kept.countedCash = 1000;
    EXPECT_FALSE(closingRow(L(Lang::En), kept).amount.has_value());
}

// Arabic and French pictures of the open register, with movements, cheques and a closing.
TEST_F(CashScreenTest, Screenshots) {
    const auto customer = await(db->table<db::PartiesTable>().insertReturning(
        db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Amine Benali"))));
    await(scope->shopService().recordPayment(customer.id, 120000, platform.clock.addDays(7), QStringLiteral("cheque"),
                                             QStringLiteral("0042"), std::nullopt));
    CashService cash(*db, QString());
    await(cash.open(1000000, std::nullopt));
    await(cash.close(990000, std::nullopt));
    await(cash.open(1000000, std::nullopt));
    await(cash.move(50000, true, QStringLiteral("deposit"), QStringLiteral("Monnaie"), std::nullopt));
    await(cash.move(20000, false, QStringLiteral("withdrawal"), QStringLiteral("Taxi"), std::nullopt));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        openScreen();
        ASSERT_TRUE(waitUntil([&] {
            return screen->summaryPanel()->isVisible() && screen->movementList()->rowModel()->rowCount() == 2 &&
                   screen->historyList()->rowModel()->rowCount() == 1 && screen->chequeList()->rowModel()->rowCount() == 1;
        }));
        screenshot(screen.get(), QStringLiteral("cash_%1").arg(langCode(lang)));
        holdSales(2);
        QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
        auto* close = waitForModal<CloseRegisterDialog>("closeRegisterDialog");
        ASSERT_TRUE(close);
        typeInto(close->countedField()->edit(), QStringLiteral("10 250"));
        screenshot(close, QStringLiteral("cash_close_%1").arg(langCode(lang)));
        close->reject();
        QApplication::processEvents();
        screen.reset();
    }
}

// Fault: a counted cash of "-5" was read as −5 DA: "Close the register" stood enabled under the
// field's own "The amount cannot be negative." and closed the drawer with a count below 0. The
// count is read by the field's own rule, so such a text, like one that is no number or one past the
// bound, keeps the button off and Enter does nothing: the register stays open, and the field says
// why at the key. A letter never enters.
TEST_F(CashScreenTest, ACountTheFieldRefusesNeverClosesTheRegister) {
    signInAs(QStringLiteral("owner"));
    await(CashService(*db, QString()).open(500000, std::nullopt));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->closeButton()->isEnabled(); }));
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    auto* close = waitForModal<CloseRegisterDialog>("closeRegisterDialog");
    ASSERT_TRUE(close);
    MoneyField* field = close->countedField();
    typeInto(field->edit(), QStringLiteral("12a4"));
    EXPECT_EQ(field->text(), "124");
    const std::pair<const char*, const char*> texts[] = {
        {"-5", "The amount cannot be negative."},
        {"1-2", "Enter a valid number"},
        {"99999999999999999999", "Value too large for \u201CCounted cash\u201D"},
    };
    for (const auto& [typed, said] : texts) {
        SCOPED_TRACE(typed);
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), QString::fromLatin1(typed));
        EXPECT_FALSE(close->closeButton()->isEnabled());
        EXPECT_FALSE(close->showsDifference());
        // What the key itself says, under the field.
        EXPECT_TRUE(field->errorText().startsWith(QString::fromUtf8(said))) << field->errorText().toStdString();
        QTest::keyClick(field->edit(), Qt::Key_Return);
        QTest::mouseClick(close->closeButton(), Qt::LeftButton);
        drain(*db);
        ASSERT_EQ(QApplication::activeModalWidget(), close);
        EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NULL"), "1");
    }
    field->edit()->selectAll();
    QTest::keyClicks(field->edit(), QStringLiteral("5 000"));
    ASSERT_TRUE(close->closeButton()->isEnabled());
    QTest::keyClick(field->edit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return sqlite("SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NULL") == "0"; }));
    EXPECT_EQ(sqlite("SELECT counted_cash FROM cash_sessions"), "500000");
}

// Fault: a float and a cash-in each at the bound were both taken; the drawer's expected amount
// then lay beyond what the count field reads, and "Close the register" stayed greyed with no reason.
// (A float typed is now at most what a drawer holds: one at the bound comes from a store written
// by an earlier version.)
TEST_F(CashScreenTest, ACashInPastTheBoundIsRefusedAndTheRegisterStillCloses) {
    signInAs(QStringLiteral("owner"));
    await(CashService(*db, QString()).open(kMaxStoredMagnitude, std::nullopt));
    openScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->openPanel()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->expectedText()->amount() == 9999999999999999; }));

    ASSERT_TRUE(waitUntil([&] { return screen->cashInButton()->isEnabled(); }));
    QTest::mouseClick(screen->cashInButton(), Qt::LeftButton);
    QWidget* d = waitForModal("cashInDialog");
    ASSERT_TRUE(d);
    typeInto(d->findChild<MoneyField*>(QStringLiteral("moveAmount"))->edit(), QStringLiteral("1"));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        return toastText().startsWith(QStringLiteral("Value too large for “Expected in the drawer”: at most ")) &&
               toastText().endsWith(QStringLiteral(". Nothing was saved."));
    })) << toastText().toStdString();
    drain(*db);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements"), "0");

    // The drawer closes, counted at what it holds.
    ASSERT_TRUE(waitUntil([&] { return screen->closeButton()->isEnabled(); }));
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    QWidget* close = waitForModal("closeRegisterDialog");
    ASSERT_TRUE(close);
    typeInto(close->findChild<MoneyField*>(QStringLiteral("countedCash"))->edit(), QStringLiteral("99 999 999 999 999,99"));
    auto* ok = close->findChild<QPushButton*>(QStringLiteral("dialogOk"));
    ASSERT_TRUE(ok && ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sqlite("SELECT COUNT(*) FROM cash_sessions WHERE closed_at IS NOT NULL") == "1"; }));
}

// Fault: a sale at the bound paid in cash put the expected amount past what the store keeps, and
// "Close the register" refused with "Nothing was saved": the drawer could not be closed. It closes
// with its count, says which figure was not kept, and the report still shows it.
TEST_F(CashScreenTest, ADrawerExpectedPastTheBoundClosesWithItsCount) {
    signInAs(QStringLiteral("owner"));
    await(CashService(*db, QString()).open(500000, std::nullopt));
    db::PaymentsCompanion sale = db::PaymentsCompanion::insert(kMaxStoredMagnitude);
    sale.method = db::paymentMethods::cash;
    sale.date = platform.clock;
    await(db->table<db::PaymentsTable>().insert(sale));
    openScreen();
    const int64_t expected = kMaxStoredMagnitude + 500000;
    ASSERT_TRUE(waitUntil([&] { return screen->expectedText()->amount() == expected; }));

    ASSERT_TRUE(waitUntil([&] { return screen->closeButton()->isEnabled(); }));
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    auto* close = waitForModal<CloseRegisterDialog>("closeRegisterDialog");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->expected()->amount(), expected);
    typeInto(close->countedField()->edit(), QStringLiteral("99 999 999 999 999,99"));
    ASSERT_TRUE(close->closeButton()->isEnabled());
    QTest::mouseClick(close->closeButton(), Qt::LeftButton);

    const auto plain = [](QString t) {
        t.remove(QChar(0x2066)).remove(QChar(0x2069));
        return t.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    };
    ASSERT_TRUE(waitUntil([&] { return platform.printer->printed().size() == 1; }));
    EXPECT_EQ(plain(toastText()),
              QStringLiteral("The register is closed and the counted cash recorded. “Expected in the drawer” "
                             "(100 000 000 004 999,99 DA) is beyond 99 999 999 999 999,99 DA and was not "
                             "recorded; the closing report shows it."));
    EXPECT_EQ(sqlite("SELECT counted_cash || '|' || IFNULL(expected_cash, 'none') FROM cash_sessions "
                     "WHERE closed_at IS NOT NULL"),
              "9999999999999999|none");
    const QString report = pdfText(platform.printer->printed()[0].pdf);
    EXPECT_TRUE(report.contains("100 000 000 004 999,99 DA")) << report.toStdString();
    EXPECT_TRUE(report.contains("-5 000 DA")) << report.toStdString();

    ASSERT_TRUE(waitUntil([&] { return screen->historyList()->rowModel()->rowCount() == 1; }));
    screenshot(screen.get(), QStringLiteral("cash_closed_past_bound_en"));
    const MoneyRow& closing = screen->historyList()->rowModel()->rowAt(0);
    EXPECT_FALSE(closing.amount.has_value()) << "no difference to a figure that was not kept";
    EXPECT_TRUE(closing.subtitle.startsWith("Counted cash: "));
}

}  // namespace
}  // namespace vantrel::test
