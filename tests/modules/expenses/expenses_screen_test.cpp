/*
 * Works the expenses screen through clicks and key presses over a temporary store, then checks the
 * outcome both on the screen (cards, total, category lines) and in the tables as the sqlite3 tool
 * reads them. The screen loads and saves in the background, so a test waits for the row count or
 * loaded() to settle before it reads anything else. Amounts are typed in whole units and kept in
 * hundredths: "1 500" becomes 150000. The month shown comes from the fixture's clock, so a test
 * that needs another month moves that clock before the screen is built.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/widgets/expense_label.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "core/services/cash_service.h"
#include "modules/expenses/expenses_screen.h"
#include "modules/money/money_fixture.h"

namespace vantrel::test {
namespace {

class ExpensesScreenTest : public MoneyScreensTest {
protected:
    // Returns once the first load is over, so a test may read the list at once. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void openScreen() {
        screen = std::make_unique<ExpensesScreen>(scope.get());
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return screen->loaded(); }));
    }

    // Fills and saves the new-expense form.
    void addExpense(const QString& amount, const QString& category, const QString& method, const QString& note = {}) {
        // The button can still be disabled while an earlier action finishes, and a click on a
        // disabled button does nothing; the form would then never open.
        ASSERT_TRUE(waitUntil([&] { return screen->addButton()->isEnabled(); }));
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        QWidget* form = waitForModal("expenseForm");
        ASSERT_TRUE(form);
        EXPECT_EQ(form->width(), 420);
        auto* categories = form->findChild<QComboBox*>(QStringLiteral("expenseCategory"));
        auto* methods = form->findChild<QComboBox*>(QStringLiteral("expenseMethod"));
        EXPECT_EQ(categories->currentData().toString(), "other");
        EXPECT_EQ(methods->currentData().toString(), "cash");
        // findData gives -1 for a key the box does not hold, which leaves the box with no choice
        // at all. The keys passed in must therefore be the stored ones, such as "rent", not the
        // labels.
        categories->setCurrentIndex(categories->findData(category));
        methods->setCurrentIndex(methods->findData(method));
        typeInto(form->findChild<MoneyField*>(QStringLiteral("expenseAmount"))->edit(), amount);
        typeInto(form->findChild<QLineEdit*>(QStringLiteral("expenseNote")), note);
        // Returns right after the click without waiting for the save. That lets the same helper
        // serve an amount the form refuses; a caller that expects a saved expense waits for the
        // new row itself.
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    }

    std::unique_ptr<ExpensesScreen> screen;
};

TEST_F(ExpensesScreenTest, ACashExpenseLeavesTheOpenDrawerAndDeleteAndUndoTakeItsPayoutAlong) {
    signInAs(QStringLiteral("owner"));
    // The drawer has to be open before the expense is paid, because the test follows the cash
    // movement that a cash expense leaves in it.
    await(CashService(*db, QString()).open(1000000, std::nullopt));
    openScreen();
    EXPECT_EQ(screen->titleLabel()->text(), "Expenses");
    EXPECT_EQ(screen->monthLabel()->text(), "March 2026");
    EXPECT_TRUE(screen->emptyLabel()->isVisible());
    EXPECT_EQ(screen->emptyLabel()->text(), "No expenses in this period.");
    EXPECT_EQ(screen->totalText()->amount(), 0);

    addExpense(QStringLiteral("1 500"), QStringLiteral("rent"), QStringLiteral("cash"));
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowCount() == 1; }));
    // The four columns are joined into one string, so a single comparison covers the direction,
    // the kind, the amount (1500 × 100) and the reason, which is the category's key and not its
    // label.
    EXPECT_EQ(sqlite("SELECT direction || '|' || kind || '|' || amount || '|' || reason FROM cash_movements "
                     "WHERE deleted_at IS NULL"),
              "out|expense|150000|rent");
    const MoneyRow& card = screen->list()->rowModel()->rowAt(0);
    EXPECT_EQ(card.title, "Rent");
    // U+2066 and U+2069 isolate the date as left-to-right text, so its parts keep their order
    // inside an Arabic line. They are part of the string and have to be matched here.
    EXPECT_EQ(card.subtitle, QChar(0x2066) + QStringLiteral("10/03/2026") + QChar(0x2069) + " · Cash");
    EXPECT_EQ(screen->totalText()->amount(), 150000);

    // A zero amount keeps the form open with its reason under the field and writes nothing; the
    // same form, given 300, saves.
    addExpense(QStringLiteral("0"), QStringLiteral("water"), QStringLiteral("card"), QStringLiteral("  March bill "));
    // Lets the form handle the click before it is examined. The form was already open, so waiting
    // for a modal by name would prove nothing.
    QApplication::processEvents();
    QWidget* form = QApplication::activeModalWidget();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), "expenseForm");
    auto* amount = form->findChild<MoneyField*>(QStringLiteral("expenseAmount"));
    EXPECT_EQ(amount->errorText(), "The amount must be above zero.");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM expenses"), "1");
    // The refused zero is still in the field; without the selection the new digits would be added
    // to it instead of replacing it.
    amount->edit()->selectAll();
    QTest::keyClicks(amount->edit(), QStringLiteral("300"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowCount() == 2; }));
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM expenses"), "2");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements"), "1");  // paid by card: not from the drawer
    // The newer expense takes row 0 and pushes the rent down to row 1, where the long press below
    // looks for it. The note was typed with blanks around it and is shown without them.
    EXPECT_TRUE(screen->list()->rowModel()->rowAt(0).subtitle.endsWith(" · Card · March bill"));
    const auto lines = screen->categoryLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(QStringLiteral("Rent"), int64_t{150000}));
    EXPECT_EQ(lines[1], std::make_pair(QStringLiteral("Water"), int64_t{30000}));

    // A long press on the rent card, confirmed, deletes it and its payout; "Undo" brings both back.
    const int rentRow = 1;
    // Only the press is sent: the button stays down while waitForModal runs the event loop, which
    // gives the long press the time it needs. The release follows once the dialog is up.
    QTest::mousePress(screen->list()->viewport(), Qt::LeftButton, {},
                      screen->list()->visualRect(screen->list()->rowModel()->index(rentRow)).center());
    QWidget* confirm = waitForModal("confirmDialog");
    if (!confirm) confirm = QApplication::activeModalWidget();
    ASSERT_TRUE(confirm);
    QTest::mouseRelease(screen->list()->viewport(), Qt::LeftButton, {},
                        screen->list()->visualRect(screen->list()->rowModel()->index(rentRow)).center());
    QPushButton* yes = nullptr;
    for (auto* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Confirm") yes = b;
    ASSERT_TRUE(yes);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowCount() == 1 && Toast::current(); }));
    EXPECT_EQ(toastText(), "Deleted");
    // Deletion marks the row through deleted_at rather than removing it, so the count has to
    // filter on that column. This is also what "Undo" can take back.
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements WHERE deleted_at IS NULL"), "0");
    ASSERT_TRUE(Toast::current()->actionButton());
    EXPECT_EQ(Toast::current()->actionButton()->text(), "Undo");
    QTest::mouseClick(Toast::current()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowCount() == 2; }));
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements WHERE deleted_at IS NULL"), "1");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM expenses WHERE deleted_at IS NULL"), "2");
    screenshot(screen.get(), QStringLiteral("expenses_en"));
}

TEST_F(ExpensesScreenTest, MonthsRollOverTheYearBothWaysAndAnExpenseBelongsToItsLocalMonth) {
    // 23:30 local on 31 January is 22:30 UTC: January's, whatever the UTC date.
    platform.clock = QDateTime(QDate(2026, 1, 31), QTime(22, 30), Qt::UTC);
    // The store stamps the expense with the fake clock, so the clock is set first. The screen then
    // opens on the same local month, held as its first day.
    await(CashService(*db, QString()).addExpense(50000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt,
                                                 std::nullopt));
    openScreen();
    EXPECT_EQ(screen->month(), QDate(2026, 1, 1));
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowCount() == 1; }));
    QTest::mouseClick(screen->previousButton(), Qt::LeftButton);
    EXPECT_EQ(screen->month(), QDate(2025, 12, 1));
    EXPECT_EQ(screen->monthLabel()->text(), "December 2025");
    // The month and its label change with the click itself, but the rows come later; read earlier,
    // they could still be January's.
    ASSERT_TRUE(waitUntil([&] { return screen->loaded(); }));
    EXPECT_EQ(screen->list()->rowModel()->rowCount(), 0);
    EXPECT_TRUE(screen->categoryLines().empty());
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen->month(), QDate(2026, 2, 1));
    // Eleven steps from February 2026 end in January 2027, crossing the year forwards. They also
    // go well past the clock's own month, which the arrows do not stop at.
    for (int i = 0; i < 11; ++i) QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen->month(), QDate(2027, 1, 1));
}

TEST_F(ExpensesScreenTest, CategoryLabelsAndUnknownKeys) {
    // A known key gives the label in the asked language. An unknown one such as "fuel" comes back
    // unchanged, so a stored category without a label still shows something.
    struct Case {
        Lang lang;
        const char* key;
        const char* label;
    } cases[] = {{Lang::En, "electricity", "Electricity & gas"},
                 {Lang::Fr, "maintenance", "Entretien et réparations"},
                 {Lang::Ar, "salaries", "الأجور"},
                 {Lang::Fr, "fuel", "fuel"},
                 {Lang::En, "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(expenseLabel(L(c.lang), QString::fromUtf8(c.key)), QString::fromUtf8(c.label)) << c.key;
}

TEST_F(ExpensesScreenTest, Screenshots) {
    CashService cash(*db, QString());
    await(cash.addExpense(4500000, QStringLiteral("rent"), QStringLiteral("transfer"), QStringLiteral("Local commercial"),
                          std::nullopt));
    await(cash.addExpense(820000, QStringLiteral("electricity"), QStringLiteral("ccp"), std::nullopt, std::nullopt));
    await(cash.addExpense(150000, QStringLiteral("transport"), QStringLiteral("cash"), QStringLiteral("Livraison"),
                          std::nullopt));
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        // The look is set before the screen is built, and the screen is dropped at the end of the
        // pass, so no screen lives through a change of language. The wait for three rows checks
        // the list even when no picture is saved.
        useLook(lang);
        openScreen();
        ASSERT_TRUE(waitUntil([&] { return screen->list()->rowModel()->rowCount() == 3; }));
        screenshot(screen.get(), QStringLiteral("expenses_%1").arg(langCode(lang)));
        screen.reset();
    }
}

}  // namespace
}  // namespace vantrel::test
