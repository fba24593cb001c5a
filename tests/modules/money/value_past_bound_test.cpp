// The money forms and a typed amount they cannot read or keep: refused under its field at Save or
// Enter, the dialog left open, and nothing written (before, the balance and the salary became 0,
// and the transfer and the pay closed without a word).

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/widgets/money_field.h"
#include "core/db/tables/money_accounts.h"
#include "core/services/money_service.h"
#include "modules/cash/cash_screen.h"
#include "modules/expenses/expenses_screen.h"
#include "modules/money/money_forms_fixture.h"
#include "modules/restaurant/delivery_form.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

using MoneyFormBoundTest = MoneyFormsTest;

// Every money dialog the shared dialog check guards, each read as its amount is accepted
// (askTransfer, askStartingBalance, askEmployee, askPay, askOpeningFloat, askCashMove, the expense
// and the delivery fee): a text that is no number, a value past the bound and, where the field takes
// no sign, a minus are said under the field whichever way Save is asked (its button or Enter in the
// field), the dialog stays open and the store keeps what it held; a letter never enters the field;
// the same dialog then saves a good amount.
// Fault: the forms read a value past the bound as 0 (the balance, the salary) or closed without a
// word (a transfer, a pay, an expense).
TEST_F(MoneyFormBoundTest, AnAmountThatCannotBeReadOrKeptIsRefusedAtSaveAndTheDialogStaysOpen) {
    struct Case {
        const char* form;
        std::function<void(std::unique_ptr<QWidget>&)> open;  // shows the screen, clicks what opens the form
        const char* dialog;
        const char* field;
        const char* label;                   // the field's name in the message
        std::function<void(QWidget*)> fill;  // what else the form needs
        const char* stored;                  // what sqlite3 reads, unchanged by Save
        bool takesSign = false;              // "-5" is an amount there
    };
    const auto clickRow = [](MoneyRowList* list, int row, int action) {
        const QPoint at = action < 0 ? list->visualRect(list->rowModel()->index(row)).center() : list->actionCenter(row, action);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    const auto none = [](QWidget*) {};
    const auto named = [](const char* name) {
        return [name](QWidget* d) {
            typeInto(d->findChild<QLineEdit*>(QString::fromLatin1(name)), QStringLiteral("Karim"));
        };
    };
    const std::vector<Case> cases = {
        {"transfer",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 0)->accounts()->transferButton(), Qt::LeftButton);
         },
         "transferDialog", "transferAmount", "Amount", none, "SELECT COUNT(*) FROM money_transfers"},
        {"owner withdrawal",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 0)->accounts()->withdrawalButton(), Qt::LeftButton);
         },
         "ownerWithdrawalDialog", "transferAmount", "Amount", none, "SELECT COUNT(*) FROM money_transfers"},
        {"opening balance of CCP at 5 000",
         [&](std::unique_ptr<QWidget>& host) {
             await(db->transaction([](db::Session& s) {
                 s.execute(QStringLiteral("UPDATE money_accounts SET opening_balance = 500000 WHERE name = 'CCP'"));
             }));
             clickRow(money(host, 0)->accounts()->list(), 1, -1);
         },
         "startingBalanceDialog", "startingBalance", "Starting balance", none,
         "SELECT opening_balance FROM money_accounts WHERE name = 'CCP'", true},
        {"new employee's monthly salary",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 3)->staff()->newButton(), Qt::LeftButton);
         },
         "employeeForm", "employeePay", "Monthly salary", named("employeeName"), "SELECT COUNT(*) FROM employees"},
        {"staff pay",
         [&](std::unique_ptr<QWidget>& host) {
             await(MoneyService(*db, scope->deviceId())
                       .saveEmployee(std::nullopt, QStringLiteral("Karim"), db::payTypes::month, std::nullopt, 0, 3000000));
             MoneyScreen* screen = money(host, 3);
             ASSERT_TRUE(waitUntil([&] { return screen->staff()->months().size() == 2; }));  // with the one saved above
             clickRow(screen->staff()->list(), 0, 1);
         },
         "payDialog", "payAmount", "Amount", none, "SELECT COUNT(*) FROM expenses"},
        {"new employee's pay per hour",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 3)->staff()->newButton(), Qt::LeftButton);
         },
         "employeeForm", "employeePay", "Pay per hour",
         [](QWidget* d) {
             typeInto(d->findChild<QLineEdit*>(QStringLiteral("employeeName")), QStringLiteral("Samir"));
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("payType_hour")), Qt::LeftButton);
         },
         "SELECT COUNT(*) FROM employees"},
        {"expense",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = show(host, new ExpensesScreen(scope.get()));
             ASSERT_TRUE(waitUntil([&] { return screen->loaded() && screen->addButton()->isEnabled(); }));
             QTest::mouseClick(screen->addButton(), Qt::LeftButton);
         },
         "expenseForm", "expenseAmount", "Amount", none, "SELECT COUNT(*) FROM expenses"},
        // Saved at last, it opens the register for the moves below.
        {"register's opening float",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = show(host, new CashScreen(scope.get()));
             ASSERT_TRUE(waitUntil([&] { return screen->closedPanel()->isVisible(); }));
             QTest::mouseClick(screen->openButton(), Qt::LeftButton);
         },
         "openRegisterDialog", "openingFloat", "Cash in the drawer at opening", none,
         "SELECT COUNT(*) FROM cash_sessions"},
        {"cash in",
         [&](std::unique_ptr<QWidget>& host) { QTest::mouseClick(openCash(host)->cashInButton(), Qt::LeftButton); },
         "cashInDialog", "moveAmount", "Amount", none, "SELECT COUNT(*) FROM cash_movements"},
        {"cash out",
         [&](std::unique_ptr<QWidget>& host) { QTest::mouseClick(openCash(host)->cashOutButton(), Qt::LeftButton); },
         "cashOutDialog", "moveAmount", "Amount", none, "SELECT COUNT(*) FROM cash_movements"},
        {"delivery fee",
         [&](std::unique_ptr<QWidget>& host) {
             QWidget* view = show(host, new QWidget);
             showDeliveryForm(view, scope.get(), std::nullopt);
         },
         "deliveryForm", "deliveryFee", "Delivery fee", named("deliveryName"), "SELECT COUNT(*) FROM orders"},
    };
    // What is typed, and what the field then says at Save; none for a letter, which never enters.
    const struct Typed {
        const char* text;
        std::function<QString(const Case&)> said;
    } texts[] = {
        {"1-2", [](const Case&) { return QStringLiteral("Enter a valid number"); }},
        {"99999999999999999999",
         [](const Case& c) {
             // Each field's own bound: a drawer's cash, a delivery, a business's dealings.
             const QByteArray dialog(c.dialog);
             const QString most = dialog == "openRegisterDialog" || dialog == "cashInDialog" || dialog == "cashOutDialog"
                                      ? QStringLiteral("10 000 000 DA")
                                  : dialog == "deliveryForm" ? QStringLiteral("100 000 DA")
                                                             : QStringLiteral("1 000 000 000 DA");
             return QStringLiteral("Value too large for “%1”: at most %2.").arg(QString::fromLatin1(c.label), most);
         }},
        {"-5",
         [](const Case& c) { return c.takesSign ? QString() : QStringLiteral("The amount cannot be negative."); }},
        {"12a4", [](const Case&) { return QString(); }},
    };
    signInAs(QStringLiteral("owner"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<QWidget> host;
        c.open(host);
        QWidget* d = waitForModal(c.dialog);
        ASSERT_TRUE(d);
        const QString before = sqlite(QString::fromLatin1(c.stored));
        ASSERT_FALSE(before.isEmpty());
        c.fill(d);
        auto* field = d->findChild<MoneyField*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->findChild<QLabel*>()->text(), QString::fromLatin1(c.label));
        for (const Typed& t : texts) {
            SCOPED_TRACE(t.text);
            const QString said = t.said(c);
            field->edit()->clear();
            typeInto(field->edit(), QString::fromLatin1(t.text));
            if (said.isEmpty()) {
                // A letter is dropped as it is typed; a minus where the field takes one is a value.
                EXPECT_EQ(field->text(), QString::fromLatin1(t.text).remove(QLatin1Char('a')));
                continue;
            }
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(enter ? "Enter in the field" : "Save");
                // A person's Enter, after a pause: at once, it would end a scanner's burst.
                if (enter) QTest::qWait(kPersonsPauseMs), QTest::keyClick(field->edit(), Qt::Key_Return);
                else QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
                QTest::qWait(50);
                ASSERT_EQ(QApplication::activeModalWidget(), d);
                EXPECT_EQ(withoutBidiMarks(field->errorText()), said);
                EXPECT_EQ(sqlite(QString::fromLatin1(c.stored)), before);
            }
        }
        // Put right, the error goes at the key and the same dialog saves.
        field->edit()->clear();
        typeInto(field->edit(), QStringLiteral("1 000"));
        EXPECT_EQ(field->errorText(), "");
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return sqlite(QString::fromLatin1(c.stored)) != before; }))
            << sqlite(QString::fromLatin1(c.stored)).toStdString();
        host.reset();
        QApplication::processEvents();
    }
    // Each saved what it was given at last, never 0.
    EXPECT_EQ(sqlite("SELECT group_concat(amount) FROM money_transfers"), "100000,100000");
    EXPECT_EQ(sqlite("SELECT opening_balance FROM money_accounts WHERE name = 'CCP'"), "100000");
    EXPECT_EQ(sqlite("SELECT group_concat(name || ':' || pay_type || ':' || salary || ':' || rate, ',') FROM "
                     "(SELECT * FROM employees WHERE salary = 100000 OR rate = 100000 ORDER BY name)"),
              "Karim:month:100000:0,Samir:hour:0:100000");
    EXPECT_EQ(sqlite("SELECT opening_float FROM cash_sessions"), "100000");
    EXPECT_EQ(sqlite("SELECT delivery_fee FROM orders"), "100000");
}

// The employee's form shows one pay at a time (the monthly salary, or the rate of "hour" and
// "day") and checks only the one shown when it is saved. A pay that cannot be read keeps its kind
// chosen when another is clicked, so it is never hidden behind the other pay and saved as 0: the
// text stays in view with its words, Save leaves the form open and writes nothing; put right, both
// pays are saved as typed.
TEST_F(MoneyFormBoundTest, APayThatCannotBeReadIsNotHiddenBehindTheOtherKind) {
    const struct Case {
        const char* from;  // the kind the bad pay is typed under
        const char* to;    // the kind clicked next
        const char* label;
        const char* stored;  // pay_type|salary|rate once put right and saved under `to`
    } cases[] = {
        {"month", "hour", "Monthly salary", "hour|100000|200000"},
        {"hour", "month", "Pay per hour", "month|200000|100000"},
        {"day", "month", "Pay per day", "month|200000|100000"},
    };
    const std::pair<const char*, const char*> texts[] = {
        {"1-2", "Enter a valid number"},
        {"-5", "The amount cannot be negative."},
    };
    signInAs(QStringLiteral("owner"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::unique_ptr<QWidget> host;
        QTest::mouseClick(money(host, 3)->staff()->newButton(), Qt::LeftButton);
        QWidget* d = waitForModal("employeeForm");
        ASSERT_TRUE(d);
        const auto kind = [d](const char* key) {
            return d->findChild<QPushButton*>(QStringLiteral("payType_") + QString::fromLatin1(key));
        };
        typeInto(d->findChild<QLineEdit*>(QStringLiteral("employeeName")), QString::fromLatin1(c.from));
        QTest::mouseClick(kind(c.from), Qt::LeftButton);
        auto* pay = d->findChild<MoneyField*>(QStringLiteral("employeePay"));
        const QString before = sqlite("SELECT COUNT(*) FROM employees");
        for (const auto& [typed, said] : texts) {
            SCOPED_TRACE(typed);
            pay->edit()->clear();
            typeInto(pay->edit(), QString::fromLatin1(typed));
            QTest::mouseClick(kind(c.to), Qt::LeftButton);
            EXPECT_TRUE(kind(c.from)->isChecked());
            EXPECT_FALSE(kind(c.to)->isChecked());
            EXPECT_EQ(pay->findChild<QLabel*>()->text(), QString::fromLatin1(c.label));
            EXPECT_EQ(pay->text(), QString::fromLatin1(typed));
            EXPECT_EQ(withoutBidiMarks(pay->errorText()), QString::fromLatin1(said));
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
            QTest::qWait(50);
            ASSERT_EQ(QApplication::activeModalWidget(), d);
            EXPECT_EQ(withoutBidiMarks(pay->errorText()), QString::fromLatin1(said));
            EXPECT_EQ(sqlite("SELECT COUNT(*) FROM employees"), before);
        }
        pay->edit()->clear();
        typeInto(pay->edit(), QStringLiteral("1 000"));
        QTest::mouseClick(kind(c.to), Qt::LeftButton);
        ASSERT_TRUE(kind(c.to)->isChecked());
        EXPECT_EQ(pay->text(), "");
        typeInto(pay->edit(), QStringLiteral("2 000"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
        const QString row = QStringLiteral("SELECT pay_type || '|' || salary || '|' || rate FROM employees WHERE name = '%1'")
                                .arg(QString::fromLatin1(c.from));
        EXPECT_TRUE(waitUntil([&] { return sqlite(row) == QString::fromLatin1(c.stored); })) << sqlite(row).toStdString();
        host.reset();
        QApplication::processEvents();
    }
}

// The refusal names the field in the view's language, the bound written left to right inside it.
TEST_F(MoneyFormBoundTest, TheRefusalNamesTheFieldInArabicAndFrench) {
    signInAs(QStringLiteral("owner"));
    const std::pair<Lang, QString> cases[] = {
        {Lang::Ar, QStringLiteral("قيمة كبيرة جدًا في «الرصيد الافتتاحي»: الحد الأقصى 1 000 000 000 DA.")},
        {Lang::Fr, QStringLiteral("Valeur trop grande pour « Solde de départ » : au plus 1 000 000 000 DA.")},
    };
    for (const auto& [lang, expected] : cases) {
        useLook(lang);
        std::unique_ptr<QWidget> host;
        auto* screen = show(host, new MoneyScreen(scope.get()));
        ASSERT_TRUE(waitUntil([&] { return screen->accounts()->loaded(); }));
        MoneyRowList* list = screen->accounts()->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rowModel()->index(1)).center());
        QWidget* d = waitForModal("startingBalanceDialog");
        ASSERT_TRUE(d);
        auto* field = d->findChild<MoneyField*>(QStringLiteral("startingBalance"));
        typeInto(field->edit(), QStringLiteral("100000000000000"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(withoutBidiMarks(field->errorText()), expected);
        // Its two lines fit under the field: the dialog grew, nothing is drawn over the field.
        QApplication::processEvents();
        auto* error = field->findChild<QLabel*>(QStringLiteral("fieldError"));
        EXPECT_GE(error->height(), error->heightForWidth(error->width()));
        EXPECT_GE(error->y(), field->edit()->geometry().bottom());
        screenshot(d, QStringLiteral("starting_balance_too_large_%1").arg(langCode(lang)));
        d->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace vantrel::test
