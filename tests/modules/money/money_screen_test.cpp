/*
 * Exercises the money screen's four tabs (0 accounts, 1 journal, 2 profit and loss, 3 staff) on a
 * temporary store, mostly by clicking and typing in their dialogs, and compares what the tabs show
 * with what the tables hold. Saves and reloads finish later than the call that starts them, so a
 * test waits for the expected value to appear before it reads the rest. Amounts are kept in
 * hundredths: "2 000" typed is 200000 stored. The clock stands still at 15:00 local time on 10
 * March 2026 unless a test moves it, which makes dates, hours and suggested amounts exact.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "app/widgets/tab_strip.h"
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/scope/live_while_shown.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "core/db/tables/attendance.h"
#include "core/db/tables/employees.h"
#include "core/db/tables/money_accounts.h"
#include "core/services/money_service.h"
#include "modules/money/accounts_tab.h"
#include "modules/money/journal_day.h"
#include "modules/money/journal_tab.h"
#include "modules/money/money_fixture.h"
#include "modules/money/money_screen.h"
#include "modules/money/profit_loss_tab.h"
#include "modules/money/staff_tab.h"

namespace vantrel::test {
namespace {

// Makes formatted text comparable with plain literals: no-break spaces become ordinary ones and
// the direction isolates U+2066 and U+2069 go. Other marks, such as U+200E, stay, so a test that
// is about the marks compares the raw string instead.
QString plain(QString s) {
    s.replace(QChar(0xA0), QLatin1Char(' '));
    s.remove(QChar(0x2066));
    s.remove(QChar(0x2069));
    return s;
}

class MoneyScreenTest : public MoneyScreensTest {
protected:
    // Does not wait for the tab to load, since the tabs load separately; the caller waits on the
    // loaded() of the tab it opened. The events are processed so that the switch of tab has taken
    // effect on return.
    void openScreen(int tab = 0) {
        screen = std::make_unique<MoneyScreen>(scope.get());
        screen->resize(1280, 720);
        screen->show();
        screen->setCurrentTab(tab);
        QApplication::processEvents();
    }

    // Works for any of these dialogs, as they share the name of their OK button. It does not wait,
    // and the dialog may well stay open when it refuses the input.
    void clickOk(QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    }

    int64_t total() const { return screen->accounts()->totalText()->amount(); }

    std::unique_ptr<MoneyScreen> screen;
};

TEST_F(MoneyScreenTest, AFreshStoreShowsItsThreeAccountsAndOnlyTheShownTabRuns) {
    openScreen();
    EXPECT_EQ(screen->titleLabel()->text(), "Money");
    // A tab shows a doubled "&" as one; a lone one it takes as a shortcut mark and hides.
    EXPECT_EQ(screen->tabBar()->tabText(2), "Profit && loss");
    AccountsTab* tab = screen->accounts();
    ASSERT_TRUE(waitUntil([&] { return tab->loaded(); }));
    const auto& rows = tab->list()->rowModel()->rows();
    ASSERT_EQ(rows.size(), 3u);
    // The order is fixed and later tests count on it: row 0 is Caisse, 1 is CCP, 2 is Banque. The
    // names are stored text and stay as they are in the English look, while the payment methods
    // under them are translated.
    const std::pair<const char*, const char*> expected[] = {
        {"Caisse", "Cash"}, {"CCP", "CCP, BaridiMob"}, {"Banque", "Transfer, Card, Cheque"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].title, expected[i].first);
        EXPECT_EQ(rows[i].subtitle, expected[i].second);
        EXPECT_EQ(*rows[i].amount, 0);
    }
    EXPECT_EQ(total(), 0);
    // The hidden tabs put nothing on the store's worker; showing one starts it, leaving stops it.
    EXPECT_TRUE(tab->live()->running());
    EXPECT_FALSE(screen->staff()->live()->running());
    screen->setCurrentTab(3);
    QApplication::processEvents();
    EXPECT_TRUE(screen->staff()->live()->running());
    EXPECT_FALSE(tab->live()->running());
    // Hiding the whole screen has to stop the shown tab as well, although the current tab itself
    // has not changed.
    screen->hide();
    EXPECT_FALSE(screen->staff()->live()->running());
}

TEST_F(MoneyScreenTest, TransfersWriteOnlyAboveZeroBetweenTwoAccountsAndOwnerWithdrawalsHaveNoDestination) {
    signInAs(QStringLiteral("owner"));
    openScreen();
    AccountsTab* tab = screen->accounts();
    ASSERT_TRUE(waitUntil([&] { return tab->loaded(); }));

    // The same account on both sides, and no amount: the dialog stays open and says why under the
    // field (both used to close it without a word); cancelled, nothing written.
    QTest::mouseClick(tab->transferButton(), Qt::LeftButton);
    QWidget* d = waitForModal("transferDialog");
    ASSERT_TRUE(d);
    auto* to = d->findChild<QComboBox*>(QStringLiteral("transferTo"));
    EXPECT_EQ(to->currentText(), "CCP");
    // The source starts on the first account, so index 0 here puts Caisse on both sides. The
    // amount is valid, which leaves the equal accounts as the only reason to refuse.
    to->setCurrentIndex(0);
    auto* amount = d->findChild<MoneyField*>(QStringLiteral("transferAmount"));
    typeInto(amount->edit(), QStringLiteral("100"));
    clickOk(d);
    QApplication::processEvents();
    // An ASSERT rather than an EXPECT, because the lines below go on using the dialog and its
    // fields.
    ASSERT_EQ(QApplication::activeModalWidget(), d);
    auto* sides = d->findChild<QLabel*>(QStringLiteral("transferSidesError"));
    ASSERT_TRUE(sides);
    EXPECT_TRUE(sides->isVisible());
    EXPECT_EQ(sides->text(), "Choose two different accounts.");
    // Asks the window which of its widgets has the focus, so the answer does not depend on the
    // window being the active one on the desktop.
    EXPECT_EQ(to->window()->focusWidget(), to);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM money_transfers"), "0");
    // Another account on either side takes the error away at the choice.
    d->findChild<QComboBox*>(QStringLiteral("transferFrom"))->setCurrentIndex(1);
    EXPECT_FALSE(sides->isVisible());
    // The two accounts now differ, so the empty amount alone keeps the dialog open this time.
    amount->edit()->clear();
    clickOk(d);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), d);
    EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("transferAmount"))->errorText(), "The amount must be above zero.");
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogCancel")), Qt::LeftButton);
    // The button is enabled again only when the dialog is done with; the next click would be lost
    // before that.
    ASSERT_TRUE(waitUntil([&] { return tab->transferButton()->isEnabled(); }));
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM money_transfers"), "0");

    // Banque → Caisse moves both balances and keeps the total.
    QTest::mouseClick(tab->transferButton(), Qt::LeftButton);
    d = waitForModal("transferDialog");
    ASSERT_TRUE(d);
    d->findChild<QComboBox*>(QStringLiteral("transferFrom"))->setCurrentIndex(2);
    d->findChild<QComboBox*>(QStringLiteral("transferTo"))->setCurrentIndex(0);
    typeInto(d->findChild<MoneyField*>(QStringLiteral("transferAmount"))->edit(), QStringLiteral("2 000"));
    clickOk(d);
    // Caisse gains 200000 and Banque, which started at 0, goes to -200000. A transfer may overdraw
    // an account, and since it only moves money the total stays 0.
    ASSERT_TRUE(waitUntil([&] { return *tab->list()->rowModel()->rowAt(0).amount == 200000; }));
    EXPECT_EQ(*tab->list()->rowModel()->rowAt(2).amount, -200000);
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM money_transfers"), "1");

    QTest::mouseClick(tab->withdrawalButton(), Qt::LeftButton);
    d = waitForModal("ownerWithdrawalDialog");
    ASSERT_TRUE(d);
    // A withdrawal leaves the accounts altogether, so its dialog has no destination box, though it
    // shares the name of the amount field with the transfer dialog. The comma in "1 500,00" is
    // read as the decimal sign, giving 150000.
    EXPECT_FALSE(d->findChild<QComboBox*>(QStringLiteral("transferTo")));
    typeInto(d->findChild<MoneyField*>(QStringLiteral("transferAmount"))->edit(), QStringLiteral("1 500,00"));
    clickOk(d);
    ASSERT_TRUE(waitUntil([&] { return total() == -150000; }));
    // The filter on an empty to_account leaves out the transfer made before. COALESCE is needed
    // because joining NULL with || would make the whole result NULL.
    EXPECT_EQ(sqlite("SELECT amount || '|' || COALESCE(to_account, 'NULL') FROM money_transfers WHERE note IS NULL "
                     "AND to_account IS NULL"),
              "150000|NULL");

    // The starting balance: empty for 0, then 12 500.
    QTest::mouseClick(tab->list()->viewport(), Qt::LeftButton, {},
                      tab->list()->visualRect(tab->list()->rowModel()->index(1)).center());
    d = waitForModal("startingBalanceDialog");
    ASSERT_TRUE(d);
    auto* field = d->findChild<MoneyField*>(QStringLiteral("startingBalance"));
    EXPECT_EQ(field->text(), "");
    typeInto(field->edit(), QStringLiteral("12 500"));
    clickOk(d);
    ASSERT_TRUE(waitUntil([&] { return *tab->list()->rowModel()->rowAt(1).amount == 1250000; }));
    // The withdrawal did not touch CCP, so that account shows its starting balance alone, and the
    // total is 1250000 - 150000 = 1100000.
    EXPECT_EQ(total(), 1250000 - 150000);

    // Fault: the field dropped the minus sign, typed or stored, so an account that started
    // overdrawn was saved above 0. The starting balance takes its sign and shows it again.
    for (const char* expected : {"", "-300"}) {
        SCOPED_TRACE(expected);
        QTest::mouseClick(tab->list()->viewport(), Qt::LeftButton, {},
                          tab->list()->visualRect(tab->list()->rowModel()->index(1)).center());
        d = waitForModal("startingBalanceDialog");
        ASSERT_TRUE(d);
        field = d->findChild<MoneyField*>(QStringLiteral("startingBalance"));
        if (*expected) {
            EXPECT_EQ(field->text(), QString::fromLatin1(expected));
        } else {
            field->edit()->selectAll();
            typeInto(field->edit(), QStringLiteral("-300"));
            EXPECT_EQ(field->text(), "-300");
            EXPECT_EQ(field->errorText(), "");
        }
        clickOk(d);
        // On the second pass the balance is -30000 from the start, so waiting for it alone would
        // end at once. The closed dialog is the sign that this save has been dealt with.
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return *tab->list()->rowModel()->rowAt(1).amount == -30000; }));
    }
    EXPECT_EQ(sqlite("SELECT opening_balance FROM money_accounts WHERE name = 'CCP'"), "-30000");
}

TEST_F(MoneyScreenTest, TheJournalStepsByCalendarDayAndNamesItsEntries) {
    signInAs(QStringLiteral("owner"));
    MoneyService money(*db, QString());
    const QString karim = await(money.saveEmployee(std::nullopt, QStringLiteral("Karim"), QStringLiteral("month"),
                                                   std::nullopt, 0, 3000000));
    const db::Employee employee = *await(db->table<db::EmployeesTable>().byId(karim));
    await(money.pay(employee, 500000, true, QStringLiteral("cash"), std::nullopt));
    await(money.accounts());
    // With every optional argument left out, the journal has no name to show: it titles the entry
    // "withdrawal" and describes it as an owner withdrawal.
    await(money.transfer(20000, std::nullopt, std::nullopt, std::nullopt, std::nullopt));

    openScreen(1);
    JournalTab* tab = screen->journal();
    ASSERT_TRUE(waitUntil([&] { return tab->loaded() && tab->list()->rowModel()->rowCount() == 2; }));
    EXPECT_EQ(tab->dayButton()->text(), "Tuesday, March 10, 2026");
    const MoneyRow& salary = tab->list()->rowModel()->rowAt(0);
    // The title joins the translated category with the note stored at payment. The word "avance"
    // belongs to that stored note and so stays French in the English look.
    EXPECT_EQ(salary.title, "Salaries · Karim · avance");
    EXPECT_EQ(salary.subtitle, "15:00 · Cash");
    const MoneyRow& withdrawal = tab->list()->rowModel()->rowAt(1);
    EXPECT_EQ(withdrawal.title, "withdrawal");
    EXPECT_EQ(withdrawal.subtitle, "15:00 · Owner withdrawal");
    EXPECT_EQ(tab->moneyIn()->amount(), 0);
    // Money out is shown as a negative sum: the advance of 500000 and the withdrawal of 20000 make
    // -520000.
    EXPECT_EQ(tab->moneyOut()->amount(), -520000);

    QTest::mouseClick(tab->previousButton(), Qt::LeftButton);
    // A step changes the date and keeps the time of day, here 15:00. The value is read from the
    // scope, where the journal tab and this test find the same JournalDay.
    EXPECT_EQ(JournalDay::of(scope.get()).value(), QDateTime(QDate(2026, 3, 9), QTime(15, 0)));
    ASSERT_TRUE(waitUntil([&] { return tab->loaded(); }));
    EXPECT_EQ(tab->dayButton()->text(), "Monday, March 9, 2026");
    EXPECT_TRUE(tab->emptyState()->isVisible());
    EXPECT_EQ(tab->emptyState()->text(), "Nothing on this day.");
    EXPECT_EQ(tab->moneyOut()->amount(), 0);
    // The day stays with the store when the screen is left and opened again.
    screen.reset();
    openScreen(1);
    EXPECT_EQ(screen->journal()->dayButton()->text(), "Monday, March 9, 2026");
    // Unbounded forward; the picker stops at today.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(screen->journal()->nextButton(), Qt::LeftButton);
    // Three steps from 9 March reach the 12th, two days past the clock's today. The picker is then
    // opened from a day that lies beyond its own last date.
    EXPECT_EQ(JournalDay::of(scope.get()).value().date(), QDate(2026, 3, 12));
    // The call returns with the picker still open, which is what allows the test to find it and
    // answer it.
    screen->journal()->pickDate();
    QWidget* picker = waitForModal("journalDatePicker");
    ASSERT_TRUE(picker);
    auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("journalCalendar"));
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 3, 10));
    calendar->setSelectedDate(QDate(2026, 3, 10));
    clickOk(picker);
    ASSERT_TRUE(waitUntil([&] { return JournalDay::of(scope.get()).value().date() == QDate(2026, 3, 10); }));
    ASSERT_TRUE(waitUntil([&] { return screen->journal()->list()->rowModel()->rowCount() == 2; }));
}

TEST_F(MoneyScreenTest, ProfitAndLossShowsTwelveMonthsNewestFirstAndMovesOnAtMidnight) {
    ProfitLossModel model;
    std::vector<MonthPL> months(12);
    // The months go in oldest first, from April 2025 at index 0 to March 2026 at index 11, and the
    // model turns them round: its row 0 is index 11. Only that last month gets figures.
    for (int i = 0; i < 12; ++i) months[static_cast<size_t>(i)].month = QDateTime(QDate(2025, 4, 1).addMonths(i), QTime(0, 0));
    months[11].netSales = 1000000;
    months[11].cost = 600000;
    months[11].otherExpenses = 150000;
    months[11].salaries = 300000;
    model.setMonths(months);
    ASSERT_EQ(model.rowCount(), 12);
    EXPECT_EQ(plain(model.data(model.index(0, 0), Qt::DisplayRole).toString()), "Mar 2026");
    EXPECT_EQ(plain(model.data(model.index(11, 0), Qt::DisplayRole).toString()), "Apr 2025");
    // Column 2 is sales less cost: 1000000 - 600000 = 400000, shown as 4 000 DA. Column 5 also
    // takes off the expenses and salaries: 400000 - 150000 - 300000 = -50000, shown as -500 DA in
    // the danger colour.
    EXPECT_EQ(plain(model.data(model.index(0, 2), Qt::DisplayRole).toString()), "4 000 DA");
    EXPECT_EQ(plain(model.data(model.index(0, 5), Qt::DisplayRole).toString()), "-500 DA");
    EXPECT_EQ(model.data(model.index(0, 5), Qt::ForegroundRole).value<QColor>(), appColors().danger);
    EXPECT_EQ(model.data(model.index(1, 5), Qt::ForegroundRole).value<QColor>(), appColors().ok);  // 0 is ok
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Salaries");

    openScreen(2);
    ProfitLossTab* tab = screen->profitLoss();
    ASSERT_TRUE(waitUntil([&] { return tab->loaded(); }));
    EXPECT_EQ(plain(tab->model()->data(tab->model()->index(0, 0), Qt::DisplayRole).toString()), "Mar 2026");
    // A salary paid shows under the salaries of this month, not the expenses.
    MoneyService money(*db, QString());
    const QString id = await(money.saveEmployee(std::nullopt, QStringLiteral("Amina"), QStringLiteral("month"),
                                                std::nullopt, 0, 0));
    await(money.pay(*await(db->table<db::EmployeesTable>().byId(id)), 300000, false, QStringLiteral("ccp"), std::nullopt));
    // months() gives the rows in the order shown, so front() is the current month and not the
    // oldest one, unlike the vector handed to setMonths above.
    ASSERT_TRUE(waitUntil([&] { return tab->model()->months().front().salaries == 300000; }));
    EXPECT_EQ(tab->model()->months().front().otherExpenses, 0);
    // Midnight into April: the table ends with the new month.
    platform.clock = QDateTime(QDate(2026, 3, 31), QTime(23, 0, 5), Qt::UTC);  // 00:00:05 on 1 April, local
    // Fires the midnight timer by hand instead of waiting for the real hour. The clock must
    // already stand in April, because the months are worked out anew from it.
    tab->midnight()->fireNow();
    ASSERT_TRUE(waitUntil([&] {
        return plain(tab->model()->data(tab->model()->index(0, 0), Qt::DisplayRole).toString()) == "Apr 2026";
    }));
}

TEST_F(MoneyScreenTest, StaffShowsTheMonthClocksAndPays) {
    signInAs(QStringLiteral("owner"));
    openScreen(3);
    StaffTab* tab = screen->staff();
    ASSERT_TRUE(waitUntil([&] { return tab->loaded(); }));
    EXPECT_EQ(tab->list()->rowModel()->rowCount(), 0);
    EXPECT_TRUE(tab->newButton()->isVisible());

    // A new hourly employee; blanks around the name go, the rate typed under "Per hour".
    QTest::mouseClick(tab->newButton(), Qt::LeftButton);
    QWidget* form = waitForModal("employeeForm");
    ASSERT_TRUE(form);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("employeeName")), QStringLiteral("  Karim "));
    auto* pay = form->findChild<MoneyField*>(QStringLiteral("employeePay"));
    // The form starts on monthly pay, so this amount is the salary. The field is one widget for
    // two values, the salary and a rate, and swaps its text when the pay type changes.
    typeInto(pay->edit(), QStringLiteral("30 000"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("payType_hour")), Qt::LeftButton);
    EXPECT_EQ(pay->text(), "");
    typeInto(pay->edit(), QStringLiteral("250,00"));
    // Back and forth loses nothing.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("payType_month")), Qt::LeftButton);
    EXPECT_EQ(pay->text(), "30 000");
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("payType_day")), Qt::LeftButton);
    // Day and hour share the one rate, so the 250,00 typed for the hour shows here too.
    EXPECT_EQ(pay->text(), "250,00");
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("payType_hour")), Qt::LeftButton);
    clickOk(form);
    ASSERT_TRUE(waitUntil([&] { return tab->months().size() == 1; }));
    // Both values are saved whichever type is chosen: the hourly rate of 25000 and the salary of
    // 3000000 that is not in use.
    EXPECT_EQ(sqlite("SELECT name || '|' || pay_type || '|' || rate || '|' || salary FROM employees"),
              "Karim|hour|25000|3000000");

    // 450 minutes this month.
    const QString id = tab->months()[0].employee.id;
    // The shift runs from 07:00, eight hours before the clock, to 14:30, which is 450 minutes
    // later. It is put straight into the table, so the tab has to notice the change by itself.
    db::AttendanceCompanion shift =
        db::AttendanceCompanion::insert(id, platform.clock.addSecs(-8 * 3600));
    shift.clockOut = std::optional<QDateTime>(platform.clock.addSecs(-8 * 3600 + 450 * 60));
    await(db->table<db::AttendanceTable>().insert(shift));
    ASSERT_TRUE(waitUntil([&] { return tab->months()[0].minutes == 450; }));
    // 450 minutes are 7.5 hours, and 7.5 × 25000 = 187500.
    EXPECT_EQ(tab->months()[0].due, 187500);
    const QString lines = plain(tab->list()->rowModel()->rowAt(0).subtitle);
    EXPECT_EQ(lines, "Pay per hour: 250 DA · 7.5 h worked\nDue this month: 1 875 DA · Paid this month: 0 DA · "
                     "Remaining: 1 875 DA");

    // Clock in: the pill and "Clock out".
    auto* list = tab->list();
    EXPECT_EQ(list->rowModel()->rowAt(0).actions[0], "Clock in");
    // The second argument of actionCenter picks the button on the row: 0 is the clock, 1 is the
    // payment.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionCenter(0, 0));
    ASSERT_TRUE(waitUntil([&] { return tab->months()[0].openSince.has_value(); }));
    EXPECT_EQ(plain(list->rowModel()->rowAt(0).pill), "Working since 15:00");
    EXPECT_EQ(list->rowModel()->rowAt(0).actions[0], "Clock out");

    // Pay an advance of the suggested remainder, by CCP.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionCenter(0, 1));
    QWidget* d = waitForModal("payDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Pay · Karim");
    // The dialog suggests what is due less what was paid. The shift just opened adds nothing,
    // because the clock has not moved since, so the sum is still 187500.
    EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("payAmount"))->amount(), std::optional<int64_t>(187500));
    auto* method = d->findChild<QComboBox*>(QStringLiteral("payMethod"));
    ASSERT_EQ(method->count(), 5);
    EXPECT_EQ(method->currentData().toString(), "cash");
    method->setCurrentIndex(1);
    d->findChild<QCheckBox*>(QStringLiteral("payAdvance"))->setChecked(true);
    clickOk(d);
    ASSERT_TRUE(waitUntil([&] { return tab->months()[0].paid == 187500; }));
    // A payment to staff is stored as an expense under "salaries", with the employee's name and
    // the advance in its note. An advance counts as paid like any other payment, which brings the
    // remainder to 0.
    EXPECT_EQ(sqlite("SELECT category || '|' || method || '|' || note || '|' || amount FROM expenses"),
              "salaries|ccp|Karim · avance|187500");
    EXPECT_TRUE(plain(list->rowModel()->rowAt(0).subtitle).endsWith("Remaining: 0 DA"));
    // Nothing due and 475000 paid leaves -475000. In an Arabic line the amount needs the isolates
    // and U+200E to keep the minus sign on its left, so the raw string is compared here, without
    // plain().
    const QString over = staffLines(L(Lang::Ar), WorkerMonth{tab->months()[0].employee, 0, 0, 0, 475000, {}});
    EXPECT_TRUE(over.endsWith(QString(QChar(0x2066)) + QChar(0x200E) + QString::fromUtf8("-4\u00a0750\u00a0DA") + QChar(0x2069))) << over.toStdString();
}

// Fault: a money form open while its row was replaced underneath (a restore, another PC's change
// applied by replication) wrote the values it had read over the new row. Save now writes nothing,
// says so and opens the form again on the stored row; the next save writes over what it shows.
TEST_F(MoneyScreenTest, AFormSavedOverARowReplacedMeanwhileWritesNothingAndShowsTheStoredRow) {
    // One course of events for two forms; a case supplies only what differs. The callbacks look at
    // the screen when they are called, so seed must run after openScreen.
    struct Case {
        const char* form;
        int tab;
        const char* dialog;
        std::function<QString()> seed;                       // the row's id, once listed
        std::function<void(QWidget*)> edit;                  // what the user types before Save
        std::function<void(db::Session&, const QString&)> replace;  // as replication writes the row
        const char* stored;                                  // the replaced row, by sqlite3
        std::function<void(QWidget*)> expectShown;           // the reopened form on the stored row
        const char* afterSecondSave;
    };
    // The fixed clock would give the replacing row the same updatedAt as the row the form has
    // read. Ten minutes more make the two versions differ, as they would after a real change
    // elsewhere.
    auto later = [](const QDateTime& at) { return at.addSecs(600); };
    const std::vector<Case> cases = {
        {"employee", 3, "employeeForm",
         [&] {
             const QString id = await(MoneyService(*db, scope->deviceId())
                                          .saveEmployee(std::nullopt, QStringLiteral("Karim"), db::payTypes::month,
                                                        std::nullopt, 0, 3000000));
             EXPECT_TRUE(waitUntil([&] { return screen->staff()->months().size() == 1; }));
             return id;
         },
         [&](QWidget* d) {
             // This runs twice, on the first form and on the reopened one, so it clears the field
             // before typing rather than relying on it being empty.
             auto* phone = d->findChild<QLineEdit*>(QStringLiteral("employeePhone"));
             phone->clear();
             typeInto(phone, QStringLiteral("0550"));
         },
         [&](db::Session& s, const QString& id) {
             // Only the fields set here are written. The phone stays NULL in the store, so the
             // 0550 found after the second save can come only from the form, beside the name and
             // salary of the replacing row.
             db::EmployeesCompanion other;
             other.name = QStringLiteral("Karim Benali");
             other.salary = 4500000;
             other.updatedAt = later(s.employees().byId(id)->updatedAt);
             s.employees().update(other, QStringLiteral("\"id\" = ?"), {id});
         },
         "SELECT name || '|' || ifnull(phone, 'NULL') || '|' || salary FROM employees",
         [](QWidget* d) {
             EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("employeeName"))->text(), "Karim Benali");
             EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("employeePhone"))->text(), "");
             EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("employeePay"))->amount(),
                       std::optional<int64_t>(4500000));
         },
         "Karim Benali|0550|4500000"},
        {"starting balance", 0, "startingBalanceDialog",
         [&] {
             EXPECT_TRUE(waitUntil([&] { return screen->accounts()->loaded(); }));
             return screen->accounts()->accounts().at(1).id;  // at(): a list not loaded fails the test
         },
         [&](QWidget* d) {
             QLineEdit* field = d->findChild<MoneyField*>(QStringLiteral("startingBalance"))->edit();
             field->clear();
             typeInto(field, QStringLiteral("12 500"));
         },
         [&](db::Session& s, const QString& id) {
             // The name changes along with the balance, so the query for this case matches names
             // that begin with CCP. The second save must keep the new name and write only the
             // balance.
             db::MoneyAccountsCompanion other;
             other.name = QStringLiteral("CCP Alger");
             other.openingBalance = 300000;
             other.updatedAt = later(s.moneyAccounts().byId(id)->updatedAt);
             s.moneyAccounts().update(other, QStringLiteral("\"id\" = ?"), {id});
         },
         "SELECT name || '|' || opening_balance FROM money_accounts WHERE name LIKE 'CCP%'",
         [](QWidget* d) {
             EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("startingBalance"))->amount(),
                       std::optional<int64_t>(300000));
         },
         "CCP Alger|1250000"},
    };
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    signInAs(QStringLiteral("owner"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Both cases wait for the same message, so a toast left from the first would satisfy the
        // second one's wait before anything had happened.
        if (Toast* t = Toast::current()) t->dismiss();
        ASSERT_TRUE(waitUntil([] { return Toast::current() == nullptr; }));
        openScreen(c.tab);
        const QString id = c.seed();
        MoneyRowList* list = c.tab == 0 ? screen->accounts()->list() : screen->staff()->list();
        // Row 1 of the accounts is CCP, the account whose id seed returned; the staff list holds a
        // single employee, at row 0.
        const int row = c.tab == 0 ? 1 : 0;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rowModel()->index(row)).center());
        QWidget* d = waitForModal(c.dialog);
        ASSERT_TRUE(d);
        c.edit(d);
        const QString before = sqlite(QString::fromLatin1(c.stored));
        // The row is replaced while the dialog is open and already edited, so the form is left
        // holding values older than the store's.
        await(db->transaction([&c, id](db::Session& s) { c.replace(s, id); }));
        const QString replaced = sqlite(QString::fromLatin1(c.stored));
        // Guards the test itself: if the replacement changed nothing, the later check that the
        // first save wrote nothing would prove nothing either.
        ASSERT_NE(replaced, before);
        clickOk(d);
        ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
        QWidget* again = waitForModal(c.dialog);
        ASSERT_TRUE(again);
        EXPECT_EQ(sqlite(QString::fromLatin1(c.stored)), replaced);
        c.expectShown(again);
        c.edit(again);
        clickOk(again);
        // The table is polled through the sqlite3 tool until the second save arrives. The result
        // mixes both sources: what the user typed, and the replacing row's values for the rest.
        ASSERT_TRUE(waitUntil([&] { return sqlite(QString::fromLatin1(c.stored)).trimmed() == c.afterSecondSave; }))
            << sqlite(QString::fromLatin1(c.stored)).toStdString();
        screen.reset();
    }
}

// Where the clocks change a day lasts 23 or 25 hours: the arrows still step one calendar date.
TEST_F(MoneyScreenTest, TheJournalDayStepsOneDateAcrossAClockChange) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    // The C library keeps the zone it has read, so a change of TZ takes effect only after tzset.
    // The same call follows when the old zone is put back.
    tzset();
    // A probe taken while the zone is in force: July in Paris is two hours ahead of UTC, 7200
    // seconds. It tells a zone that was not applied from a wrong step.
    const int summerOffset = QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc();
    JournalDay& day = JournalDay::of(scope.get());
    day.setValue(QDateTime(QDate(2026, 3, 30), QTime(0, 30)));  // the day after the 23-hour day
    // Taking 24 hours off 00:30 on 30 March would land at 23:30 on the 28th, since the 29th has
    // only 23 hours. A step by date gives the 29th.
    day.step(-1);
    const QDate back = day.value().date();
    day.setValue(QDateTime(QDate(2026, 10, 25), QTime(23, 30)));  // the 25-hour day
    day.step(1);
    const QDate forward = day.value().date();
    qputenv("TZ", zone);
    tzset();
    // The checks wait until the old zone is back, because a failed ASSERT leaves the test at once
    // and would otherwise leave the following tests in the Paris zone.
    ASSERT_EQ(summerOffset, 7200) << "the zone with summer time did not take";
    EXPECT_EQ(back, QDate(2026, 3, 29));
    EXPECT_EQ(forward, QDate(2026, 10, 26));
}

TEST_F(MoneyScreenTest, HoursAreWrittenWithOneDecimalAndAPoint) {
    // The hours are rounded, not cut: 61 minutes are 1.017 hours and give 1.0, while 63 are 1.05
    // and give 1.1. A whole number still keeps its decimal.
    const std::pair<int64_t, const char*> cases[] = {{0, "0.0"}, {450, "7.5"}, {61, "1.0"}, {63, "1.1"}, {6000, "100.0"}};
    for (const auto& [minutes, text] : cases) EXPECT_EQ(hoursText(minutes), text) << minutes;
}

TEST_F(MoneyScreenTest, Screenshots) {
    MoneyService money(*db, QString());
    await(money.accounts());
    await(money.transfer(150000, std::nullopt, QStringLiteral("Retrait"), std::nullopt, std::nullopt));
    const QString id = await(money.saveEmployee(std::nullopt, QStringLiteral("Karim Haddad"), QStringLiteral("hour"),
                                                QStringLiteral("0550 12 34 56"), 25000, 0));
    await(money.pay(*await(db->table<db::EmployeesTable>().byId(id)), 500000, true, QStringLiteral("cash"), std::nullopt));
    // The shift has no end, so the employee is still at work since 14:00 and the staff picture
    // includes an open shift.
    db::AttendanceCompanion shift = db::AttendanceCompanion::insert(id, platform.clock.addSecs(-3600));
    await(db->table<db::AttendanceTable>().insert(shift));
    const char* names[] = {"accounts", "journal", "profit_loss", "staff"};
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        openScreen();
        for (int t = 0; t < 4; ++t) {
            screen->setCurrentTab(t);
            QApplication::processEvents();
            // The tabs load separately, so the wait asks the tab now shown; its picture is then
            // taken with its rows in place.
            waitUntil([&] {
                switch (t) {
                case 0: return screen->accounts()->loaded();
                case 1: return screen->journal()->loaded();
                case 2: return screen->profitLoss()->loaded();
                default: return screen->staff()->loaded();
                }
            });
            screenshot(screen.get(), QStringLiteral("money_%1_%2").arg(QString::fromLatin1(names[t]), langCode(lang)));
        }
        // The screen goes before the next language is set, so the following pass builds a new one
        // wholly in that look.
        screen.reset();
    }
}

}  // namespace
}  // namespace vantrel::test
