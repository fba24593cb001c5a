// What the till writes to the store itself rather than through a service (the reason a cart was
// cleared, a parked cart) asks in that write's transaction whether someone is signed in. Once the
// store counts nobody (the session ended there before the press reached it), the press stores
// nothing, the cart stays as it was and the till says why.
#include <QDialog>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "modules/pos/till/till_fixture.h"

namespace vantrel::test {
namespace {

class TillNobodySignedIn : public TillTest {};

TEST_F(TillNobodySignedIn, ATillsOwnWriteIsRefusedOnceTheStoreCountsNobody) {
    const db::User cashier = signInAs("cashier");
    const db::Product juice = product("Juice 1 L", 9000);
    openTill(1280, 720);
    CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
    // The reason's dialog once it shows, and its button `text`.
    const auto reasonButton = [](const QString& text) -> QPushButton* {
        QDialog* dialog = nullptr;
        waitUntil([&] {
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->objectName() == "removeReasonDialog";
        });
        if (!dialog) return nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    };
    const struct {
        const char* what;
        std::function<void()> open;   // what the cashier does before the press that writes
        std::function<void()> press;  // the press that writes
        const char* stored;           // what the store holds of it
    } cases[] = {
        {"the cart cleared for a reason",
         [&] { QTest::keyClick(window(), Qt::Key_Delete, Qt::ControlModifier); },
         [&] {
             QPushButton* mistake = reasonButton(QStringLiteral("Entry mistake"));
             ASSERT_TRUE(mistake);
             mistake->click();
         },
         "SELECT count(*) FROM audit_log WHERE entity = 'cart'"},
        {"the cart parked", [] {},
         [&] { QTest::mouseClick(till->findChild<QToolButton*>(QStringLiteral("holdButton")), Qt::LeftButton); },
         "SELECT ifnull((SELECT value FROM settings WHERE key = 'held_sales'), '(none)')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cart.clear();
        cart.add(juice, 2000);
        c.open();
        drain(*db);
        const QString before = sqlite(QString::fromLatin1(c.stored));

        db->followSignedIn(std::nullopt);  // the session ended in the store's queue
        c.press();
        drain(*db);
        EXPECT_TRUE(waitUntil([&] { return toasts.shown.contains(
                                               "No one is signed in: sign in to do this. Nothing was saved."); }))
            << "said: " << toasts.shown.join(" | ").toStdString();
        EXPECT_EQ(sqlite(QString::fromLatin1(c.stored)), before) << "stored as nobody";
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0].qty, 2000) << "the cart changed though nothing was stored";
        toasts.shown.clear();
        if (Toast* t = Toast::current()) t->dismiss();

        db->followSignedIn(cashier.id);  // signed in again: the same press goes through
        c.open();
        c.press();
        EXPECT_TRUE(waitUntil([&] { return lines().empty(); })) << "the cart stays once signed in";
        drain(*db);
        EXPECT_NE(sqlite(QString::fromLatin1(c.stored)), before);
    }
}

}  // namespace
}  // namespace vantrel::test
