// The forms whose amount cannot be left out (an expense, a transfer, an owner withdrawal, a staff
// pay, a cash in or out): a blank or 0 amount is refused under the field at Save, the dialog stays
// open and nothing is written (before, each closed without saving and without a word). A balance
// or a float of 0 is still a value to keep.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/widgets/money_field.h"
#include "core/db/tables/employees.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "modules/cash/cash_screen.h"
#include "modules/expenses/expenses_screen.h"
#include "modules/money/money_forms_fixture.h"

namespace vantrel::test {
namespace {

class RequiredAmountTest : public MoneyFormsTest {
protected:
    static void clickSave(QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
        QApplication::processEvents();
    }

    QString stored(const char* sql) { return sqlite(QString::fromLatin1(sql)); }
};

struct Form {
    const char* name;
    std::function<void(std::unique_ptr<QWidget>&)> open;  // shows the screen, clicks what opens the dialog
    const char* dialog;
    const char* field;
    const char* stored;  // what sqlite3 reads, unchanged until a valid amount is saved
};

// Fault: blank or 0 closed these dialogs with nothing saved and nothing said. Each now keeps the
// dialog open with "The amount must be above zero." under the amount, writes nothing, takes the
// message away at the key that gives an amount, and saves it.
TEST_F(RequiredAmountTest, ABlankOrZeroAmountIsRefusedUnderTheFieldAndTheDialogStaysOpen) {
    signInAs(QStringLiteral("owner"));
    await(MoneyService(*db, scope->deviceId())
              .saveEmployee(std::nullopt, QStringLiteral("Karim"), db::payTypes::day, std::nullopt, 0, 0));
    await(CashService(*db, QString()).open(100000, std::nullopt));
    const std::vector<Form> forms = {
        {"transfer",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 0)->accounts()->transferButton(), Qt::LeftButton);
         },
         "transferDialog", "transferAmount", "SELECT COUNT(*) FROM money_transfers"},
        {"owner withdrawal",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 0)->accounts()->withdrawalButton(), Qt::LeftButton);
         },
         "ownerWithdrawalDialog", "transferAmount", "SELECT COUNT(*) FROM money_transfers"},
        {"staff pay, nothing suggested for a day-paid employee with no days",
         [&](std::unique_ptr<QWidget>& host) { clickPayOf(host, QStringLiteral("Karim")); },
         "payDialog", "payAmount", "SELECT COUNT(*) FROM expenses"},
        {"expense",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = show(host, new ExpensesScreen(scope.get()));
             ASSERT_TRUE(waitUntil([&] { return screen->loaded() && screen->addButton()->isEnabled(); }));
             QTest::mouseClick(screen->addButton(), Qt::LeftButton);
         },
         "expenseForm", "expenseAmount", "SELECT COUNT(*) FROM expenses"},
        {"cash in",
         [&](std::unique_ptr<QWidget>& host) { QTest::mouseClick(openCash(host)->cashInButton(), Qt::LeftButton); },
         "cashInDialog", "moveAmount", "SELECT COUNT(*) FROM cash_movements WHERE kind <> 'expense'"},
        {"cash out",
         [&](std::unique_ptr<QWidget>& host) { QTest::mouseClick(openCash(host)->cashOutButton(), Qt::LeftButton); },
         "cashOutDialog", "moveAmount", "SELECT COUNT(*) FROM cash_movements WHERE kind <> 'expense'"},
    };
    // Typed the way a hurried owner leaves it: nothing, blanks only, 0, 0 with its cents.
    const QString refused[] = {QString(), QStringLiteral("   "), QStringLiteral("0"), QStringLiteral("0,00")};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<QWidget> host;
        f.open(host);
        QWidget* d = waitForModal(f.dialog);
        ASSERT_TRUE(d);
        const QString before = stored(f.stored);
        auto* field = d->findChild<MoneyField*>(QString::fromLatin1(f.field));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), "");
        for (const QString& typed : refused) {
            SCOPED_TRACE(typed.toStdString());
            field->edit()->clear();
            typeInto(field->edit(), typed);
            clickSave(d);
            EXPECT_EQ(QApplication::activeModalWidget(), d);
            EXPECT_EQ(field->errorText(), "The amount must be above zero.");
            EXPECT_EQ(sqlite(QString::fromLatin1(f.stored)), before);
        }
        // Enter in the field is refused the same way.
        QTest::keyClick(field->edit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        // The key that gives an amount takes the message away; Save then writes it.
        field->edit()->clear();
        typeInto(field->edit(), QStringLiteral("250"));
        EXPECT_EQ(field->errorText(), "");
        clickSave(d);
        EXPECT_TRUE(waitUntil([&] { return sqlite(QString::fromLatin1(f.stored)) != before; }))
            << sqlite(QString::fromLatin1(f.stored)).toStdString();
        EXPECT_NE(QApplication::activeModalWidget(), d);
        host.reset();
        QApplication::processEvents();
    }
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM money_transfers WHERE amount = 25000"), "2");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements WHERE amount = 25000"), "4");  // pay and expense in cash too
}

// A balance or a float of 0 is a value: the dialog saves it and closes.
TEST_F(RequiredAmountTest, AStartingBalanceOrAFloatOfZeroIsStillSaved) {
    signInAs(QStringLiteral("owner"));
    await(db->transaction([](db::Session& s) {
        s.execute(QStringLiteral("UPDATE money_accounts SET opening_balance = 500000 WHERE name = 'CCP'"));
    }));
    const std::vector<Form> forms = {
        {"starting balance of CCP emptied",
         [&](std::unique_ptr<QWidget>& host) {
             MoneyRowList* list = money(host, 0)->accounts()->list();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rowModel()->index(1)).center());
         },
         "startingBalanceDialog", "startingBalance", "SELECT opening_balance FROM money_accounts WHERE name = 'CCP'"},
        {"register opened with an empty drawer",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = show(host, new CashScreen(scope.get()));
             ASSERT_TRUE(waitUntil([&] { return screen->closedPanel()->isVisible(); }));
             QTest::mouseClick(screen->openButton(), Qt::LeftButton);
         },
         "openRegisterDialog", "openingFloat", "SELECT COUNT(*) || '|' || COALESCE(SUM(opening_float), '') FROM cash_sessions"},
    };
    const char* after[] = {"0", "1|0"};
    for (size_t i = 0; i < forms.size(); ++i) {
        const Form& f = forms[i];
        SCOPED_TRACE(f.name);
        std::unique_ptr<QWidget> host;
        f.open(host);
        QWidget* d = waitForModal(f.dialog);
        ASSERT_TRUE(d);
        stored(f.stored);
        auto* field = d->findChild<MoneyField*>(QString::fromLatin1(f.field));
        ASSERT_TRUE(field);
        field->edit()->selectAll();
        typeInto(field->edit(), QStringLiteral("0"));
        QPointer<QWidget> open(d);
        clickSave(d);
        EXPECT_TRUE(waitUntil([&] { return open.isNull(); }));
        EXPECT_TRUE(waitUntil([&] { return sqlite(QString::fromLatin1(f.stored)) == QLatin1String(after[i]); }))
            << sqlite(QString::fromLatin1(f.stored)).toStdString();
        host.reset();
        QApplication::processEvents();
    }
}

// The message follows the view's language, also while it is shown.
TEST_F(RequiredAmountTest, TheMessageIsInArabicAndFrench) {
    signInAs(QStringLiteral("owner"));
    await(CashService(*db, QString()).open(100000, std::nullopt));
    const std::pair<Lang, QString> cases[] = {
        {Lang::Ar, QStringLiteral("يجب أن يكون المبلغ أكبر من صفر.")},
        {Lang::Fr, QStringLiteral("Le montant doit être supérieur à zéro.")},
    };
    for (const auto& [lang, expected] : cases) {
        useLook(lang);
        std::unique_ptr<QWidget> host;
        QTest::mouseClick(openCash(host)->cashOutButton(), Qt::LeftButton);
        QWidget* d = waitForModal("cashOutDialog");
        ASSERT_TRUE(d);
        auto* field = d->findChild<MoneyField*>(QStringLiteral("moveAmount"));
        clickSave(d);
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(field->errorText(), expected);
        screenshot(d, QStringLiteral("cash_out_zero_%1").arg(langCode(lang)));
        d->close();
        QApplication::processEvents();
    }
    // Shown in French, the view turned to English: the message turns with it.
    std::unique_ptr<QWidget> host;
    QTest::mouseClick(openCash(host)->cashOutButton(), Qt::LeftButton);
    QWidget* d = waitForModal("cashOutDialog");
    ASSERT_TRUE(d);
    clickSave(d);
    useLook(Lang::En);
    QApplication::processEvents();
    EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("moveAmount"))->errorText(), "The amount must be above zero.");
}

}  // namespace
}  // namespace vantrel::test
