// The stock screen on a real store: a count typed, applied and recorded; what does not sell, by
// whole days from the platform's clock; the value of the stock on hand; the live list followed
// only while the screen is shown.
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include "app/widgets/tab_strip.h"

#include "app/theme/apply_theme.h"
#include "core/money/money_text.h"
#include "modules/stock/stock_count_model.h"
#include "modules/stock/stock_count_tab.h"
#include "modules/stock/stock_list_tab.h"
#include "modules/stock/stock_screen.h"
#include "modules/stock/stock_value_tab.h"
#include "modules/stock/stock_views.h"
#include "back_office_fixture.h"
#include "support/typing.h"

namespace vantrel {
namespace {

using namespace vantrel::test;

class StockScreenTest : public BackOfficeTest {
protected:
    StockScreen* openStock() {
        auto* s = open(new StockScreen(scope.get()));
        EXPECT_TRUE(waitUntil([&] { return s->countTab()->model()->rowCount() > 0; }));
        return s;
    }
    // Types into the counted field of the product's row as a user does: a click opens it.
    void typeCount(StockScreen* s, const QString& productId, const QString& text) {
        StockCountModel* model = s->countTab()->model();
        const int row = model->rowOf(productId);
        ASSERT_GE(row, 0);
        QListView* view = s->countTab()->view();
        const QModelIndex index = model->index(row);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QLineEdit* edit = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            edit = view->viewport()->findChild<QLineEdit*>("countedField");
            return edit && edit->isVisible();
        }));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    int64_t movements(const QString& where) {
        return sqlite("SELECT COUNT(*) FROM stock_movements WHERE " + where).toLongLong();
    }
};

TEST_F(StockScreenTest, ACountTypedWithACommaIsRecordedAsOneAdjustmentAndTheFieldsEmpty) {
    signInAs("owner");
    const db::Product vis = addProduct({.name = "Vis", .stock = 2000, .location = QString("A1")});
    const db::Product clou = addProduct({.name = "Clou", .stock = 5000, .barcode = QString("6130001")});
    StockScreen* s = openStock();
    StockCountTab* count = s->countTab();
    StockCountModel* model = count->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->subtitleAt(model->rowOf(vis.id)), "\u2066A1\u2069 · Expected: \u20662\u2069 pcs");

    // Nothing typed: no call, no notice.
    count->applyButton()->click();
    QTest::qWait(50);
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(movements("note = 'count'"), 0);

    typeCount(s, vis.id, "1,5");
    const ListCard card = count->cardAt(model->rowOf(vis.id));
    EXPECT_EQ(card.endTop, "-0,5");
    EXPECT_EQ(card.endTopColor, appColors().danger);
    EXPECT_EQ(card.fieldText, "1,5");
    typeCount(s, clou.id, "5");  // as expected: no difference shown or recorded
    EXPECT_EQ(count->cardAt(model->rowOf(clou.id)).endTop, "");

    screenshots("stock_count");
    // A search by barcode hides Vis; its count is still kept and applied.
    QTest::keyClicks(count->searchField(), "6130");
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->lineAt(0).product.id, clou.id);
    count->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "1 differences recorded"; }));
    EXPECT_EQ(sqlite("SELECT qty || '|' || kind || '|' || note FROM stock_movements WHERE product_id = '" + vis.id +
                     "' AND note = 'count'"),
              "-500|adjust|count");
    EXPECT_EQ(movements("note = 'count'"), 1);
    EXPECT_TRUE(model->counts().empty());
    count->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 2 && model->lineAt(model->rowOf(vis.id)).stock == 1500; }));
    EXPECT_EQ(model->countedText(model->rowOf(vis.id)), "");
}

TEST_F(StockScreenTest, ACountThatFailsKeepsItsFieldsAndSaysSo) {
    const db::Product vis = addProduct({.name = "Vis", .stock = 2000});
    StockScreen* s = openStock();
    typeCount(s, vis.id, "1");
    // The store refuses the movement (as a full disk would): nothing is written.
    await(db->execute("CREATE TRIGGER refuse BEFORE INSERT ON stock_movements BEGIN SELECT RAISE(ABORT, 'full'); END"));
    s->countTab()->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), "Something went wrong. Nothing was saved.");
    EXPECT_TRUE(s->countTab()->applyButton()->isEnabled());
    EXPECT_EQ(s->countTab()->model()->countedText(0), "1");
    // Applied again once the store takes it.
    await(db->execute("DROP TRIGGER refuse"));
    s->countTab()->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "1 differences recorded"; }));
    EXPECT_EQ(sqlite("SELECT SUM(qty) FROM stock_movements WHERE product_id = '" + vis.id + "'"), "1000");
}

// Fault: a count the store could not keep (10 000 000 000 000 pieces, a code scanned into the
// field) was dropped without a word: alone, "Apply the count" did nothing; beside a valid count,
// "1 differences recorded" and the huge one cleared. Such a count, or one that reads as no number,
// now stops the whole count with its product named, applies nothing and keeps every text; the
// product is listed again (a search had hidden it) with its field open.
TEST_F(StockScreenTest, ACountThatCannotBeKeptIsRefusedWithItsProductAndNothingIsApplied) {
    signInAs("owner");
    const db::Product hammer = addProduct({.name = "Hammer", .stock = 2000});
    const db::Product vis = addProduct({.name = "Vis", .stock = 5000, .barcode = QString("6130001")});
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"10000000000000", "Value too large for “Hammer”: at most 1 000 000."},
        {"1,2,3", "Hammer: Enter a valid number"},
    };
    StockScreen* s = nullptr;
    StockCountTab* count = nullptr;
    StockCountModel* model = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (Toast* t = Toast::current()) t->dismiss();
        s = openStock();  // a fresh count
        count = s->countTab();
        model = count->model();
        typeCount(s, hammer.id, c.typed);
        typeCount(s, vis.id, "4");
        QTest::keyClicks(count->searchField(), "6130");  // Hammer out of sight
        ASSERT_EQ(model->rowCount(), 1);
        count->applyButton()->click();
        ASSERT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError(); }));
        QString shown = toastText();
        shown.replace(QChar(0xA0), QLatin1Char(' '));
        shown.remove(QChar(0x2066));
        shown.remove(QChar(0x2069));
        EXPECT_EQ(shown, QString::fromUtf8(c.message));
        QTest::qWait(100);
        EXPECT_EQ(movements("note = 'count'"), 0);
        EXPECT_EQ(count->searchField()->text(), "");
        EXPECT_EQ(model->countedText(model->rowOf(hammer.id)), c.typed);
        EXPECT_EQ(model->countedText(model->rowOf(vis.id)), "4");
        EXPECT_EQ(count->view()->currentIndex().row(), model->rowOf(hammer.id));
    }
    // Corrected in the field left open on it, both are applied.
    auto* open = count->view()->viewport()->findChild<QLineEdit*>("countedField");
    ASSERT_TRUE(open && open->isVisible());
    EXPECT_EQ(open->text(), "1,2,3");
    open->selectAll();
    QTest::keyClicks(open, "3");
    if (Toast* t = Toast::current()) t->dismiss();
    count->applyButton()->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == "2 differences recorded"; })) << toastText().toStdString();
    EXPECT_EQ(movements("note = 'count'"), 2);
}

// Fault: a code scanned into a count's field was counted: the stock of one product became
// 6 130 000 000 024 pieces at the next "Apply". The scan is said at once, with the product's name,
// and the count is refused until the field is typed again; a count beyond what a shop holds is
// refused the same way; a count typed by hand is applied.
TEST_F(StockScreenTest, AScannedOrImplausibleCountIsNeverApplied) {
    signInAs("owner");
    const db::Product vis = addProduct({.name = "Vis", .stock = 2000});
    StockScreen* s = openStock();
    StockCountTab* count = s->countTab();
    // The row's field as it stands now (a refused count opens it again).
    const auto field = [&] {
        QLineEdit* open = count->view()->viewport()->findChild<QLineEdit*>("countedField");
        if (open && open->isVisible()) return open;
        count->view()->edit(count->model()->index(count->model()->rowOf(vis.id)));
        QApplication::processEvents();
        return count->view()->viewport()->findChild<QLineEdit*>("countedField");
    };
    typeCount(s, vis.id, QString());
    QLineEdit* edit = field();
    ASSERT_TRUE(edit);
    typeAsScanner(edit, "6130000000024");
    const QString words = "Vis: This looks like a scanned barcode, not a quantity. Type the quantity.";
    ASSERT_TRUE(waitUntil([&] { return withoutBidiMarks(toastText()) == words; })) << toastText().toStdString();
    // Apply, and what it says; nothing counted while it refuses.
    const auto apply = [&](bool refused) {
        if (Toast* t = Toast::current()) t->dismiss();
        count->applyButton()->click();
        EXPECT_TRUE(waitUntil([&] { return Toast::current() && Toast::current()->isError() == refused; }));
        drain(*db);
        if (refused) EXPECT_EQ(movements("note = 'count'"), 0);
        return withoutBidiMarks(toastText());
    };
    const auto byHand = [&](const char* typed) {
        if (Toast* t = Toast::current()) t->dismiss();
        QLineEdit* open = field();
        ASSERT_TRUE(open);
        open->selectAll();
        typeAsPerson(open, QString::fromLatin1(typed));
    };
    EXPECT_EQ(apply(true), words);
    byHand("2000000");
    EXPECT_EQ(apply(true), "Value too large for “Vis”: at most 1 000 000.");
    byHand("4");
    EXPECT_EQ(apply(false), "1 differences recorded");
    EXPECT_EQ(sqlite("SELECT qty FROM stock_movements WHERE note = 'count'"), "2000");
}

TEST_F(StockScreenTest, NotSellingCountsWholeDaysFromThePlatformClockAndSkipsEmptyStock) {
    signInAs("owner");
    const QDateTime now = platform.clock;
    const db::Product recent = addProduct({.name = "Recent", .stock = 3000, .cost = 1000});
    const db::Product old = addProduct({.name = "Old", .stock = 2000, .cost = 1500});
    const db::Product never = addProduct({.name = "Never", .stock = 1000, .cost = 999});
    const db::Product empty = addProduct({.name = "Empty", .stock = 0, .price = 900000});
    addSale(recent.id, 1000, now.addSecs(-(60 * 86400 - 3600)));  // 59 days and 23 hours ago
    addSale(old.id, 1000, now.addDays(-60));                       // exactly 60 days
    addSale(empty.id, 1000, now.addDays(-400));
    StockScreen* s = openStock();
    ASSERT_TRUE(waitUntil([&] { return s->lines().size() == 4; }));
    StockListModel* dead = s->notSellingTab()->model();
    ASSERT_EQ(dead->rowCount(), 2);
    EXPECT_EQ(dead->lineAt(0).product.name, "Old");
    EXPECT_EQ(dead->cardAt(0).subtitle, "No sale for 60 days");
    EXPECT_EQ(dead->cardAt(0).endTop, qtyInText(2000) + " pcs");
    EXPECT_EQ(dead->cardAt(0).endBottom, formatMoney(3000));  // 2 × 15,00 at cost
    EXPECT_EQ(dead->lineAt(1).product.name, "Never");
    EXPECT_EQ(dead->cardAt(1).subtitle, "Never sold");

    // At selling price the empty product's 9 000 DA add nothing; at cost each line rounds alone.
    const StockValue value = s->valueTab()->value();
    EXPECT_EQ(value.atPrice, 3 * 10000 + 2 * 10000 + 1 * 10000);
    EXPECT_EQ(value.atCost, 3000 + 3000 + 999);
    EXPECT_TRUE(s->valueTab()->costCard()->isVisibleTo(s->valueTab()));

    // A cashier sees no costs.
    signInAs("cashier");
    QApplication::processEvents();
    EXPECT_FALSE(s->valueTab()->costCard()->isVisibleTo(s->valueTab()));
    EXPECT_EQ(dead->cardAt(0).endBottom, "");
    for (int tab : {1, 2, 3}) {
        s->tabBar()->setCurrentIndex(tab);
        screenshots(QStringLiteral("stock_tab%1").arg(tab));
    }
}

TEST_F(StockScreenTest, ToOrderListsWhatRunsShortLowestStockFirst) {
    const db::Product a = addProduct({.name = "A", .stock = 4000, .minStock = 5000});
    const db::Product b = addProduct({.name = "B", .stock = 1000, .minStock = 3000});
    addProduct({.name = "C", .stock = 90000, .minStock = 1000});
    StockScreen* s = openStock();
    StockListModel* order = s->toOrderTab()->model();
    ASSERT_TRUE(waitUntil([&] { return order->rowCount() == 2; }));
    EXPECT_EQ(order->lineAt(0).product.id, b.id);
    EXPECT_EQ(order->lineAt(1).product.id, a.id);
    const ListCard card = order->cardAt(0);
    EXPECT_EQ(card.endTop, "Suggested");
    EXPECT_EQ(card.endBottom, qtyInText(5000) + " pcs");  // twice the minimum, less the stock
    EXPECT_EQ(card.subtitle, qtyInText(1000) + " pcs · 0/day");
}

TEST_F(StockScreenTest, TheLiveListRunsOnlyWhileTheScreenIsShown) {
    const db::Product vis = addProduct({.name = "Vis", .stock = 2000});
    StockScreen* s = openStock();
    EXPECT_TRUE(s->isFollowing());
    s->hide();
    EXPECT_FALSE(s->isFollowing());
    await(scope->shopService().saveProduct(db::ProductsCompanion::insert("Later"), 1000));
    QTest::qWait(100);
    EXPECT_EQ(s->lines().size(), 1u);  // nothing computed behind the till
    s->show();
    ASSERT_TRUE(waitUntil([&] { return s->lines().size() == 2; }));
    EXPECT_EQ(s->lines().front().product.id, vis.id);
}

}  // namespace
}  // namespace vantrel
