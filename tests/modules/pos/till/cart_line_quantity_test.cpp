// A cart line's quantity typed in its editor: a code scanned into the field by mistake, or typed
// beyond what a line holds, is refused before the line changes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/money/money_text.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/product_area.h"
#include "core/money/line_bounds.h"
#include "modules/pos/till/till_fixture.h"
#include "modules/pos/till/till_product_model.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class CartLineQuantity : public TillTest {
protected:
    // The line's editor, opened by a click on its name as the cashier does.
    QLineEdit* openLineEditor() {
        auto* name = till->cartPanel()->findChild<QPushButton*>(QStringLiteral("cartLineName"));
        EXPECT_NE(name, nullptr);
        if (!name) return nullptr;
        QTest::mouseClick(name, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget* editor = QApplication::activeModalWidget();
        return editor ? editor->findChild<QLineEdit*>(QStringLiteral("lineQty")) : nullptr;
    }
    // Typed by a person, key by key, then Enter; or read by a scanner.
    void typeQuantity(QLineEdit* field, const QString& text, bool scanned = false) {
        field->selectAll();
        if (scanned) typeAsScanner(field, text);
        else typeAsPerson(field, text);
    }
    QString shownQuantity() {
        auto* qty = till->cartPanel()->findChild<QLabel*>(QStringLiteral("cartLineQty"));
        return qty ? qty->text() : QString();
    }
};

// A quantity the line cannot take is said under the field, in the editor still open, and the line
// keeps its quantity: a code scanned into the field (a line the store could not keep at its price),
// a quantity past the bound, a text that is not a number. The same editor then takes a good one.
TEST_F(CartLineQuantity, AQuantityTheLineCannotTakeIsSaidInTheOpenEditor) {
    productWithBarcode(QStringLiteral("Perceuse"), 60000, QStringLiteral("6130000000017"));
    signInAs("owner");
    openTill();
    scanOnTile(QStringLiteral("6130000000017"));
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return shownQuantity() == QStringLiteral("1"); }));

    QLineEdit* field = openLineEditor();
    ASSERT_NE(field, nullptr);
    QWidget* editor = QApplication::activeModalWidget();
    auto* quantity = editor->findChild<MoneyField*>(QStringLiteral("lineQtyField"));
    ASSERT_NE(quantity, nullptr);
    const struct Case {
        const char* typed;
        bool scanned;
        const char* error;
    } cases[] = {
        {"6130000000017", true, "This looks like a scanned barcode, not a quantity. Type the quantity."},
        // By hand: beyond what one line of a sale holds.
        {"6130000000017", false, "Value too large for \u201CQuantity\u201D: at most"},
        {"100000000000000", false, "Value too large for \u201CQuantity\u201D"},
        {",", false, "Enter a valid number"},
        {"-2", false, "The quantity cannot be negative."},  // once read as 2, its minus dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.scanned ? " scanned" : " typed"));
        typeQuantity(field, QString::fromUtf8(c.typed), c.scanned);
        QTest::qWait(50);
        ASSERT_EQ(QApplication::activeModalWidget(), editor);
        EXPECT_TRUE(quantity->errorText().startsWith(QString::fromUtf8(c.error))) << quantity->errorText().toStdString();
        EXPECT_EQ(lines().front().qty, 1000);
        EXPECT_EQ(shownQuantity(), QStringLiteral("1"));
    }

    // A quantity the line can hold is taken.
    typeQuantity(field, QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&] { return lines().front().qty == 3000; }));
    EXPECT_EQ(shownQuantity(), QStringLiteral("3"));
}

// Fault: the "+" button took a line of a product priced at the bound to two pieces
// (199 999 999 999 999,98) with no word, and the cash payment's Confirm then greyed out with no
// reason. Each way a line grows (its "+", the same code scanned again) now leaves it as it was
// and says why: a line comes to at most what one payment settles, 1 000 000 000 DA. (A product an
// older PC priced past what a price takes is not sold at all: the till says so as it is added.)
TEST_F(CartLineQuantity, ALineIsNeverTakenPastTheBound) {
    // Ten at the dearest price a product takes: what one payment settles.
    const db::Product lingot = productWithBarcode(QStringLiteral("Lingot"), kMaxUnitPrice, QStringLiteral("6130000000024"));
    const QString words = QStringLiteral("\u201c%1\u201d would come to %2: a line comes to at most %3.")
                              .arg(isolate(QStringLiteral("Lingot")), moneyInText(1'100'000'000'00),
                                   moneyInText(1'000'000'000'00));
    signInAs("owner");
    openTill();
    scanOnTile(QStringLiteral("6130000000024"));
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));
    ASSERT_TRUE(PosCart::of(scope.get()).cartNotifier().setQty(lingot.id, 10'000));
    ASSERT_TRUE(waitUntil([&] { return shownQuantity() == QStringLiteral("10"); }));
    struct Case {
        const char* way;
        std::function<void()> grow;
    } cases[] = {
        {"the line's +",
         [&] { QTest::mouseClick(till->cartPanel()->findChild<QToolButton*>(QStringLiteral("cartLinePlus")), Qt::LeftButton); }},
        {"the code scanned again", [&] { scanOnTile(QStringLiteral("6130000000024")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        if (Toast* t = Toast::current()) t->dismiss();
        c.grow();
        ASSERT_TRUE(waitUntil([&] { return toastText() == words; })) << toastText().toStdString();
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines().front().qty, 10'000);
        EXPECT_EQ(shownQuantity(), QStringLiteral("10"));
    }
}

}  // namespace
}  // namespace vantrel::test
