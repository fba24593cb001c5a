// A receipt number that two PCs both issued: the return dialog lists the sales that carry it and
// takes the one the cashier clicks, never one of them silently.
#include "modules/pos/returns/return_dialog.h"
#include "pos_fixture.h"

#include "app/widgets/money_text.h"
#include "core/money/money_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Stores receipts directly in the database under a number the test picks, then drives the real
// return dialog with key presses and clicks. receipt() writes the sales, lookUp() opens the dialog
// and waits for an outcome, and choices() reads the buttons on offer. A test must store its
// receipts before lookUp(), because the search is started there.
class ReturnNumberChoiceTest : public PosTest {
protected:
    // A receipt of one piece of `product`, numbered `number`, made on `device`.
    db::Document receipt(const QString& number, const QString& device, const db::Product& product, int64_t price,
                         bool cancelled = false) {
        // The document goes in first because its line needs doc.id; one transaction keeps the two
        // together.
        return await(db->transaction([&](db::Session& s) {
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(db::documentKinds::receipt, number);
            d.total = price;
            d.deviceId = device;
            if (cancelled) d.status = db::documentStatuses::cancelled;
            const db::Document doc = s.documents().insertReturning(d);
            db::DocumentLinesCompanion rest;
            rest.productId = product.id;
            // 1000 is one piece, so the same price serves twice: 11000 a piece also makes a line
            // of 11000.
            s.documentLines().insert(db::DocumentLinesCompanion::insert(doc.id, product.name, 1000, price, price, rest));
            return doc;
        }));
    }

    // findChildren also returns hidden buttons, and isVisible() is false when a parent is hidden,
    // so a hidden choice box gives an empty list whatever buttons it still holds.
    std::vector<QPushButton*> choices(ReturnDialog& d) {
        std::vector<QPushButton*> out;
        for (QPushButton* b : d.choiceBox()->findChildren<QPushButton*>(QStringLiteral("returnChoice")))
            if (b->isVisible()) out.push_back(b);
        return out;
    }

    std::unique_ptr<ReturnDialog> lookUp(const QString& number) {
        auto d = std::make_unique<ReturnDialog>(scope.get(), std::nullopt);
        d->show();
        QTest::keyClicks(d->numberEdit(), number);
        QTest::mouseClick(d->findButton(), Qt::LeftButton);
        // A sale, a list of choices or a toast ends the wait. Its result is dropped, so a timeout
        // shows up in the caller's own assertions.
        waitUntil([&] { return d->sale().has_value() || !choices(*d).empty() || !toastText().isEmpty(); });
        return d;
    }
};

TEST_F(ReturnNumberChoiceTest, ANumberTwoSalesCarryListsBothAndTakesTheOneClicked) {
    const db::Product tea = addProduct(QStringLiteral("Thé"), 11000);
    const db::Product coffee = addProduct(QStringLiteral("Café"), 11100);
    const db::Document first = receipt(QStringLiteral("TKD-2026-0001"), QStringLiteral("c3"), tea, 11000);
    const db::Document second = receipt(QStringLiteral("TKD-2026-0001"), QStringLiteral("c4"), coffee, 11100);

    // Typed in lower case against a number stored in upper case, so the match must ignore case.
    auto d = lookUp(QStringLiteral("tkd-2026-0001"));
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(choices(*d).size(), 2u);
    EXPECT_FALSE(d->sale().has_value());  // nothing taken before the cashier chooses
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    EXPECT_TRUE(d->choiceBox()->isVisible());
    EXPECT_TRUE(choices(*d)[0]->text().startsWith(QStringLiteral("TKD-2026-0001 · ") + moneyInText(11000)));
    EXPECT_TRUE(choices(*d)[1]->text().startsWith(QStringLiteral("TKD-2026-0001 · ") + moneyInText(11100)));

    // The 111 DA sale, which a lookup used to leave out of reach.
    QTest::mouseClick(choices(*d)[1], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));
    EXPECT_EQ(d->sale()->id, second.id);
    EXPECT_FALSE(d->choiceBox()->isVisible());
    EXPECT_EQ(d->saleLabel()->text(), QStringLiteral("TKD-2026-0001 · ") + moneyInText(11100));
    ASSERT_EQ(d->lineRows().size(), 1u);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(d->totalText()->amount(), 11100);

    // Looked up again, the choice comes back; the other one can be taken as well.
    QTest::mouseClick(d->findButton(), Qt::LeftButton);
    // Waits on the buttons, not on sale(), which may still hold the coffee receipt from the click
    // before.
    ASSERT_TRUE(waitUntil([&] { return choices(*d).size() == 2; }));
    // The earlier choice must be gone, or the wait after the next click would end at once on the
    // old sale.
    EXPECT_FALSE(d->sale().has_value());
    QTest::mouseClick(choices(*d)[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));
    EXPECT_EQ(d->sale()->id, first.id);
}

TEST_F(ReturnNumberChoiceTest, ACancelledTwinLeavesNoChoice) {
    const db::Product tea = addProduct(QStringLiteral("Thé"), 11000);
    receipt(QStringLiteral("TKB-2026-0001"), QStringLiteral("c5"), tea, 11000, true);
    const db::Document live = receipt(QStringLiteral("TKB-2026-0001"), QStringLiteral("c6"), tea, 12000);
    auto d = lookUp(QStringLiteral("TKB-2026-0001"));
    // No button was clicked: the lookup alone took the sale that is not cancelled.
    ASSERT_TRUE(d->sale().has_value());
    EXPECT_EQ(d->sale()->id, live.id);
    EXPECT_TRUE(choices(*d).empty());
    EXPECT_FALSE(d->choiceBox()->isVisible());
}

}  // namespace
