#pragma once
// The money forms as a user reaches them: a screen shown at 1280 × 720, the money screen on one of
// its tabs once that tab has loaded, and the cash screen of an open register.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "modules/cash/cash_screen.h"
#include "modules/money/accounts_tab.h"
#include "modules/money/money_fixture.h"
#include "modules/money/money_screen.h"
#include "modules/money/staff_tab.h"

namespace vantrel::test {

class MoneyFormsTest : public MoneyScreensTest {
protected:
    // `screen`, owned by `host`, shown at 1280 × 720.
    template <class T>
    T* show(std::unique_ptr<QWidget>& host, T* screen) {
        host.reset(screen);
        screen->resize(1280, 720);
        screen->show();
        QApplication::processEvents();
        return screen;
    }

    // The cash screen with the register open, its moves offered.
    CashScreen* openCash(std::unique_ptr<QWidget>& host) {
        auto* screen = show(host, new CashScreen(scope.get()));
        EXPECT_TRUE(waitUntil([&] { return screen->openPanel()->isVisible() && screen->cashOutButton()->isEnabled(); }));
        return screen;
    }

    // The money screen on `tab` (0 the accounts, 3 the staff), loaded.
    MoneyScreen* money(std::unique_ptr<QWidget>& host, int tab) {
        auto* screen = show(host, new MoneyScreen(scope.get()));
        screen->setCurrentTab(tab);
        QApplication::processEvents();
        if (tab == 0) EXPECT_TRUE(waitUntil([&] { return screen->accounts()->loaded(); }));
        else EXPECT_TRUE(waitUntil([&] { return screen->staff()->loaded(); }));
        return screen;
    }

    // The staff tab's "Pay" of the employee named `name`, clicked once the row is listed.
    void clickPayOf(std::unique_ptr<QWidget>& host, const QString& name) {
        MoneyRowList* list = money(host, 3)->staff()->list();
        int row = -1;
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; i < list->rowModel()->rowCount(); ++i)
                if (list->rowModel()->rowAt(i).title == name) row = i;
            return row >= 0;
        }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionCenter(row, 1));
    }
};

}  // namespace vantrel::test
