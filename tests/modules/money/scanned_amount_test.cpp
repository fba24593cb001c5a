// A barcode scanned into a money dialog's amount (the float, a cash in or out, an expense, a
// transfer, an owner's withdrawal, a pay, a starting balance, the counted cash) is never recorded
// as the amount, and an amount beyond what the dialog's purpose makes plausible is refused: the
// words under the field say why, the dialog stays open and sqlite3 reads the store as it was. The
// same amount typed key by key by a person, then Enter, is saved.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

#include "app/widgets/money_field.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/cash/cash_screen.h"
#include "modules/expenses/expenses_screen.h"
#include "modules/money/money_forms_fixture.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

using ScannedAmountTest = MoneyFormsTest;

struct Door {
    const char* name;
    std::function<void(std::unique_ptr<QWidget>&)> open;  // shows the screen, clicks what opens the dialog
    const char* dialog;
    const char* field;
    const char* stored;   // what sqlite3 reads, unchanged until an amount typed by hand is saved
    const char* typed;    // the amount a person types
    const char* beyond;   // typed by hand, beyond the dialog's own bound
    const char* words;    // what is said under the field then
};

// Fault: "Caisse du jour ▸ Entrée d'espèces", a scan of 6130000000024 and its Enter wrote a cash
// movement of 6 130 000 000 024 DA; the other money dialogs took such a scan (or a typed slip far
// past anything a shop moves) the same way.
TEST_F(ScannedAmountTest, AScanOrAnImplausibleAmountIsRefusedAndAPersonsAmountIsSaved) {
    signInAs(QStringLiteral("owner"));
    await(MoneyService(*db, scope->deviceId())
              .saveEmployee(std::nullopt, QStringLiteral("Karim"), db::payTypes::day, std::nullopt, 0, 0));
    const auto cashScreen = [&](std::unique_ptr<QWidget>& host) {
        auto* screen = show(host, new CashScreen(scope.get()));
        EXPECT_TRUE(waitUntil([&] { return screen->closedPanel()->isVisible() || screen->openPanel()->isVisible(); }));
        return screen;
    };
    const char* drawer = "Value too large for “Amount”: at most 10 000 000 DA.";
    const char* business = "Value too large for “Amount”: at most 1 000 000 000 DA.";
    const std::vector<Door> doors = {
        // The drawer opens with the float typed by hand, and the moves below go into it.
        {"opening float",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = cashScreen(host);
             ASSERT_TRUE(waitUntil([&] { return screen->openButton()->isVisible(); }));
             QTest::mouseClick(screen->openButton(), Qt::LeftButton);
         },
         "openRegisterDialog", "openingFloat", "SELECT COUNT(*) || '|' || COALESCE(SUM(opening_float), '') FROM cash_sessions",
         "5000", "10 000 001", "Value too large for “Cash in the drawer at opening”: at most 10 000 000 DA."},
        {"cash in",
         [&](std::unique_ptr<QWidget>& host) { QTest::mouseClick(openCash(host)->cashInButton(), Qt::LeftButton); },
         "cashInDialog", "moveAmount", "SELECT COUNT(*) || '|' || COALESCE(SUM(amount), 0) FROM cash_movements",
         "250", "20 000 000", drawer},
        {"cash out",
         [&](std::unique_ptr<QWidget>& host) { QTest::mouseClick(openCash(host)->cashOutButton(), Qt::LeftButton); },
         "cashOutDialog", "moveAmount", "SELECT COUNT(*) || '|' || COALESCE(SUM(amount), 0) FROM cash_movements",
         "120", "20 000 000", drawer},
        {"expense",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = show(host, new ExpensesScreen(scope.get()));
             ASSERT_TRUE(waitUntil([&] { return screen->loaded() && screen->addButton()->isEnabled(); }));
             QTest::mouseClick(screen->addButton(), Qt::LeftButton);
         },
         "expenseForm", "expenseAmount", "SELECT COUNT(*) || '|' || COALESCE(SUM(amount), 0) FROM expenses",
         "3500", "2 000 000 000", business},
        {"transfer",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 0)->accounts()->transferButton(), Qt::LeftButton);
         },
         "transferDialog", "transferAmount", "SELECT COUNT(*) || '|' || COALESCE(SUM(amount), 0) FROM money_transfers",
         "250", "2 000 000 000", business},
        {"owner withdrawal",
         [&](std::unique_ptr<QWidget>& host) {
             QTest::mouseClick(money(host, 0)->accounts()->withdrawalButton(), Qt::LeftButton);
         },
         "ownerWithdrawalDialog", "transferAmount",
         "SELECT COUNT(*) || '|' || COALESCE(SUM(amount), 0) FROM money_transfers", "200", "2 000 000 000", business},
        {"staff pay",
         [&](std::unique_ptr<QWidget>& host) { clickPayOf(host, QStringLiteral("Karim")); },
         "payDialog", "payAmount", "SELECT COUNT(*) || '|' || COALESCE(SUM(amount), 0) FROM expenses", "1800",
         "2 000 000 000", business},
        {"starting balance",
         [&](std::unique_ptr<QWidget>& host) {
             MoneyRowList* list = money(host, 0)->accounts()->list();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rowModel()->index(1)).center());
         },
         "startingBalanceDialog", "startingBalance", "SELECT opening_balance FROM money_accounts WHERE name = 'CCP'",
         "4200", "2 000 000 000", "Value too large for “Starting balance”: at most 1 000 000 000 DA."},
        {"counted cash at the close",
         [&](std::unique_ptr<QWidget>& host) {
             auto* screen = openCash(host);
             ASSERT_TRUE(waitUntil([&] { return screen->closeButton()->isEnabled(); }));
             QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
         },
         "closeRegisterDialog", "countedCash",
         "SELECT COUNT(*) || '|' || COALESCE(SUM(counted_cash), '') FROM cash_sessions WHERE closed_at IS NOT NULL",
         "5130", "10 000 001", "Value too large for “Counted cash”: at most 10 000 000 DA."},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        std::unique_ptr<QWidget> host;
        door.open(host);
        QWidget* d = waitForModal(door.dialog);
        ASSERT_TRUE(d);
        const QString before = sqlite(QString::fromLatin1(door.stored));
        auto* field = d->findChild<MoneyField*>(QString::fromLatin1(door.field));
        ASSERT_TRUE(field);
        auto* save = d->findChild<QPushButton*>(QStringLiteral("dialogOk"));
        ASSERT_TRUE(save);
        field->edit()->setFocus();
        field->edit()->selectAll();
        // A short code first (within every bound: refused for being a scan), then an EAN-13.
        for (const char* code : {"20000417", "6130000000024"}) {
            SCOPED_TRACE(code);
            field->edit()->setFocus();
            field->edit()->selectAll();
            typeAsScanner(field->edit(), QString::fromLatin1(code));
            QApplication::processEvents();
            ASSERT_EQ(QApplication::activeModalWidget(), d) << "the scan closed the dialog";
            EXPECT_EQ(field->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
            EXPECT_EQ(field->text(), QString::fromLatin1(code));
            QTest::mouseClick(save, Qt::LeftButton);
            drain(*db);
            ASSERT_EQ(QApplication::activeModalWidget(), d);
            EXPECT_EQ(field->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
            EXPECT_EQ(sqlite(QString::fromLatin1(door.stored)), before);
        }
        // Typed by hand far past what the dialog's purpose makes plausible.
        field->edit()->selectAll();
        typeAsPerson(field->edit(), QString::fromLatin1(door.beyond));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(withoutBidiMarks(field->errorText()), QString::fromUtf8(door.words));
        drain(*db);
        EXPECT_EQ(sqlite(QString::fromLatin1(door.stored)), before);
        // A person's amount, key by key, and Enter: saved.
        field->edit()->selectAll();
        QPointer<QWidget> open(d);
        typeAsPerson(field->edit(), QString::fromLatin1(door.typed));
        EXPECT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return sqlite(QString::fromLatin1(door.stored)) != before; }))
            << sqlite(QString::fromLatin1(door.stored)).toStdString();
        host.reset();
        QApplication::processEvents();
    }
    EXPECT_EQ(sqlite("SELECT group_concat(amount, ' ') FROM cash_movements WHERE kind <> 'expense'"), "25000 12000");
    EXPECT_EQ(sqlite("SELECT opening_float || '|' || counted_cash FROM cash_sessions"), "500000|513000");
    EXPECT_EQ(sqlite("SELECT group_concat(amount, ' ') FROM money_transfers"), "25000 20000");
}

// The words in Arabic and French, under the field of the cash in.
TEST_F(ScannedAmountTest, AScanIsSaidInArabicAndFrench) {
    signInAs(QStringLiteral("owner"));
    await(CashService(*db, QString()).open(100000, std::nullopt));
    const std::pair<Lang, const char*> cases[] = {
        {Lang::Ar, "يبدو هذا رمزًا شريطيًا ممسوحًا وليس مبلغًا. اكتب المبلغ."},
        {Lang::Fr, "Ceci ressemble à un code-barres scanné, pas à un montant. Tapez le montant."},
    };
    for (const auto& [lang, words] : cases) {
        useLook(lang);
        std::unique_ptr<QWidget> host;
        QTest::mouseClick(openCash(host)->cashInButton(), Qt::LeftButton);
        QWidget* d = waitForModal("cashInDialog");
        ASSERT_TRUE(d);
        auto* field = d->findChild<MoneyField*>(QStringLiteral("moveAmount"));
        field->edit()->setFocus();
        typeAsScanner(field->edit(), QStringLiteral("6130000000024"));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(field->errorText(), QString::fromUtf8(words));
        // Its lines fit under the field: the dialog grew, nothing is drawn over the field.
        auto* error = field->findChild<QLabel*>(QStringLiteral("fieldError"));
        EXPECT_TRUE(waitUntil([&] {
            return error->height() >= error->heightForWidth(error->width()) &&
                   error->y() >= field->edit()->geometry().bottom();
        }));
        screenshot(d, QStringLiteral("cash_in_scanned_%1").arg(langCode(lang)));
        d->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM cash_movements"), "0");
}

}  // namespace
}  // namespace vantrel::test
