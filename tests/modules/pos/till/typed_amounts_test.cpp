// The till's small dialogs and an amount or a quantity they cannot read or keep: the line editor
// (quantity, unit price, line discount), the sale's discount and the gift voucher. Each such text
// is refused at the field or at Save with the words every form uses, the dialog stays open, and
// the cart, the sale's discount and the vouchers stay as they were.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <gtest/gtest.h>

#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "modules/pos/till/cart_panel.h"
#include "modules/pos/till/till_fixture.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel::test {
namespace {

class TillTypedAmounts : public TillTest {
protected:
    // The cart's one line (quantity, price, discount), the sale's discount and the vouchers sold.
    QString cartNow() {
        const CartLine& l = lines().front();
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(l.qty)
            .arg(l.unitPrice)
            .arg(l.discount)
            .arg(PosCart::of(scope.get()).cartDiscount().value())
            .arg(sqlite(QStringLiteral("SELECT COUNT(*) || ':' || COALESCE(SUM(amount), 0) FROM vouchers")));
    }
};

// Every field read as its dialog is accepted (editCartLine, editSaleDiscount, sellVoucher): "1-2"
// is no number, "99999999999999999999" is past what the store keeps and "-5" is below 0 in fields
// that take no sign. Save and Enter in the field both keep the dialog open with the field's words;
// a letter never enters the field. The gift voucher's Confirm stays off for a text that is no
// amount, which sells nothing, and the field says why at the key.
TEST_F(TillTypedAmounts, ATextTheTillCannotReadOrKeepIsSaidAndChangesNothing) {
    const db::Product cola = product(QStringLiteral("Cola"), 15000);
    signInAs(QStringLiteral("owner"));
    openTill();
    CartNotifier& cart = PosCart::of(scope.get()).cartNotifier();
    cart.add(cola);
    ASSERT_EQ(lines().size(), 1u);
    const QString before = cartNow();
    ASSERT_EQ(before, "1000|15000|0|0|0:0");

    struct Case {
        const char* dialog;
        std::function<void()> open;
        const char* field;  // the MoneyField's object name
        const char* ok;     // the confirming button's
        const char* label;
        const char* bound;  // the most the field takes, as its words say it
        bool quantity = false;
        bool confirmOffUnlessAnAmount = false;
    };
    const auto lineEditor = [&] {
        QTest::mouseClick(till->cartPanel()->findChild<QPushButton*>(QStringLiteral("cartLineName")), Qt::LeftButton);
    };
    const Case cases[] = {
        {"lineEditor", lineEditor, "lineQtyField", "dialogOk", "Quantity", "100 000", true},
        {"lineEditor", lineEditor, "linePrice", "dialogOk", "Unit price", "100 000 000 DA"},
        {"lineEditor", lineEditor, "discountField", "dialogOk", "Discount", "99 999 999 999 999,99 DA"},
        {"saleDiscountDialog", [&] { till->cartPanel()->discountButton()->click(); }, "discountField", "dialogOk",
         "Discount", "99 999 999 999 999,99 DA"},
        {"giftVoucherDialog", [&] { till->sellVoucher(); }, "voucherAmount", "voucherConfirm", "Amount",
         "1 000 000 DA", false, true},
    };
    const struct Typed {
        const char* text;
        std::function<QString(const Case&)> said;  // none for a letter, which never enters
    } texts[] = {
        {"1-2", [](const Case&) { return QStringLiteral("Enter a valid number"); }},
        {"99999999999999999999",
         [](const Case& c) {
             return QStringLiteral("Value too large for “%1”: at most %2.")
                 .arg(QString::fromLatin1(c.label), QString::fromLatin1(c.bound));
         }},
        {"-5",
         [](const Case& c) {
             return c.quantity ? QStringLiteral("The quantity cannot be negative.") : QStringLiteral("The amount cannot be negative.");
         }},
        {"12a4", [](const Case&) { return QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.field);
        c.open();
        ASSERT_TRUE(waitUntil([&] {
            return QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == c.dialog;
        }));
        QWidget* d = QApplication::activeModalWidget();
        auto* field = d->findChild<MoneyField*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        auto* ok = d->findChild<QPushButton*>(QString::fromLatin1(c.ok));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(field->findChild<QLabel*>()->text(), QString::fromLatin1(c.label));
        for (const Typed& t : texts) {
            SCOPED_TRACE(t.text);
            const QString said = t.said(c);
            field->edit()->selectAll();
            QTest::keyClicks(field->edit(), QString::fromLatin1(t.text));
            if (QString::fromLatin1(t.text).contains(QLatin1Char('a'))) {
                EXPECT_EQ(field->text(), QStringLiteral("124"));
                continue;
            }
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(enter ? "Enter in the field" : "Save");
                // A person's Enter, after a pause: at once, it would end a scanner's burst.
                if (enter) QTest::qWait(kPersonsPauseMs), QTest::keyClick(field->edit(), Qt::Key_Return);
                else QTest::mouseClick(ok, Qt::LeftButton);
                QTest::qWait(50);
                ASSERT_EQ(QApplication::activeModalWidget(), d);
                EXPECT_EQ(withoutBidiMarks(field->errorText()), said);
                EXPECT_EQ(cartNow(), before);
            }
            if (c.confirmOffUnlessAnAmount) EXPECT_FALSE(ok->isEnabled());
        }
        if (QByteArray(c.field) == "lineQtyField") {
            // A chip's amount is worked out from the quantity as it reads: none is 0, never a way
            // past the check.
            field->edit()->selectAll();
            QTest::keyClicks(field->edit(), QStringLiteral("1-2"));
            d->findChild<QPushButton*>(QStringLiteral("discountChip10"))->click();
            EXPECT_EQ(d->findChild<MoneyField*>(QStringLiteral("discountField"))->text(), "0");
            QTest::mouseClick(ok, Qt::LeftButton);
            QTest::qWait(50);
            ASSERT_EQ(QApplication::activeModalWidget(), d);
            EXPECT_EQ(field->errorText(), "Enter a valid number");
            EXPECT_EQ(cartNow(), before);
        }
        d->close();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(cartNow(), before);
}

// Fault: a code scanned into the line's quantity was refused only because the line then
// overflowed what the store keeps, and a scan into the price, a discount or a gift voucher's amount
// was read as the amount (or refused only for passing the total). Each now says the text looks
// like a barcode, the dialog stays open and nothing changes; the value typed by hand is taken.
TEST_F(TillTypedAmounts, AScanIntoATillDialogIsRefusedAndAPersonsValueIsTaken) {
    const db::Product cola = product(QStringLiteral("Cola"), 15000);
    signInAs(QStringLiteral("owner"));
    openTill();
    PosCart::of(scope.get()).cartNotifier().add(cola);
    const auto lineEditor = [&] {
        QTest::mouseClick(till->cartPanel()->findChild<QPushButton*>(QStringLiteral("cartLineName")), Qt::LeftButton);
    };
    const struct Door {
        const char* dialog;
        std::function<void()> open;
        const char* field;
        bool quantity;
        const char* typed;  // by hand, then Enter
        const char* after;  // the cart and the vouchers then
    } doors[] = {
        {"lineEditor", lineEditor, "lineQtyField", true, "3", "3000|15000|0|0|0:0"},
        {"lineEditor", lineEditor, "linePrice", false, "140", "3000|14000|0|0|0:0"},
        {"lineEditor", lineEditor, "discountField", false, "20", "3000|14000|2000|0|0:0"},
        {"saleDiscountDialog", [&] { till->cartPanel()->discountButton()->click(); }, "discountField", false, "10",
         "3000|14000|2000|1000|0:0"},
        {"giftVoucherDialog", [&] { till->sellVoucher(); }, "voucherAmount", false, "2000",
         "3000|14000|2000|1000|1:200000"},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(std::string(door.dialog) + " " + door.field);
        const QString before = cartNow();
        door.open();
        ASSERT_TRUE(waitUntil([&] {
            return QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == door.dialog;
        }));
        QPointer<QWidget> d = QApplication::activeModalWidget();
        auto* field = d->findChild<MoneyField*>(QString::fromLatin1(door.field));
        ASSERT_NE(field, nullptr);
        field->edit()->setFocus();
        for (const char* code : {"20000417", "6130000000024"}) {
            SCOPED_TRACE(code);
            field->edit()->selectAll();
            typeAsScanner(field->edit(), QString::fromLatin1(code));
            QTest::qWait(50);
            ASSERT_EQ(QApplication::activeModalWidget(), d.data());
            EXPECT_EQ(field->errorText(), door.quantity
                                              ? "This looks like a scanned barcode, not a quantity. Type the quantity."
                                              : "This looks like a scanned barcode, not an amount. Type the amount.");
            for (QPushButton* ok : d->findChildren<QPushButton*>())
                if (ok->objectName() == "dialogOk" || ok->objectName() == "voucherConfirm")
                    QTest::mouseClick(ok, Qt::LeftButton);
            QTest::qWait(50);
            ASSERT_EQ(QApplication::activeModalWidget(), d.data());
            EXPECT_EQ(cartNow(), before);
        }
        field->edit()->selectAll();
        typeAsPerson(field->edit(), QString::fromLatin1(door.typed));
        ASSERT_TRUE(waitUntil([&] { return d.isNull() || !d->isVisible(); }));
        ASSERT_TRUE(waitUntil([&] { return cartNow() == QLatin1String(door.after); })) << cartNow().toStdString();
        if (Toast* t = Toast::current()) t->dismiss();
    }
    // With no dialog open, a scan at the till still adds its product.
    productWithBarcode(QStringLiteral("Perceuse"), 60000, QStringLiteral("6130000000017"));
    openTill();
    scanOnTile(QStringLiteral("6130000000017"));
    ASSERT_TRUE(waitUntil([&] { return lines().size() == 2; }));
    EXPECT_EQ(lines().back().product.name, "Perceuse");
}

}  // namespace
}  // namespace vantrel::test
