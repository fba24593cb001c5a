// The bill split, the kitchen display and the dish notes, driven through their widgets.
#include "restaurant_fixture.h"

#include <QToolButton>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <set>

#include "app/theme/apply_theme.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/pill.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/dish_note_dialog.h"
#include "modules/restaurant/kitchen_screen.h"
#include "modules/restaurant/order_panel.h"
#include "modules/restaurant/order_screen.h"
#include "modules/restaurant/split_dialog.h"

namespace vantrel::test {
namespace {

// Money is in centimes and quantities in thousandths of a piece throughout these tests: 45000 is
// 450 DA and a qty of 1000 is one piece. The order built here is worth 2 × 45000 + 30000 = 120000,
// the 1 200 DA that the share checks divide.
class SplitTest : public RestaurantTest {
protected:
    // An order of 2 × 450 DA and 1 × 300 DA.
    void SetUp() override {
        // The base set-up runs first, because the dishes and the order below are made through the
        // fixture it prepares.
        RestaurantTest::SetUp();
        const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
        const db::Product salad = dish(QStringLiteral("Salad"), 30000);
        orderId = await(service().openOrder(std::nullopt, std::nullopt));
        await(service().addItem(orderId, pizza));
        await(service().addItem(orderId, pizza));
        await(service().addItem(orderId, salad));
        // Three additions give two lines, since the second pizza joins the first one's line as qty
        // 2000. Waiting for that state lets the tests dereference openOrder(orderId) and take
        // rows()[0] as the pizza; if the wait fails, the ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(ordersShow([&](const auto&) { return openOrder(orderId) && openOrder(orderId)->items.size() == 2; }));
    }
    QString orderId;
};

TEST_F(SplitTest, TheChosenPiecesMakeThePayButtonAndTheShareIsRoundedUp) {
    SplitDialog d(*openOrder(orderId));
    EXPECT_EQ(d.width(), 440);
    EXPECT_FALSE(d.payButton()->isEnabled());
    EXPECT_FALSE(d.rows()[0].minus->isEnabled());
    d.rows()[0].plus->click();
    // The amount sits between U+2066 and U+2069, which isolate it as left-to-right so that it
    // keeps its order inside right-to-left text, and U+00A0 stops a line break between the number
    // and its currency. The expected text must carry all three characters to match.
    EXPECT_EQ(d.payButton()->text(), QString::fromUtf8("Pay \u2066450\u00A0DA\u2069"));
    EXPECT_TRUE(d.payButton()->isEnabled());
    d.rows()[0].plus->click();
    EXPECT_FALSE(d.rows()[0].plus->isEnabled());  // at the line's quantity
    d.rows()[0].minus->click();
    d.rows()[0].minus->click();
    EXPECT_FALSE(d.payButton()->isEnabled());  // chosen, then removed again
    // 1 200 DA for 2 people, then 3: 400 each; the minus stops at 2.
    EXPECT_FALSE(d.peopleMinus()->isEnabled());
    // The dialog starts at two people: 120000 / 2 = 60000 centimes, shown as 600 DA. The share is
    // taken from the whole order, so it is unaffected by the pieces chosen and removed above.
    EXPECT_EQ(d.shareLabel()->text(), QString::fromUtf8("2 people: \u2066600\u00A0DA\u2069 each"));
    for (int i = 0; i < 10; ++i) d.peoplePlus()->click();
    // Ten clicks from the starting two give twelve people, and 120000 / 12 = 10000 centimes each.
    EXPECT_EQ(d.people(), 12);
    EXPECT_EQ(d.share(), 10000);
}

TEST(SplitShare, ThousandDinarsForThreePeopleIsRoundedUpToTheCentime) {
    // This test has no fixture, so it sets the language itself before reading an English label.
    useLook(Lang::En);
    OpenOrder o;
    db::OrderItem i;
    i.id = QStringLiteral("a");
    i.qty = 1000;
    // One piece at 100000 centimes is 1 000 DA. Shared by three that is 33333.33, rounded up to
    // 33334, shown as 333,34. Three such shares make 100002, two centimes over; rounding down
    // would make 99999 and leave the bill one centime short.
    i.unitPrice = 100000;
    o.items.push_back(i);
    SplitDialog d(o);
    // A single click is enough, as the count starts at two.
    d.peoplePlus()->click();
    EXPECT_EQ(d.shareLabel()->text(), QString::fromUtf8("3 people: \u2066333,34\u00A0DA\u2069 each"));
}

TEST_F(SplitTest, APartPaymentLeavesTheRestAndTheLastPartClosesTheOrderAndTheScreen) {
    OrderScreen screen(scope.get(), orderId);
    int closes = 0;
    QObject::connect(&screen, &OrderScreen::closed, [&] { ++closes; });
    screen.resize(1280, 720);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.panel()->splitButton()->isEnabled(); }));

    screen.panel()->splitButton()->click();
    SplitDialog* d = nullptr;
    // The dialog is found as the active modal widget. The cast gives null while there is none or
    // while it is of another type, so the wait ends only once d points to a split dialog.
    ASSERT_TRUE(waitUntil([&] { return (d = qobject_cast<SplitDialog*>(QApplication::activeModalWidget())); }));
    d->rows()[0].plus->click();
    screenshot(d, QStringLiteral("split_en"));
    d->payButton()->click();
    PaymentDialog* pay = paymentDialog();
    ASSERT_TRUE(pay);
    // One pizza was chosen, so the payment asks for 45000 and not for the order's 120000.
    EXPECT_EQ(pay->due(), 45000);
    payCash(pay);
    // The paid piece leaves its line: the pizza goes from 2000 to 1000 and the salad stays at
    // 1000. Neither line disappears, and the order stays open with its screen.
    ASSERT_TRUE(waitUntil([&] { return lines(orderId) == "new 1000, new 1000"; })) << lines(orderId).toStdString();
    EXPECT_EQ(sqlite("SELECT status FROM orders WHERE id = '" + orderId + "'"), "open");
    EXPECT_EQ(closes, 0);

    // The database is already right here, but the next split dialog is filled from the screen's
    // own copy of the order. One click per row covers the whole order only once that copy also
    // shows the pizza line at 1000.
    ASSERT_TRUE(waitUntil([&] { return screen.order() && screen.order()->items[0].qty == 1000; }));
    // The order is settled with the receipt; the screen takes its next payment once the dialog is gone.
    ASSERT_TRUE(waitUntil([&] { return screen.panel()->splitButton()->isEnabled(); }));
    screen.panel()->splitButton()->click();
    ASSERT_TRUE(waitUntil([&] { return (d = qobject_cast<SplitDialog*>(QApplication::activeModalWidget())); }));
    // Each remaining line holds exactly one piece, so one click on each row chooses everything
    // that is left.
    for (const auto& row : d->rows()) row.plus->click();
    EXPECT_TRUE(d->coversWholeOrder());
    d->payButton()->click();
    pay = paymentDialog();
    ASSERT_TRUE(pay);
    const db::Document receipt = payCash(pay);
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    // The order keeps the id of the document made by the last part; the first part left it open.
    EXPECT_EQ(sqlite("SELECT status || '|' || document_id FROM orders WHERE id = '" + orderId + "'"),
              "paid|" + receipt.id);
}

class KitchenTest : public RestaurantTest {};

TEST(KitchenLayout, ColumnsFollowTheWidthWithinOneToSix) {
    EXPECT_EQ(kitchenColumns(1000), 3);
    // Three tickets of 314.67 take 944 of the 1000 pixels, the rest being spacing. The width is a
    // fraction (944 / 3 = 314.666…), hence the tolerance.
    EXPECT_NEAR(kitchenTicketWidth(1000), 314.67, 0.01);
    EXPECT_EQ(kitchenColumns(300), 1);
    // Seven tickets of the width above would need about 2203 pixels and so would fit in 2500; the
    // answer of six shows the upper limit at work.
    EXPECT_EQ(kitchenColumns(2500), 6);
}

TEST_F(KitchenTest, TicketsAgeFromTheLatestSendingAndTurnLateAtTwentyMinutes) {
    const db::Product pizza = dish(QStringLiteral("Pizza"), 45000);
    const db::Product tea = dish(QStringLiteral("Tea"), 5000);
    const QString t1 = table(QStringLiteral("T1"));
    const QString order = await(service().openOrder(t1, std::nullopt));
    const QString waiting = await(service().openOrder(std::nullopt, std::nullopt));
    await(service().addItem(order, pizza, QStringLiteral("Well done")));
    await(service().addItem(waiting, tea));  // never sent: no ticket
    await(service().sendToKitchen(order));
    KitchenScreen k(scope.get());
    k.resize(1000, 700);
    k.show();
    // Two orders are open, but only the one sent to the kitchen makes a ticket.
    ASSERT_TRUE(waitUntil([&] { return k.tickets().size() == 1; }));
    EXPECT_EQ(k.columns(), 3);
    EXPECT_NEAR(k.ticketWidth(), 314.67, 0.01);
    KitchenTicketView* t = k.tickets()[0];
    EXPECT_EQ(t->agePill()->text(), "0 min");
    EXPECT_EQ(t->actionButton()->text(), "All ready");

    // The test clock counts in seconds and moves only the time. The tick that follows makes the
    // screen work out the ages again, so each advance needs one before the pill is read.
    platform.advance(19 * 60);
    k.tick();
    EXPECT_EQ(t->agePill()->text(), "19 min");
    EXPECT_EQ(t->agePill()->color(), appColors().warning);
    platform.advance(60);
    k.tick();
    EXPECT_EQ(t->agePill()->text(), "20 min");
    // The limit is inclusive: 19 minutes still has the warning colour, and exactly 20 minutes has
    // the danger one.
    EXPECT_EQ(t->agePill()->color(), appColors().danger);
    screenshot(&k, QStringLiteral("kitchen_en"));

    // A new sending starts the age again.
    await(service().addItem(order, tea));
    await(service().sendToKitchen(order));
    // The ticket is looked up again from here on instead of through t, so the checks don't depend
    // on whether the view was rebuilt when the second line arrived.
    ASSERT_TRUE(waitUntil([&] { return k.tickets().size() == 1 && k.tickets()[0]->data().lines.size() == 2; }));
    EXPECT_EQ(k.tickets()[0]->agePill()->text(), "0 min");

    // A tap makes a line ready; the ticket still offers "All ready" for the other.
    QTest::mouseClick(k.tickets()[0]->lineRows()[0], Qt::LeftButton);
    // Only the tapped line changes state; the tea sent later remains sent.
    ASSERT_TRUE(waitUntil([&] { return lines(order) == "ready 1000, sent 1000"; })) << lines(order).toStdString();
    ASSERT_TRUE(waitUntil([&] { return k.tickets()[0]->actionButton()->text() == "All ready"; }));
    k.tickets()[0]->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return lines(order) == "ready 1000, ready 1000"; }));
    // The button's action depends on the lines: while one is still to be made it marks the rest
    // ready, and once they are all ready it serves the ticket. Waiting for the new label keeps the
    // next click from repeating the first action.
    ASSERT_TRUE(waitUntil([&] { return k.tickets()[0]->actionButton()->text() == "Served"; }));
    k.tickets()[0]->actionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return k.tickets().empty(); }));
    EXPECT_EQ(lines(order), "served 1000, served 1000");
    // The tea order is still open with its unsent line, yet the screen counts as empty, because
    // only sent lines matter to it.
    EXPECT_TRUE(k.emptyState()->isVisible());
}

class NotesTest : public RestaurantTest {};

TEST_F(NotesTest, ChipsRewriteTheWholeNoteInTheOrderTheyWereChosen) {
    const db::Product steak = dish(QStringLiteral("Steak"), 120000);
    DishNoteDialog d(scope.get(), steak);
    ASSERT_EQ(d.chips().size(), 8u);
    EXPECT_EQ(d.width(), 420);
    const auto chip = [&](const QString& text) {
        for (QPushButton* c : d.chips())
            if (c->text() == text) return c;
        // The cast gives both return statements the same type, which a lambda with a deduced
        // return type requires; a bare nullptr would not compile.
        return static_cast<QPushButton*>(nullptr);
    };
    // Text typed by hand is there to show that a chip replaces the note instead of adding to it:
    // after two clicks only the two chip texts remain.
    d.noteField()->setText("typed before");
    chip("Spicy")->click();
    chip("Well done")->click();
    EXPECT_EQ(d.noteField()->text(), "Spicy, Well done");
    chip("Spicy")->click();
    EXPECT_EQ(d.noteField()->text(), "Well done");
    EXPECT_FALSE(chip("Spicy")->isChecked());
}

// Fault: the quick options stood in a fixed grid of three a line, so the French ones were cut
// ("Sans oignor", "upplément fromage"), and a chosen one looked like the others. Each chip is now
// as wide as its words, the chips of a line side by side, and a chosen chip looks chosen.
TEST_F(NotesTest, EachChipIsAsWideAsItsWordsAndAChosenOneLooksChosen) {
    const db::Product steak = dish(QStringLiteral("Steak"), 120000);
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        DishNoteDialog d(scope.get(), steak);
        d.show();
        // Widths and positions are final only after the dialog has been laid out and shown, so the
        // geometry is read after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_EQ(d.chips().size(), 8u);
        for (QPushButton* c : d.chips()) {
            EXPECT_GE(c->width(), c->sizeHint().width()) << c->text().toStdString();
            // The chip's rectangle is mapped into the dialog's coordinates, so a chip that is wide
            // enough but runs past the dialog's edge fails too.
            EXPECT_TRUE(d.rect().contains(QRect(c->mapTo(&d, QPoint(0, 0)), c->size()))) << c->text().toStdString();
        }
        // Short options share a line: fewer lines than a grid of three would take.
        std::set<int> lines;
        // Chips on the same line have the same y, so the number of distinct values is the number
        // of lines.
        for (QPushButton* c : d.chips()) lines.insert(c->y());
        EXPECT_LE(lines.size(), 3u) << int(lang);
        QPushButton* chip = d.chips()[5];
        // The same area is grabbed before and after checking the chip, so the pixels that differ
        // come from the chosen look. A chip of 100 × 30 would need more than 1500 changed pixels.
        const QImage off = d.grab(QRect(chip->mapTo(&d, QPoint(0, 0)), chip->size())).toImage();
        chip->setChecked(true);
        const QImage on = d.grab(QRect(chip->mapTo(&d, QPoint(0, 0)), chip->size())).toImage();
        int changed = 0;
        for (int y = 0; y < off.height(); ++y)
            for (int x = 0; x < off.width(); ++x) changed += off.pixel(x, y) != on.pixel(x, y) ? 1 : 0;
        // The whole chip takes the chosen look (its fill), not a ring or a few pixels.
        EXPECT_GT(changed, off.width() * off.height() / 2) << int(lang);
    }
    // The look set in the loop would otherwise carry over to whatever runs next.
    useLook(Lang::En);
}

TEST_F(NotesTest, TheOptionsAreTheBuiltInOnesUntilSavedAndABlankListHasNoChips) {
    // No stored value means the built-in options in the given language; a stored list with only
    // blank lines means no options at all. The two cases must stay apart, or a user could not
    // remove every chip.
    EXPECT_EQ(menuOptions(std::nullopt, L(Lang::Fr)).size(), 8);
    EXPECT_EQ(menuOptions(std::nullopt, L(Lang::Fr))[2], "Piquant");
    EXPECT_EQ(menuOptions(QStringLiteral("  \n \n"), L(Lang::En)), QStringList());
    // Each line is trimmed and blank ones are dropped, so stray spaces and empty lines never
    // become chips.
    EXPECT_EQ(menuOptions(QStringLiteral(" Sans gluten \n\nHalal"), L(Lang::En)),
              QStringList({"Sans gluten", "Halal"}));

    const db::Product steak = dish(QStringLiteral("Steak"), 120000);
    {
        DishNoteDialog d(scope.get(), steak);
        await(d.saveOptions(QStringLiteral("\n  No ice \nHalf  \n\n")));
        EXPECT_EQ(d.options(), QStringList({"No ice", "Half"}));
        EXPECT_EQ(d.chips().size(), 2u);
    }
    // Saving trims only the ends of the text, so the space after "No ice" is still stored. The
    // trimming of each line happens when the list is read, which is why options() above shows "No
    // ice" without it.
    EXPECT_EQ(sqlite("SELECT value FROM settings WHERE key = 'menu_options'"), "No ice \nHalf");
    // The scope's copy of the setting catches up after the write. Waiting for it keeps the late
    // arrival of this list from mixing with the next change.
    ASSERT_TRUE(waitUntil([&] { return scope->setting(menuOptionsKey) == "No ice \nHalf"; }));
    setSetting(menuOptionsKey, QString());
    DishNoteDialog blank(scope.get(), steak);
    EXPECT_TRUE(blank.chips().empty());
}

// Fault: the quick-options editor wrote back the whole list it had been shown, over a list another
// PC (or a restore) stored meanwhile. Its Save is now refused with a notice, the stored list shown
// and the editor opened again on it; an editor nobody typed in follows the stored list as it comes.
TEST_F(NotesTest, TheOptionsEditorNeverWritesOverAListChangedMeanwhile) {
    const db::Product steak = dish(QStringLiteral("Steak"), 120000);
    setSetting(menuOptionsKey, QStringLiteral("Sans gluten\nHalal"));
    QWidget window;
    window.show();
    // The window is the parent and owns the dialog, so the test doesn't delete it. open() returns
    // at once, which lets the test go on driving the dialog.
    auto* d = new DishNoteDialog(scope.get(), steak, &window);
    d->open();
    const auto chipTexts = [&] {
        QStringList texts;
        for (QPushButton* c : d->chips()) texts << c->text();
        return texts;
    };
    // This reads the database itself, while chipTexts reads the widgets, so a refused save can be
    // checked on both sides.
    const auto stored = [&] { return sqlite("SELECT value FROM settings WHERE key = 'menu_options'"); };
    d->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return d->editorField() && d->editorField()->isVisible(); }));
    QPlainTextEdit* field = d->editorField();
    EXPECT_EQ(field->toPlainText(), "Sans gluten\nHalal");

    // Another PC's list replicated in while nothing is typed: the editor and the chips show it.
    await(db->setSetting(menuOptionsKey, QStringLiteral("Sans sel\nPiquant")));
    EXPECT_TRUE(waitUntil([&] { return field->toPlainText() == "Sans sel\nPiquant"; })) << field->toPlainText().toStdString();
    EXPECT_EQ(chipTexts(), QStringList({"Sans sel", "Piquant"}));

    // Typed in, then another list arrives: what was typed stays, and its Save writes nothing.
    field->moveCursor(QTextCursor::End);
    field->insertPlainText(QStringLiteral("\nBio"));
    await(db->setSetting(menuOptionsKey, QStringLiteral("Vegan\nHalal")));
    // The new list must have reached the scope before Save is pressed; this also gives the editor
    // its chance to overwrite the typed text, which the next check rules out.
    ASSERT_TRUE(waitUntil([&] { return scope->setting(menuOptionsKey) == "Vegan\nHalal"; }));
    EXPECT_EQ(field->toPlainText(), "Sans sel\nPiquant\nBio");
    // The guarded pointer becomes null when the editor is destroyed, which is how the test can
    // tell the old editor from the one opened in its place.
    QPointer<QWidget> editor(field->window());
    editor->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
    EXPECT_EQ(stored(), "Vegan\nHalal");
    EXPECT_EQ(chipTexts(), QStringList({"Vegan", "Halal"}));
    // Both conditions are needed: the old editor must be gone and a new one visible, or
    // editorField() could still be the field about to be destroyed. The field is then fetched
    // again, since the earlier pointer no longer points to a live widget.
    ASSERT_TRUE(waitUntil([&] { return editor.isNull() && d->editorField() && d->editorField()->isVisible(); }));
    field = d->editorField();
    EXPECT_EQ(field->toPlainText(), "Vegan\nHalal");
    field->moveCursor(QTextCursor::End);
    field->insertPlainText(QStringLiteral("\nBio"));
    field->window()->findChild<QPushButton*>(QStringLiteral("dialogOk"))->click();
    // This edit starts from the list now stored, so nothing has changed underneath it and the same
    // Save button is accepted.
    EXPECT_TRUE(waitUntil([&] { return stored() == "Vegan\nHalal\nBio"; })) << stored().toStdString();
    EXPECT_EQ(chipTexts(), QStringList({"Vegan", "Halal", "Bio"}));
}

// The options editor open over the built-in options takes a new language: its title, its buttons
// and, while untouched, the ready-made list; a list typed in stays as typed.
TEST_F(NotesTest, TheOptionsEditorFollowsTheLanguage) {
    const db::Product steak = dish(QStringLiteral("Steak"), 120000);
    QWidget window;
    window.show();
    auto* d = new DishNoteDialog(scope.get(), steak, &window);
    d->open();
    d->editButton()->click();
    ASSERT_TRUE(waitUntil([&] { return d->editorField() && d->editorField()->isVisible(); }));
    QPlainTextEdit* field = d->editorField();
    auto* editor = qobject_cast<QDialog*>(field->window());
    EXPECT_EQ(editor->windowTitle(), currentL()(texts::rest::editOptions));
    EXPECT_EQ(field->toPlainText(), menuOptions(std::nullopt, L(Lang::En)).join('\n'));
    applyLanguage(Lang::Fr);
    // Nothing was typed and no list is stored, so the field swaps the English built-in list for
    // the French one.
    EXPECT_TRUE(waitUntil([&] { return field->toPlainText() == menuOptions(std::nullopt, L(Lang::Fr)).join('\n'); }))
        << field->toPlainText().toStdString();
    EXPECT_EQ(editor->windowTitle(), L(Lang::Fr)(texts::rest::editOptions));
    EXPECT_EQ(editor->findChild<QPushButton*>(QStringLiteral("dialogOk"))->text(), L(Lang::Fr)(texts::rest::save));
    // findChild without a name returns the first label it finds, so the editor's heading has to
    // come before any other label.
    EXPECT_EQ(editor->findChild<QLabel*>()->text(), L(Lang::Fr)(texts::rest::editOptions));
    field->moveCursor(QTextCursor::End);
    field->insertPlainText(QStringLiteral("\nBio"));
    const QString typed = field->toPlainText();
    applyLanguage(Lang::En);
    // The title changing shows that the editor has handled the new language; only then does an
    // unchanged field prove that the typed list was kept.
    EXPECT_TRUE(waitUntil([&] { return editor->windowTitle() == L(Lang::En)(texts::rest::editOptions); }));
    EXPECT_EQ(field->toPlainText(), typed);
}

TEST_F(NotesTest, AddWithANoteMakesANewLineAndABlankNoteMergesLikeATap) {
    const db::Product steak = dish(QStringLiteral("Steak"), 120000);
    const QString order = await(service().openOrder(std::nullopt, std::nullopt));
    QWidget window;
    window.show();
    for (const QString& note : {QStringLiteral("  Well done "), QStringLiteral("   "), QStringLiteral("")}) {
        showDishNote(&window, scope.get(), steak, order);
        DishNoteDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = qobject_cast<DishNoteDialog*>(QApplication::activeModalWidget())); }));
        d->noteField()->setText(note);
        d->addButton()->click();
        // The addition is written before the next pass starts, so the lines are created in the
        // order of the notes.
        drain(*db);
    }
    ASSERT_TRUE(waitUntil([&] {
        // The inner query sorts the lines before they are joined. A line without a note shows as
        // '-', which ifnull gives only for NULL, so a blank note is stored as no note. The first
        // pass makes its own line with the note trimmed; the other two share one line of 2000.
        return sqlite("SELECT group_concat(ifnull(note, '-') || ' ' || qty, ', ') FROM (SELECT note, qty FROM "
                      "order_items WHERE order_id = '" + order + "' ORDER BY created_at, rowid)") ==
               "Well done 1000, - 2000";
    }));
}

}  // namespace
}  // namespace vantrel::test
