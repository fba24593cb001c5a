// The drawer at the largest amount the program keeps: a cash-in past it is refused by name, and the
// register can still be closed with what it holds.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/toast.h"
#include "modules/cash/cash_screen.h"
#include "modules/money/money_fixture.h"

namespace vantrel::test {
namespace {

class CashBoundTest : public MoneyScreensTest {
protected:
    void openScreen() {
        screen = std::make_unique<CashScreen>(scope.get());
        screen->resize(1280, 720);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return screen->closedPanel()->isVisible() || screen->openPanel()->isVisible(); }));
    }
    std::unique_ptr<CashScreen> screen;
};

// Fault: a float and a cash-in each at the bound were both taken; the drawer's expected amount
// then lay beyond what the count field reads, and "Close the register" stayed greyed with no reason.
TEST_F(CashBoundTest, ACashInPastTheBoundIsRefusedAndTheRegisterStillCloses) {
    signInAs(QStringLiteral("owner"));
    openScreen();
    QTest::mouseClick(screen->openButton(), Qt::LeftButton);
    QWidget* open = waitForModal("openRegisterDialog");
    ASSERT_TRUE(open);
    auto* floatField = open->findChild<MoneyField*>(QStringLiteral("openingFloat"));
    typeInto(floatField->edit(), QStringLiteral("99 999 999 999 999,99"));
    QTest::keyClick(floatField->edit(), Qt::Key_Return);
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

}  // namespace
}  // namespace vantrel::test
