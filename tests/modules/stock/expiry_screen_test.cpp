// The expiry screen, its reception dialog and its dashboard tile on a real store whose clock is
// the platform's: days left and colours at the edges of the windows, the search, reception with
// and without stock, and deletion after a question.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "app/lists/card_delegate.h"
#include "app/router/module_table.h"
#include "app/theme/apply_theme.h"
#include "app/widgets/filter_chips.h"
#include "back_office_fixture.h"
#include "core/services/document_service.h"
#include "core/services/shop_service.h"
#include "core/services/stock_service.h"
#include "modules/expiry/expiry_model.h"
#include "modules/expiry/expiry_screen.h"
#include "modules/expiry/expiry_tile.h"
#include "modules/expiry/receive_batch_dialog.h"
#include "support/typing.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

// Adds dates relative to the fake clock and ways to reach the dialogs. Expiries are given as days
// from today, so a test states which side of a window a batch is on without naming a date.
class ExpiryScreenTest : public BackOfficeTest {
protected:
    // The local date can differ from the UTC one: at 23:00:01 UTC on 1 March it is already 2 March
    // in Algiers, and days left follow the local date.
    QDate today() const { return platform.clock.toLocalTime().date(); }
    // A batch of `qty` expiring `days` after today (local dates), received into stock.
    QString receive(const db::Product& p, const QString& number, int days, int64_t qty = 1000) {
        // The days are added to the date before the local midnight is taken, so a batch due in 0
        // days carries today's midnight, a moment already past, and must still not count as
        // expired.
        return await(PharmacyService(*db, QString())
                         .receiveBatch(true, number, today().addDays(days).startOfDay(Qt::LocalTime), p.id, qty));
    }
    // Waits on the count under All, because the list opens on the 90-day window and a batch
    // further off has no row there. The check is an EXPECT since an ASSERT cannot be used in a
    // function that returns a value.
    ExpiryScreen* openExpiry(int batches) {
        auto* s = open(new ExpiryScreen(scope.get()));
        EXPECT_TRUE(waitUntil([&] { return s->model()->countFor(ExpiryFilter::all) == batches; }));
        return s;
    }
    // Gives null when no visible window has that name, so callers can poll it while a dialog is on
    // its way. Visibility counts because a closed dialog may exist for a while before it is
    // deleted.
    static QDialog* shownDialog(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<QDialog*>(w);
        return nullptr;
    }
};

TEST_F(ExpiryScreenTest, DaysLeftColourAndWindowsAtTheirEdges) {
    const db::Product doliprane = addProduct({.name = "Doliprane"});
    const db::Product lotion = addProduct({.name = "Lotion"});
    // One batch for each band: past, due today, one day beyond the 30-day window, and beyond the
    // 90-day one.
    receive(doliprane, "OLD-1", -3);
    receive(doliprane, "TODAY", 0);
    receive(lotion, "LOT-7", 31);
    receive(lotion, "FAR", 200);
    ExpiryScreen* s = openExpiry(4);
    ExpiryModel* model = s->model();
    // The windows are cumulative and take in expired batches: OLD-1 alone, then TODAY makes 2,
    // LOT-7 at 31 days makes 3, and FAR at 200 days makes 4.
    EXPECT_EQ(s->chips()->chip(0)->text(), "Expired (1)");
    EXPECT_EQ(s->chips()->chip(1)->text(), "Within 30 days (2)");
    EXPECT_EQ(s->chips()->chip(2)->text(), "Within 90 days (3)");
    EXPECT_EQ(s->chips()->chip(3)->text(), "All (4)");
    EXPECT_EQ(s->chips()->current(), 2);  // the default window
    ASSERT_EQ(model->rowCount(), 3);

    // Due today: 0 d in the warning colour, under 30 days, not expired.
    const ListCard due = model->cardAt(1);
    // Rows run from the earliest expiry to the latest, so row 0 is OLD-1, row 1 TODAY and row 2
    // LOT-7.
    EXPECT_EQ(model->batchAt(1).batch.batchNo, "TODAY");
    EXPECT_EQ(due.pill, QString("0 d"));
    EXPECT_EQ(due.pillColor, appColors().warning);
    EXPECT_EQ(due.endTop, today().toString("dd/MM/yyyy"));
    EXPECT_EQ(model->cardAt(0).pill, QString("Expired"));
    EXPECT_EQ(model->cardAt(0).pillColor, appColors().danger);
    // Due in 31 days: the ok colour, only in the 90-day window.
    EXPECT_EQ(model->cardAt(2).pill, QString("31 d"));
    EXPECT_EQ(model->cardAt(2).pillColor, appColors().ok);
    // LOT-7 misses this window by a single day, which leaves the two Doliprane batches.
    QTest::mouseClick(s->chips()->chip(1), Qt::LeftButton);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->batchAt(1).batch.batchNo, "TODAY");
    QTest::mouseClick(s->chips()->chip(0), Qt::LeftButton);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->batchAt(0).batch.batchNo, "OLD-1");

    // The search ignores case on names and numbers and leaves the counts alone.
    QTest::mouseClick(s->chips()->chip(3), Qt::LeftButton);
    // FAR has no "lot" in its number and is found through its product, Lotion. Nothing in the
    // Doliprane batches matches, so two of the four rows stay.
    QTest::keyClicks(s->searchField(), "lot");
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->batchAt(0).batch.batchNo, "LOT-7");
    EXPECT_EQ(s->chips()->chip(3)->text(), "All (4)");
    // The empty state follows the rows left after filtering, not the store, which still holds four
    // batches.
    s->searchField()->setText("nothing like it");
    EXPECT_TRUE(s->showsEmptyState());
    s->searchField()->clear();
    QTest::mouseClick(s->chips()->chip(2), Qt::LeftButton);
    screenshots("expiry");

    // The tile: under 31 days only, expired first.
    auto* tile = new ExpiryTile(scope.get());
    // The tile has no parent, so this pointer deletes it at the end of the test body, before
    // TearDown drops the scope it was built on.
    std::unique_ptr<QWidget> host(tile);
    ASSERT_TRUE(waitUntil([&] { return tile->rows().size() == 2; }));
    EXPECT_EQ(tile->rows()[0].batch.batchNo, "OLD-1");
    EXPECT_EQ(tile->rows()[1].batch.batchNo, "TODAY");
    EXPECT_EQ(tile->title(), "Expiring within 30 days");
    EXPECT_NE(findModule("expiry")->dashboardTile, nullptr);
}

TEST_F(ExpiryScreenTest, TheDaysLeftMoveOnAtLocalMidnight) {
    const db::Product p = addProduct({.name = "Sirop"});
    // 23:59:59 local time (Africa/Algiers, UTC+1) on the 1st; the batch expires on the 2nd.
    platform.clock = QDateTime(QDate(2025, 3, 1), QTime(22, 59, 59), Qt::UTC);
    // Expires at the local midnight that begins 2 March, one second after the clock's present
    // time, yet it counts as 1 day because dates are compared, not hours.
    receive(p, "B", 1);
    ExpiryScreen* s = openExpiry(1);
    EXPECT_EQ(s->model()->batchAt(0).daysLeft, 1);
    // The clock now reads 00:00:01 on 2 March. Nothing is written to the store, so the card can
    // change only because the day did.
    platform.advance(2);
    // The row count is tested first, so batchAt(0) is not called while the list is empty during a
    // reload.
    ASSERT_TRUE(waitUntil([&] { return s->model()->rowCount() == 1 && s->model()->batchAt(0).daysLeft == 0; }));
    EXPECT_EQ(s->model()->cardAt(0).pill, QString("0 d"));
}

// Fault: the remaining quantities were worked out again only when a batch or a product changed, so
// after 25 pieces were sold the card still said 45 until the next reception. A sale, a return and
// a count each move the card.
TEST_F(ExpiryScreenTest, TheRemainingQuantityFollowsSalesReturnsAndCounts) {
    const db::Product paracetamol = addProduct({.name = "Paracetamol", .price = 20000});
    // The product starts with no stock, so these 45 pieces are all there is and each later
    // movement shows directly in the batch's remaining quantity.
    receive(paracetamol, "LOT-A24", 30, 45000);
    ExpiryScreen* s = openExpiry(1);
    // Builds the whole subtitle, with the invisible marks that isolate the number and the quantity
    // from the direction of the text around them. A comparison without those marks would fail.
    const auto remaining = [&](const char* qty) {
        return QStringLiteral("Batch no.: \u2066LOT-A24\u2069 · Remaining: \u2066") + QString::fromUtf8(qty) +
               QStringLiteral("\u2069 pcs");
    };
    ASSERT_EQ(s->model()->rowCount(), 1);
    EXPECT_EQ(s->model()->subtitleAt(0), remaining("45"));

    Sale sale;
    // 25 pieces at the product's own price of 200 DA; 45 - 25 leaves 20.
    sale.cart = {CartLine{paracetamol, 25000, 20000, 0}};
    const db::Document receipt = await(scope->shopService().checkout(sale));
    ASSERT_TRUE(waitUntil([&] { return s->model()->rowCount() == 1 && s->model()->subtitleAt(0) == remaining("20"); }))
        << s->model()->subtitleAt(0).toStdString();

    // A return names the line of the receipt, not the product, so the line's id is read first. The
    // cart held one line, hence index 0. Five pieces back make 20 + 5 = 25.
    const QString sold = await(scope->documentService().linesOf(receipt.id))[0].id;
    await(scope->documentService().creditNoteForReturn(receipt.id, {{sold, 5000}}, QStringLiteral("cash"), std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return s->model()->rowCount() == 1 && s->model()->subtitleAt(0) == remaining("25"); }))
        << s->model()->subtitleAt(0).toStdString();

    // A count replaces the quantity instead of adding to it: 12 counted after 25 gives 12, not 37.
    await(StockService(*db, QString()).applyCount({{paracetamol.id, 12000}}, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return s->model()->rowCount() == 1 && s->model()->subtitleAt(0) == remaining("12"); }))
        << s->model()->subtitleAt(0).toStdString();
    // Counted at nothing: no stock left for the batch, its card goes.
    await(StockService(*db, QString()).applyCount({{paracetamol.id, 0}}, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return s->model()->countFor(ExpiryFilter::all) == 0; }));
}

// Fault: a code scanned into a batch's quantity was received as 6 130 000 000 024 pieces. The
// scan is said under the field and nothing is received; a quantity beyond what a shop holds is
// refused too; typed by hand, the batch is received.
TEST_F(ExpiryScreenTest, AScannedOrImplausibleBatchQuantityIsNeverReceived) {
    addProduct({.name = "Amoxicilline", .stock = 5000});
    ExpiryScreen* s = openExpiry(0);
    QTest::mouseClick(s->receiveButton(), Qt::LeftButton);
    // The cast rests on the object name alone. A null result passes through it unchanged and is
    // caught by the next check.
    auto* dialog = static_cast<ReceiveBatchDialog*>(shownDialog("receiveBatchDialog"));
    ASSERT_NE(dialog, nullptr);
    // The products reach the picker after the dialog is shown; choosing index 0 before that would
    // select nothing.
    ASSERT_TRUE(waitUntil([&] { return dialog->productPicker()->count() > 0; }));
    dialog->productPicker()->setCurrentIndex(0);
    QTest::keyClicks(dialog->batchField(), "L-7");
    dialog->quantityField()->setFocus();
    typeAsScanner(dialog->quantityField(), "6130000000024");
    EXPECT_EQ(dialog->quantityError()->text(), "This looks like a scanned barcode, not a quantity. Type the quantity.");
    // Saving must not clear the message or close the dialog: the same text is expected before and
    // after the click.
    dialog->saveButton()->click();
    drain(*db);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->quantityError()->text(), "This looks like a scanned barcode, not a quantity. Type the quantity.");
    // The text is selected so that typing replaces it; otherwise the new digits would join the
    // scanned ones.
    dialog->quantityField()->selectAll();
    // Typed by a person, so the scan message no longer applies and the limit does: 2 000 000
    // pieces is twice what is allowed.
    typeAsPerson(dialog->quantityField(), "2000000");
    dialog->saveButton()->click();
    drain(*db);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(withoutBidiMarks(dialog->quantityError()->text()), "Value too large for “Quantity”: at most 1 000 000.");
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM batches"), "0");
    QTest::mouseClick(dialog->expiryField(), Qt::LeftButton);
    QDialog* picker = nullptr;
    // The lambda keeps the pointer it finds, so the picker is ready for use once the wait
    // succeeds.
    ASSERT_TRUE(waitUntil([&] { return (picker = shownDialog("expiryDatePicker")) != nullptr; }));
    picker->findChild<QPushButton*>("dialogOk")->click();
    // The date accepted unchanged is the one the picker proposes, a year after the fake clock's 1
    // March 2025.
    ASSERT_TRUE(waitUntil([&] { return dialog->expiryField()->text() == "01/03/2026"; }));
    dialog->quantityField()->selectAll();
    typeAsPerson(dialog->quantityField(), "12");
    dialog->saveButton()->click();
    // The field takes whole pieces and the table holds thousandths, so 12 is stored as 12000.
    ASSERT_TRUE(waitUntil([&] { return sqlite("SELECT qty FROM batches") == "12000"; })) << sqlite("SELECT qty FROM batches").toStdString();
}

TEST_F(ExpiryScreenTest, ReceivingStoresThousandthsAndAddsStockOnlyWhenAsked) {
    const db::Product p = addProduct({.name = "Amoxicilline", .stock = 5000});
    addProduct({.name = "Retired", .active = false});
    ExpiryScreen* s = openExpiry(0);
    QTest::mouseClick(s->receiveButton(), Qt::LeftButton);
    auto* dialog = static_cast<ReceiveBatchDialog*>(shownDialog("receiveBatchDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->productPicker()->count() > 0; }));
    EXPECT_EQ(dialog->productPicker()->count(), 1);  // the inactive product is not offered

    // Empty form: the field errors, nothing else.
    dialog->saveButton()->click();
    // Both field errors appear from the same click. An empty quantity is reported as an invalid
    // number, not as a required field.
    EXPECT_TRUE(dialog->batchError()->isVisible());
    EXPECT_EQ(dialog->batchError()->text(), "This field is required");
    EXPECT_EQ(dialog->quantityError()->text(), "Enter a valid number");
    // A minus sign is said as such, not as an unreadable number.
    QTest::keyClicks(dialog->quantityField(), "-3");
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->quantityError()->text(), "The quantity cannot be negative.");
    // A minus inside the number is no sign (it once said "cannot be negative" too).
    dialog->quantityField()->clear();
    QTest::keyClicks(dialog->quantityField(), "1-2");
    dialog->saveButton()->click();
    EXPECT_EQ(dialog->quantityError()->text(), "Enter a valid number");
    dialog->quantityField()->clear();
    // The spaces around the number are typed on purpose; the stored value read further down is
    // "L-42" without them.
    QTest::keyClicks(dialog->batchField(), "  L-42 ");
    // A comma is accepted as the decimal sign: "1,5" becomes 1500 thousandths.
    QTest::keyClicks(dialog->quantityField(), "1,5");
    // With the fields valid, what is still missing is asked for one thing at a time by toast:
    // first the product, then the expiry date.
    dialog->saveButton()->click();
    EXPECT_EQ(toastText(), "Pick a product");
    dialog->productPicker()->lineEdit()->setText("amoxi");
    dialog->productPicker()->setCurrentIndex(0);
    dialog->saveButton()->click();
    EXPECT_EQ(toastText(), "Expiry date");
    // The dates offered: a year back to 1 January fifteen years on.
    EXPECT_EQ(ReceiveBatchDialog::earliestExpiry(QDate(2025, 3, 1)), QDate(2024, 3, 1));
    EXPECT_EQ(ReceiveBatchDialog::latestExpiry(QDate(2025, 3, 1)), QDate(2040, 1, 1));
    // The picker opens on the same day next year, within its limits; confirming fills the field.
    EXPECT_EQ(dialog->expiryField()->text(), "—");
    QTest::mouseClick(dialog->expiryField(), Qt::LeftButton);
    QDialog* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = shownDialog("expiryDatePicker")) != nullptr; }));
    auto* calendar = picker->findChild<QCalendarWidget*>("expiryCalendar");
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 1));
    EXPECT_EQ(calendar->minimumDate(), QDate(2024, 3, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2040, 1, 1));
    picker->findChild<QPushButton*>("dialogOk")->click();
    ASSERT_TRUE(waitUntil([&] { return dialog->expiryField()->text() == "01/03/2026"; }));
    // Has to be turned off by hand, since the dialog opens with it on, as the second reception
    // below checks.
    dialog->addToStockSwitch()->setChecked(false);
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Saved"; }));
    EXPECT_EQ(sqlite("SELECT batch_no || '|' || qty FROM batches"), "L-42|1500");
    // The filter on the note leaves out movements that do not come from a batch, such as any made
    // for the product's opening stock.
    EXPECT_EQ(sqlite("SELECT COUNT(*) FROM stock_movements WHERE note LIKE 'lot %'"), "0");
    ASSERT_TRUE(waitUntil([&] { return s->model()->countFor(ExpiryFilter::all) == 1; }));
    QTest::mouseClick(s->chips()->chip(3), Qt::LeftButton);  // a year away: under All only
    ASSERT_EQ(s->model()->rowCount(), 1);
    EXPECT_EQ(s->model()->subtitleAt(0), "Batch no.: \u2066L-42\u2069 · Remaining: \u20661,5\u2069 pcs");

    // With "Add to stock" on, the purchase movement comes with it.
    showReceiveBatch(scope.get(), s);
    dialog = static_cast<ReceiveBatchDialog*>(shownDialog("receiveBatchDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->addToStockSwitch()->isChecked());
    dialog->productPicker()->setCurrentIndex(0);
    dialog->batchField()->setText("L-43");
    dialog->quantityField()->setText("2");
    // Sets the date directly, as the picker has already been covered above.
    dialog->setExpiry(QDate(2026, 6, 1));
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sqlite("SELECT COUNT(*) FROM batches") == "2"; }));
    // A single line is expected, which also shows that the first batch, L-42, still has no
    // movement of its own.
    EXPECT_EQ(sqlite("SELECT qty || '|' || kind || '|' || note FROM stock_movements WHERE note LIKE 'lot %'"),
              "2000|purchase|lot L-43");
}

TEST_F(ExpiryScreenTest, TheReceptionDialogInArabicAndFrench) {
    const QByteArray out = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "pictures only when VANTREL_SCREENSHOT_DIR is set";
    addProduct({.name = "Amoxicilline"});
    ExpiryScreen* s = openExpiry(0);
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        // The language is changed before the dialog is built, so its texts are made in that
        // language from the start.
        useLook(lang);
        auto* dialog = showReceiveBatch(scope.get(), s);
        ASSERT_TRUE(waitUntil([&] { return dialog->productPicker()->count() == 1; }));
        dialog->productPicker()->setCurrentIndex(0);
        dialog->batchField()->setText("L-42");
        dialog->setExpiry(QDate(2026, 3, 1));
        dialog->saveButton()->click();  // no quantity: its error shows
        QTest::qWait(200);
        dialog->grab().save(QString::fromLocal8Bit(out) + "/receive_batch_" + langCode(lang) + ".png");
        // Closed before the next round, so only one reception dialog is open at a time.
        dialog->close();
    }
}

TEST_F(ExpiryScreenTest, AFailedReceptionKeepsTheDialogOpenAndSaveAvailable) {
    addProduct({.name = "Sirop"});
    ExpiryScreen* s = openExpiry(0);
    auto* dialog = showReceiveBatch(scope.get(), s);
    ASSERT_TRUE(waitUntil([&] { return dialog->productPicker()->count() == 1; }));
    dialog->productPicker()->setCurrentIndex(0);
    dialog->batchField()->setText("X");
    dialog->quantityField()->setText("1");
    dialog->setExpiry(QDate(2026, 1, 1));
    // The trigger makes SQLite itself refuse the insert, so the failure comes through the real
    // save path. It is added once the form is complete, leaving the store as the only reason to
    // fail.
    await(db->execute("CREATE TRIGGER refuse BEFORE INSERT ON batches BEGIN SELECT RAISE(ABORT, 'full'); END"));
    dialog->saveButton()->click();
    // The pointer is checked before isError(), because no toast exists until the failed save has
    // reported back.
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), "Something went wrong. Nothing was saved.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
}

TEST_F(ExpiryScreenTest, TheContextMenuAsksThenDeletes) {
    const db::Product p = addProduct({.name = "Sirop"});
    receive(p, "A", 10);
    ExpiryScreen* s = openExpiry(1);
    // The event needs the card's place twice, within the viewport and on the screen. It goes to
    // the viewport because that is the widget of an item view that receives mouse and menu events.
    const QRect card = s->view()->visualRect(s->model()->index(0));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, card.center(), s->view()->viewport()->mapToGlobal(card.center()));
    QApplication::sendEvent(s->view()->viewport(), &menu);
    QDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = shownDialog("confirmDialog")) != nullptr; }));
    confirm->findChild<QLabel*>("confirmMessage")->text();
    EXPECT_EQ(confirm->findChild<QLabel*>("confirmMessage")->text(), "Delete this item?");
    confirm->findChild<QPushButton*>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return s->model()->countFor(ExpiryFilter::all) == 0; }));
    // Deletion only marks the row: it leaves the list but stays in the table with deleted_at
    // filled in, so the query still returns one line.
    EXPECT_EQ(sqlite("SELECT deleted_at IS NOT NULL FROM batches"), "1");
    EXPECT_TRUE(s->showsEmptyState());
}

TEST_F(ExpiryScreenTest, AFailedDeletionSaysSoAndKeepsTheCard) {
    const db::Product p = addProduct({.name = "Sirop"});
    receive(p, "A", 10);
    ExpiryScreen* s = openExpiry(1);
    // Set on UPDATE because deleting a batch writes deleted_at; a trigger on DELETE would not fire
    // and the deletion would go through.
    await(db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON batches BEGIN SELECT RAISE(ABORT, 'full'); END"));
    s->askToDelete(0);
    QDialog* confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (confirm = shownDialog("confirmDialog")) != nullptr; }));
    confirm->findChild<QPushButton*>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), "Something went wrong. Nothing was saved.");
    EXPECT_EQ(s->model()->rowCount(), 1);
    // The card and the row must agree: the card is still listed and deleted_at is still null.
    EXPECT_EQ(sqlite("SELECT deleted_at IS NULL FROM batches"), "1");
}

TEST_F(ExpiryScreenTest, TheNewItemKeyOpensTheReception) {
    ExpiryScreen* s = openExpiry(0);
    s->activateWindow();
    // Keyboard shortcuts work only in the active window, and activation is granted by the window
    // system some time after it is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    s->searchField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return s->searchField()->hasFocus(); }));
    // Sent while the search field has the focus, so the shortcut must work even when the user is
    // in the middle of typing a search.
    QTest::keyClick(s->searchField(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return shownDialog("receiveBatchDialog") != nullptr; }));
}

}  // namespace
}  // namespace vantrel
