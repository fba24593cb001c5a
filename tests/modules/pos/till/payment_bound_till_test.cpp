// The till keeps a line and a sale within what one payment settles (1 000 000 000 DA): the line's
// editor says it under the figure typed and keeps the line, a "+" that would take the line past it
// says so and changes nothing, and Pay on lines that add up past it says so and records nothing.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/amount_said.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/product_area.h"
#include "modules/pos/till/till_product_model.h"
#include "modules/pos/till/till_fixture.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class PaymentBoundTill : public TillTest {
protected:
    // The line's editor, opened by a click on the line's name as the cashier does.
    QWidget* openLineEditor(int line) {
        const QList<QPushButton*> names = till->cartPanel()->findChildren<QPushButton*>(QStringLiteral("cartLineName"));
        EXPECT_GT(names.size(), line);
        if (names.size() <= line) return nullptr;
        QTest::mouseClick(names[line], Qt::LeftButton);
        EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        return QApplication::activeModalWidget();
    }
    static void typeKeys(MoneyField* field, const QString& text) {
        field->edit()->setFocus();
        field->edit()->selectAll();
        keysAsPerson(field->edit(), text);
    }
    QString receipts() { return sqliteTool(db->filePath(), QStringLiteral("SELECT COUNT(*) FROM documents")); }
};

// Fault: 100 000 kg of Cheese at 100 000 000 DA, each figure within its field, was paid in cash as a
// sale of 10 000 000 000 000 DA, and the drawer then expected as much. The key of the unit price that
// takes the line past what one payment settles says so under the price; Save keeps the dialog and
// the line; a line of 1 000 000 000 DA exactly is taken, and its "+" is then refused by name.
TEST_F(PaymentBoundTill, ALinePastWhatAPaymentSettlesIsSaidAndTheCartKeepsItsLine) {
    const db::Product cheese = productWithBarcode(QStringLiteral("Cheese"), 180000, QStringLiteral("6130000000031"));
    await(db->run([id = cheese.id](db::Session& s) {
        return s.execute(QStringLiteral("UPDATE products SET unit = 'kg' WHERE id = ?"), {id});
    }));
    signInAs("owner");
    openTill();
    scanOnTile(QStringLiteral("6130000000031"));
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 1; }));

    QWidget* dialog = openLineEditor(0);
    ASSERT_NE(dialog, nullptr);
    auto* qty = dialog->findChild<MoneyField*>(QStringLiteral("lineQtyField"));
    auto* price = dialog->findChild<MoneyField*>(QStringLiteral("linePrice"));
    ASSERT_TRUE(qty && price);
    typeKeys(qty, QStringLiteral("100000"));
    EXPECT_EQ(qty->errorText(), "");
    typeKeys(price, QStringLiteral("100000000"));
    const QString words = QStringLiteral("This line would come to %1: a line comes to at most %2, what one payment settles.")
                              .arg(amountSaid("10 000 000 000 000"), amountSaid("1 000 000 000"));
    EXPECT_EQ(price->errorText(), words);
    EXPECT_EQ(qty->errorText(), "");
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("dialogOk"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(price->errorText(), words);
    EXPECT_EQ(lines().front().qty, 1000);
    EXPECT_EQ(lines().front().unitPrice, 180000);

    // 10 000 DA a kilo: 1 000 000 000 DA, taken.
    typeKeys(price, QStringLiteral("10000"));
    EXPECT_EQ(price->errorText(), "");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lines().front().unitPrice == 1'000'000; }));
    EXPECT_EQ(lines().front().qty, 100'000'000);
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));

    // A quarter of a kilo more would pass it.
    if (Toast* t = Toast::current()) t->dismiss();
    QTest::mouseClick(till->cartPanel()->findChild<QToolButton*>(QStringLiteral("cartLinePlus")), Qt::LeftButton);
    const QString plus = QStringLiteral("\u201c%1\u201d would come to %2: a line comes to at most %3.")
                             .arg(isolate(QStringLiteral("Cheese")), amountSaid("1 000 002 500"), amountSaid("1 000 000 000"));
    ASSERT_TRUE(waitUntil([&] { return toastText() == plus; })) << toastText().toStdString();
    EXPECT_EQ(lines().front().qty, 100'000'000);
    EXPECT_EQ(receipts(), "0");
}

// Lines each within what a line takes may add up past what one payment settles: Pay says so, asks
// for no payment and records nothing; the same cart brought back to 1 000 000 000 DA is paid.
TEST_F(PaymentBoundTill, PayOnASalePastWhatAPaymentSettlesSaysSoAndRecordsNothing) {
    productWithBarcode(QStringLiteral("Generator"), 100'000'000'00, QStringLiteral("6130000000048"));
    productWithBarcode(QStringLiteral("Press"), 100'000'000'00, QStringLiteral("6130000000055"));
    productWithBarcode(QStringLiteral("Tea box"), 100, QStringLiteral("6130000000062"));
    signInAs("owner");
    openTill();
    // Six generators, four presses: 1 000 000 000 DA; and a tea box.
    for (int i = 0; i < 10; ++i) scanOnTile(QString::fromLatin1(i < 6 ? "6130000000048" : "6130000000055"));
    scanOnTile(QStringLiteral("6130000000062"));
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 3 && lines().back().qty == 1000; }));
    ASSERT_TRUE(waitUntil([&] { return lines()[0].qty == 6000 && lines()[1].qty == 4000; }));
    if (Toast* t = Toast::current()) t->dismiss();

    auto* pay = till->cartPanel()->findChild<QPushButton*>(QStringLiteral("payButton"));
    ASSERT_NE(pay, nullptr);
    QTest::mouseClick(pay, Qt::LeftButton);
    const QString words =
        QStringLiteral("This sale comes to %1: a sale comes to at most %2, what one payment settles. Take a line off or "
                       "lower it.")
            .arg(amountSaid("1 000 000 001"), amountSaid("1 000 000 000"));
    ASSERT_TRUE(waitUntil([&] { return toastText() == words; })) << toastText().toStdString();
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(played().back(), AppSound::error);
    EXPECT_EQ(receipts(), "0");

    // The tea box taken off: the sale is paid.
    QWidget* dialog = openLineEditor(2);
    ASSERT_NE(dialog, nullptr);
    typeKeys(dialog->findChild<MoneyField*>(QStringLiteral("lineQtyField")), QStringLiteral("0"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    QTest::mouseClick(pay, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == QLatin1String("paymentDialog");
    }));
}

}  // namespace
}  // namespace vantrel::test
