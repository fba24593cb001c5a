// Every tap on a tile or a row of the till's products adds one, however quick the taps: the second
// press of a quick pair arrives as a double-click, and a product area that answered clicks alone
// dropped it (ten taps 150 ms apart put 5 in the cart). A press that travels is a drag, not a tap,
// even when it comes back to where it began. The second press of a double-click whose first click
// closed a dialog taps nothing under it, neither a tile nor a button. Enter with the search field empty adds nothing, also
// on the tile tapped last and however long the key is held: a cashier presses Enter to go on.
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointingDevice>
#include <QPushButton>
#include <gtest/gtest.h>

#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_fixture.h"
#include "support/taps.h"

namespace vantrel::test {
namespace {

class TileTapsTest : public TillTest {
protected:
    // The quantity of the cart's only line, in pieces (0 when the cart is empty).
    double inCart() { return lines().empty() ? 0 : static_cast<double>(lines()[0].qty) / 1000; }

    // The centre of the first tile or row, in the product area's viewport.
    QPoint firstTile() {
        ProductArea* area = till->productArea();
        return area->visualRect(till->productModel()->index(0, 0)).adjusted(0, 0, -kTileGap, -kTileGap).center();
    }
};

TEST_F(TileTapsTest, EveryTapAddsOneInEveryTileStyle) {
    ASSERT_LT(200, doubleClickMs()) << "the taps below would not be quick pairs on this platform";
    static QPointingDevice* finger = QTest::createTouchDevice();
    product("Lait 1L", 9000);
    openTill(1280, 720);
    ProductArea* area = till->productArea();
    QWidget* tiles = area->viewport();
    for (const char* touch : {"0", "1"}) {
        setSetting("touch_mode", touch);
        for (const char* style : {"cards", "list", "compact", "photos", "buttons"}) {
            SCOPED_TRACE(std::string(style) + (touch[0] == '1' ? " in touch mode" : ""));
            setSetting("pos_tile_style", style);
            ASSERT_TRUE(waitUntil([&] { return area->tileStyle() == tileStyleFromKey(style); }));
            QApplication::processEvents();
            PosCart::of(scope.get()).cartNotifier().clear();
            const QPoint at = firstTile();

            tapsAt(tiles, at, 10, 150);
            EXPECT_EQ(inCart(), 10);
            tapsAt(tiles, at, 2, 200);
            EXPECT_EQ(inCart(), 12);
            // A press that travels is no tap, even when it ends on the tile it began on.
            dragAt(tiles, at, at + QPoint(12, 12));
            EXPECT_EQ(inCart(), 12);
            // It went past the drag distance: coming back before the release makes it no tap.
            dragAlong(tiles, {at, at + QPoint(24, 0), at});
            EXPECT_EQ(inCart(), 12);

            // Two quick taps of a finger.
            for (int i = 0; i < 2; ++i) {
                QTest::touchEvent(tiles, finger).press(0, at, tiles);
                QTest::touchEvent(tiles, finger).release(0, at, tiles);
                QApplication::processEvents();
            }
            EXPECT_EQ(inCart(), 14);
            // A finger that swipes over the tiles adds nothing.
            QTest::touchEvent(tiles, finger).press(0, at, tiles);
            QTest::touchEvent(tiles, finger).move(0, at + QPoint(6, 6), tiles);
            QTest::touchEvent(tiles, finger).move(0, at + QPoint(14, 14), tiles);
            QTest::touchEvent(tiles, finger).release(0, at + QPoint(14, 14), tiles);
            QApplication::processEvents();
            EXPECT_EQ(inCart(), 14);

            // Enter on the tile tapped last adds nothing, nor do the repeats of a held key, whether
            // the window system marks them as repeats or (as X11 may under load) as new presses.
            ASSERT_TRUE(area->hasFocus());
            QTest::keyClick(window(), Qt::Key_Return);
            EXPECT_EQ(inCart(), 14);
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(area, &held);
            for (int i = 0; i < 10; ++i) QTest::keyClick(window(), Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(inCart(), 14);
            EXPECT_TRUE(area->hasFocus());
        }
    }
}

// A double-click whose first click closes a dialog over the tiles: the second press lands on the tile
// the dialog uncovered, and the window system sends it as the second click of a pair. It was counted
// as a tap on that tile (Sara chosen and "Juice 1 L" added to the cart, 6 times of 6): only a press
// made on a tile counts, and that press was aimed at the dialog.
TEST_F(TileTapsTest, TheSecondClickOfADoubleClickThatClosedADialogAddsNothing) {
    ASSERT_LT(200, doubleClickMs()) << "the clicks below would not be pairs on this platform";
    signInAs("owner");
    // Tiles everywhere under the dialogs.
    const db::Product juice = product("Juice 1 L", 9000);
    for (int i = 1; i < 40; ++i) product(QStringLiteral("Water %1").arg(i), 9000);
    addCustomer("Sara Amrani");
    setSetting("pos_tile_style", "buttons");
    openTill(1280, 720);
    ProductArea* area = till->productArea();
    ASSERT_TRUE(waitUntil([&] { return area->tileStyle() == TileStyle::Buttons; }));
    QApplication::processEvents();
    PosCart& cart = PosCart::of(scope.get());

    const auto dialogNamed = [](const QString& name) -> QDialog* {
        QDialog* dialog = nullptr;
        waitUntil([&] {
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->objectName() == name && dialog->isVisible();
        });
        return dialog && dialog->objectName() == name ? dialog : nullptr;
    };
    // The tile under a point of a dialog, once the dialog is gone: there must be one, or the
    // double-click below would prove nothing.
    const auto tileUnder = [&](QWidget* w, QPoint p) {
        return area->indexAt(area->viewport()->mapFromGlobal(w->mapToGlobal(p)));
    };

    struct Case {
        const char* what;
        std::function<void()> open;         // opens the dialog from the till
        const char* dialog;                 // its object name
        std::function<QWidget*(QDialog*, QPoint*)> target;  // the widget double-clicked, and where
        std::function<bool()> done;         // what the first click did, seen
    };
    const std::vector<Case> cases = {
        {"a customer chosen in the list",
         [&] { QTest::mouseClick(till->cartPanel()->customerChip(), Qt::LeftButton); }, "customerDialog",
         [&](QDialog* d, QPoint* at) -> QWidget* {
             auto* list = d->findChild<QListWidget*>("customerList");
             if (!waitUntil([&] { return !list->findItems("Sara Amrani", Qt::MatchExactly).isEmpty(); })) return nullptr;
             *at = list->visualItemRect(list->findItems("Sara Amrani", Qt::MatchExactly)[0]).center();
             return list->viewport();
         },
         [&] { return cart.cartCustomer().value() && cart.cartCustomer().value()->name == "Sara Amrani"; }},
        {"the cart cleared for a reason",
         [&] {
             cart.cartNotifier().add(juice, 1000);
             QTest::keyClick(window(), Qt::Key_Delete, Qt::ControlModifier);
         },
         "removeReasonDialog",
         [&](QDialog* d, QPoint* at) -> QWidget* {
             for (QPushButton* b : d->findChildren<QPushButton*>())
                 if (b->text() == "Entry mistake") {
                     *at = b->rect().center();
                     return b;
                 }
             return nullptr;
         },
         [&] { return lines().empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cart.cartNotifier().clear();
        c.open();
        QDialog* dialog = dialogNamed(c.dialog);
        ASSERT_TRUE(dialog);
        QPoint at;
        QWidget* target = c.target(dialog, &at);
        ASSERT_TRUE(target);
        ASSERT_TRUE(tileUnder(target, at).isValid()) << "no tile under the dialog's button";
        doubleClickAt(target, at, till.get(), 150, [&] { ASSERT_TRUE(waitUntil(c.done)); });
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        drain(*db);
        QApplication::processEvents();
        EXPECT_TRUE(c.done());
        EXPECT_TRUE(lines().empty()) << lines().size() << " line(s) in the cart, " << inCart() << " piece(s)";
    }
}

// The same double-click with a button of the till under the dialog's row: the cart's "+" of a line,
// or "Pay". The second press came as the second click of a pair on that button, which then took it
// as a press of its own: one more piece in the cart, or the payment asked, with nobody aiming there.
TEST_F(TileTapsTest, TheSecondClickOfADoubleClickThatClosedADialogPressesNoButtonUnderIt) {
    ASSERT_LT(200, doubleClickMs()) << "the clicks below would not be pairs on this platform";
    signInAs("owner");
    const db::Product juice = product("Juice 1 L", 9000);
    addCustomer("Sara Amrani");
    // Arabic: the cart stands on the left, within the test's screen (800 px wide), where the dialog
    // can stand over it.
    useLook(Lang::Ar);
    openTill(1280, 720);
    PosCart& cart = PosCart::of(scope.get());

    for (const char* button : {"cartLinePlus", "payButton"}) {
        SCOPED_TRACE(button);
        cart.cartNotifier().clear();
        cart.cartCustomer().set(std::nullopt);
        cart.cartNotifier().add(juice, 1000);
        QAbstractButton* under = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            under = till->cartPanel()->findChild<QAbstractButton*>(button);
            return under && under->isVisible() && under->isEnabled();
        }));
        int pressed = 0;
        const QMetaObject::Connection counted = QObject::connect(under, &QAbstractButton::pressed, [&] { ++pressed; });

        QTest::mouseClick(till->cartPanel()->customerChip(), Qt::LeftButton);
        QDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->objectName() == "customerDialog" && dialog->isVisible();
        }));
        auto* list = dialog->findChild<QListWidget*>("customerList");
        ASSERT_TRUE(waitUntil([&] { return !list->findItems("Sara Amrani", Qt::MatchExactly).isEmpty(); }));
        // The dialog moved so that Sara's row lies over the button (the row's left end, the side
        // the cart is on, so that the dialog stays on the screen).
        const QRect rect = list->visualItemRect(list->findItems("Sara Amrani", Qt::MatchExactly)[0]);
        const QPoint row(rect.left() + 8, rect.center().y());
        const QPoint buttonOnScreen = under->mapToGlobal(under->rect().center());
        // Put there as a user drags it: the program's centring lets go of it.
        delete dialog->findChild<QObject*>("centredKeeper");
        dialog->move(dialog->pos() + (buttonOnScreen - list->viewport()->mapToGlobal(row)));
        ASSERT_TRUE(waitUntil([&] { return list->viewport()->mapToGlobal(row) == buttonOnScreen; }))
            << "the dialog stayed where it was";

        doubleClickAt(list->viewport(), row, till.get(), 150, [&] {
            ASSERT_TRUE(waitUntil([&] {
                return cart.cartCustomer().value() && cart.cartCustomer().value()->name == "Sara Amrani";
            }));
        });
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        drain(*db);
        QApplication::processEvents();
        QObject::disconnect(counted);
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(inCart(), 1.0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a window opened by the second press";
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
