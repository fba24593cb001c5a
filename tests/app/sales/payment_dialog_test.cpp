// The payment dialog driven as a cashier would: rounding, change, split rows, credit, vouchers,
// the discount limit, failures, and a recorded sale that always reaches the till.
#include "app/sales/payment_dialog.h"
#include "support/typing.h"
#include "modules/pos/pos_fixture.h"

#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "core/money/money_text.h"
#include "core/services/voucher_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class PaymentDialogTest : public PosTest {
protected:
    PayDialog sale(int64_t price, int64_t saleDiscount = 0, int64_t lineDiscount = 0) {
        const db::Product p = addProduct(QStringLiteral("Item"), price);
        PayDialog in;
        in.lines.push_back(CartLine{p, 1000, price, lineDiscount});
        in.discount = saleDiscount;
        in.approver = &PosCart::of(scope.get()).discountApprover();
        return in;
    }

    std::unique_ptr<PaymentDialog> open(PayDialog in) {
        auto dialog = std::make_unique<PaymentDialog>(scope.get(), std::move(in));
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }

    static void type(MoneyField* field, const QString& text) {
        field->edit()->selectAll();
        QTest::keyClicks(field->edit(), text);
    }

    bool recorded(PaymentDialog& d) {
        return waitUntil([&] { return d.recorded().has_value() && !d.isBusy(); });
    }

    int64_t receipts() { return count(QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'receipt'")); }
};

TEST_F(PaymentDialogTest, CashRoundingGivesTheRestUpAsDiscount) {
    setSetting(QStringLiteral("cash_rounding"), QStringLiteral("5"));
    auto d = open(sale(124450, 1000));  // total 1 234,50 DA
    EXPECT_EQ(d->dueText()->amount(), 123000);
    EXPECT_EQ(d->windowTitle(), "Pay");

    type(d->receivedField(), QStringLiteral("1000"));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->changeText()->amount(), 0);
    QTest::keyClick(d->receivedField()->edit(), Qt::Key_Return);  // ignored
    QTest::qWait(50);
    EXPECT_FALSE(d->isBusy());
    EXPECT_EQ(receipts(), 0);

    type(d->receivedField(), QStringLiteral("1230"));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->changeText()->amount(), 0);
    QTest::keyClick(d->receivedField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(recorded(*d));
    EXPECT_EQ(d->recorded()->total, 123000);
    EXPECT_EQ(d->recorded()->discount, 1000 + 450);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT total || '|' || discount FROM documents")), "123000|1450");
    ASSERT_EQ(platform.sounds.size(), 1u);
    EXPECT_EQ(platform.sounds[0].first, AppSound::pay);
    EXPECT_FALSE(d->doneChangeRow()->isVisibleTo(d.get()));

    // No rounding for another method.
    d->methodBox()->setCurrentIndex(1);
    EXPECT_EQ(d->due(), 123450);
}

TEST_F(PaymentDialogTest, OtherMethodsTakeAnyAmountAsTheWholeTotal) {
    auto d = open(sale(123000));
    d->methodBox()->setCurrentIndex(d->methodBox()->findData(QStringLiteral("ccp")));
    type(d->receivedField(), QStringLiteral("1000"));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*d));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT method || '|' || amount FROM payments")), "ccp|123000");
}

TEST_F(PaymentDialogTest, SplitRowsMustAddUpToTheTotal) {
    auto d = open(sale(500000));
    QTest::mouseClick(d->severalButton(), Qt::LeftButton);
    ASSERT_EQ(d->splitRows().size(), 2u);
    EXPECT_EQ(d->splitRows()[0].amount->text(), "5 000");
    EXPECT_EQ(d->splitRows()[1].amount->text(), "0");
    EXPECT_EQ(d->splitRows()[1].method->currentData().toString(), "baridimob");
    EXPECT_FALSE(d->receivedField()->isVisibleTo(d.get()));
    EXPECT_TRUE(d->confirmButton()->isEnabled());

    type(d->splitRows()[0].amount, QStringLiteral("3 000"));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->leftToPayText()->amount(), 200000);
    QTest::mouseClick(d->addMethodButton(), Qt::LeftButton);
    ASSERT_EQ(d->splitRows().size(), 3u);
    EXPECT_EQ(d->splitRows()[2].method->currentData().toString(), "ccp");
    EXPECT_EQ(d->splitRows()[2].amount->text(), "2 000");
    EXPECT_TRUE(d->confirmButton()->isEnabled());

    type(d->splitRows()[2].amount, QStringLiteral("2001"));  // 5 001 DA
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    signInAs(QStringLiteral("owner"));
    d->creditSwitch()->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return d->creditSwitch()->isChecked(); }));
    EXPECT_FALSE(d->confirmButton()->isEnabled());  // above the total even on credit
    type(d->splitRows()[2].amount, QStringLiteral("1000"));  // 4 000 DA on credit
    EXPECT_TRUE(d->confirmButton()->isEnabled());
}

// Enter in any split amount confirms, as in the single amount received: once the rows add up to
// the total, not before.
TEST_F(PaymentDialogTest, EnterInASplitAmountConfirmsOnceTheRowsAddUp) {
    auto d = open(sale(500000));
    QTest::mouseClick(d->severalButton(), Qt::LeftButton);
    ASSERT_EQ(d->splitRows().size(), 2u);
    type(d->splitRows()[0].amount, QStringLiteral("3 000"));
    QTest::keyClick(d->splitRows()[1].amount->edit(), Qt::Key_Return);  // 2 000 DA left: ignored
    QTest::qWait(50);
    EXPECT_FALSE(d->isBusy());
    EXPECT_EQ(receipts(), 0);

    type(d->splitRows()[1].amount, QStringLiteral("2 000"));
    QTest::keyClick(d->splitRows()[1].amount->edit(), Qt::Key_Return);
    ASSERT_TRUE(recorded(*d));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(method || '|' || amount, ' ') FROM "
                                    "(SELECT method, amount FROM payments ORDER BY method)")),
              "baridimob|200000 cash|300000");
}

TEST_F(PaymentDialogTest, ChangeIsShownAndEscapeAfterTheSaleYieldsIt) {
    auto in = sale(123000);
    QWidget till;
    till.show();
    QFuture<std::optional<db::Document>> result = showPaymentDialog(&till, scope.get(), in);
    auto* d = till.findChild<PaymentDialog*>();
    ASSERT_NE(d, nullptr);
    type(d->receivedField(), QStringLiteral("2000"));
    EXPECT_EQ(d->changeText()->amount(), 77000);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    QTest::keyClick(d, Qt::Key_Escape);  // while the checkout runs: refused
    EXPECT_FALSE(result.isFinished());
    ASSERT_TRUE(waitUntil([&] { return d->pages()->currentIndex() == 1; }));
    EXPECT_EQ(d->doneChangeText()->amount(), 77000);
    EXPECT_EQ(d->doneChangeText()->text(), formatMoney(77000));
    EXPECT_TRUE(d->doneChangeRow()->isVisibleTo(d));
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    ASSERT_TRUE(result.result().has_value());
    EXPECT_EQ(result.result()->total, 123000);
}

TEST_F(PaymentDialogTest, CancelYieldsNothing) {
    QWidget till;
    till.show();
    auto result = showPaymentDialog(&till, scope.get(), sale(1000));
    QTest::mouseClick(till.findChild<PaymentDialog*>()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_FALSE(result.result().has_value());
    EXPECT_EQ(receipts(), 0);
}

TEST_F(PaymentDialogTest, ACashiersDiscountBeyondTheLimitNeedsAnApproval) {
    signInAs(QStringLiteral("cashier"));
    auto d = open(sale(100000, 0, 10010));  // 10,01 % of line discount
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isBusy(); }));
    QTest::qWait(50);
    EXPECT_FALSE(d->recorded().has_value());
    EXPECT_EQ(receipts(), 0);  // refused: nothing written
    EXPECT_EQ(toastText(), "You are not allowed to do this.");

    // An approval already kept with the cart (a manager approved it on the line) lets it through.
    PosCart::of(scope.get()).discountApprover().grant(10010, 100000);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*d));
    EXPECT_EQ(receipts(), 1);
    EXPECT_FALSE(PosCart::of(scope.get()).discountApprover().hasApproval());  // used up by the sale
}

TEST_F(PaymentDialogTest, AnApprovalThatCannotBeAskedLeavesTheDialogUsable) {
    signInAs(QStringLiteral("cashier"));
    // The users who could approve cannot be read: every row of the table fails to come back.
    await(db->run([](db::Session& s) {
        s.execute(QStringLiteral("CREATE TEMP VIEW users AS SELECT * FROM main.users WHERE json('x') IS NOT NULL"));
    }));
    auto d = open(sale(100000, 0, 10010));  // beyond the cashier's 10 %
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Something went wrong. Nothing was saved."; }));
    EXPECT_FALSE(d->isBusy());
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(receipts(), 0);
    QTest::keyClick(d.get(), Qt::Key_Escape);  // the way out stays open
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->recorded().has_value());
}

TEST_F(PaymentDialogTest, DiscountLimitWithinTheSettingAndForAManager) {
    setSetting(QStringLiteral("cashier_max_discount"), QStringLiteral("20"));
    signInAs(QStringLiteral("cashier"));
    auto d = open(sale(100000, 15000));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*d));

    scope->signOut();
    signInAs(QStringLiteral("manager"));
    auto big = open(sale(100000, 90000));
    type(big->receivedField(), QStringLiteral("100"));
    QTest::mouseClick(big->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*big));
}

TEST_F(PaymentDialogTest, FailuresAreWordedAndTheEntryViewStays) {
    const db::Product scarce = addProduct(QStringLiteral("Scarce"), 1000, 0);
    PayDialog in;
    in.lines.push_back(CartLine{scarce, 1000, 1000, 0});
    auto d = open(in);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Not enough stock: Scarce"; }));
    EXPECT_FALSE(d->isBusy());
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->receivedField()->text(), "10");

    // A sale discount above the lines: the service's refusal, in words.
    signInAs(QStringLiteral("owner"));
    auto over = open(sale(1000, 2000));
    over->methodBox()->setCurrentIndex(1);
    QTest::mouseClick(over->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "The discount is larger than the amount."; }));
    EXPECT_EQ(receipts(), 0);

    // A voucher row with an amount and no code.
    auto v = open(sale(5000));
    QTest::mouseClick(v->severalButton(), Qt::LeftButton);
    v->splitRows()[1].method->setCurrentIndex(v->splitRows()[1].method->findData(QStringLiteral("voucher")));
    type(v->splitRows()[0].amount, QStringLiteral("30"));
    type(v->splitRows()[1].amount, QStringLiteral("20"));
    EXPECT_TRUE(v->voucherCodeEdit()->isVisibleTo(v.get()));
    QTest::mouseClick(v->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Unknown voucher"; }));
    EXPECT_EQ(receipts(), 0);
}

TEST_F(PaymentDialogTest, CreditNeedsACustomerAndWarnsNearTheLimit) {
    signInAs(QStringLiteral("cashier"));
    const db::Party ali = addCustomer(QStringLiteral("Ali"), 1000000);
    PayDialog in = sale(199999);
    in.credit = true;
    auto d = open(in);
    EXPECT_TRUE(d->creditSwitch()->isChecked());
    EXPECT_EQ(d->receivedField()->text(), "0");
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(), "Pick a customer to sell on credit");
    EXPECT_FALSE(d->isBusy());

    d->customerBox()->setCurrentIndex(d->customerBox()->findData(ali.id));
    emit d->customerBox()->activated(d->customerBox()->currentIndex());
    EXPECT_FALSE(d->creditWarning()->isVisibleTo(d.get()));  // 1 999,99 DA on a limit of 10 000 DA
    PayDialog near = sale(800000);
    near.customerId = ali.id;
    auto n = open(near);
    EXPECT_TRUE(n->creditWarning()->isVisibleTo(n.get()));
    EXPECT_TRUE(n->creditWarning()->text().contains("Owes"));

    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*d));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM payments")), "0");  // nothing paid now
}

// Fault: the sale was read from the fields again once the discount limit had been checked, a turn
// of the event loop after Confirm: a key typed meanwhile ("300" becoming "300-", no number) recorded
// a credit sale as if nothing had been paid, and refused a split sale whose rows had added up. What
// is recorded is what Confirm checked.
TEST_F(PaymentDialogTest, TheSaleRecordedIsTheOneConfirmChecked) {
    signInAs(QStringLiteral("owner"));
    const db::Party ali = addCustomer(QStringLiteral("Ali"), 0);
    const struct Case {
        const char* name;
        bool split;
        const char* payments;
    } cases[] = {
        {"received on credit", false, "cash|30000"},
        {"split rows", true, "cash|300000,baridimob|200000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDialog in = sale(500000);
        in.credit = !c.split;
        in.customerId = ali.id;
        auto d = open(in);
        MoneyField* field = d->receivedField();
        if (c.split) {
            QTest::mouseClick(d->severalButton(), Qt::LeftButton);
            ASSERT_EQ(d->splitRows().size(), 2u);
            type(d->splitRows()[0].amount, QStringLiteral("3 000"));
            type(d->splitRows()[1].amount, QStringLiteral("2 000"));
            field = d->splitRows()[0].amount;
        } else {
            type(field, QStringLiteral("300"));
        }
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QTest::keyClicks(field->edit(), QStringLiteral("-"));  // before the checkout is asked for
        ASSERT_TRUE(recorded(*d));
        EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(method || '|' || amount, ',') FROM "
                                        "(SELECT method, amount FROM payments WHERE document_id = '%1' ORDER BY amount DESC)")
                             .arg(d->recorded()->id)),
                  QString::fromLatin1(c.payments));
    }
}

TEST_F(PaymentDialogTest, APendingExchangeVoucherPaysFirstAndIsClearedBySale) {
    const db::Voucher credit = await(scope->voucherService().issueCredit(200000, std::nullopt, std::nullopt));
    PosCart::of(scope.get()).cartVoucher().set(credit);
    auto d = open(sale(500000));
    ASSERT_EQ(d->splitRows().size(), 2u);
    EXPECT_EQ(d->splitRows()[0].method->currentData().toString(), "voucher");
    EXPECT_EQ(d->splitRows()[0].amount->text(), "2 000");
    EXPECT_EQ(d->splitRows()[1].method->currentData().toString(), "cash");
    EXPECT_EQ(d->splitRows()[1].amount->text(), "3 000");
    EXPECT_EQ(d->voucherCodeEdit()->text(), credit.code);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*d));
    EXPECT_FALSE(PosCart::of(scope.get()).cartVoucher().value().has_value());
    EXPECT_EQ(sqlite(QStringLiteral("SELECT balance FROM vouchers")), "0");
}

TEST_F(PaymentDialogTest, AFailedAutomaticPrintLeavesTheSaleRecorded) {
    setSetting(QStringLiteral("auto_print_receipt"), QStringLiteral("1"));
    printing->failDialog = true;
    auto d = open(sale(1000));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(recorded(*d));
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Printing failed"; }));
    EXPECT_EQ(d->pages()->currentIndex(), 1);
    EXPECT_EQ(receipts(), 1);

    printing->failDialog = false;
    QTest::mouseClick(d->ticketButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    EXPECT_EQ(printing->asked[0].jobName, d->recorded()->number);
}

// The height of what is painted: rows holding a pixel other than the background's.
int inkHeight(QWidget* w) {
    const QImage image = w->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The amount to pay stands out: its figures are painted at least half as tall again as the same
// amount in body text; the received amount and the change to give are enlarged too.
TEST_F(PaymentDialogTest, TheAmountDueIsPaintedLargerThanBodyText) {
    for (Lang lang : {Lang::En, Lang::Ar}) {
        useLook(lang);
        auto d = open(sale(123450));
        auto* body = new MoneyText(d->dueText()->amount(), d.get());
        body->adjustSize();
        body->show();
        QCoreApplication::processEvents();
        const int bodyInk = inkHeight(body);
        ASSERT_GT(bodyInk, 5);
        EXPECT_GE(inkHeight(d->dueText()), 1.5 * bodyInk) << inkHeight(d->dueText()) << " vs " << bodyInk;
        const int bodyPx = QFontInfo(QApplication::font()).pixelSize();
        EXPECT_GE(QFontInfo(d->receivedField()->edit()->font()).pixelSize(), 1.4 * bodyPx);
        EXPECT_GE(QFontInfo(d->doneChangeText()->font()).pixelSize(), 1.7 * bodyPx);
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            delete body;
            d->grab().save(QString::fromUtf8(dir) + QStringLiteral("/payment_%1.png").arg(langCode(lang)));
        }
    }
    useLook(Lang::En);
}

// A customer's long name is cut at its own end in the list, and kept whole in its tooltip.
TEST_F(PaymentDialogTest, ALongCustomerNameIsCutAtItsEnd) {
    const QString name = QStringLiteral("Société de distribution alimentaire du Grand Alger et de sa région");
    const db::Party party = addCustomer(name);
    auto d = open(sale(1000));
    const int row = d->customerBox()->findData(party.id);
    ASSERT_GT(row, 0);
    const QString shown = d->customerBox()->itemText(row);
    EXPECT_TRUE(shown.contains(QStringLiteral("Société de"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(d->customerBox()->fontMetrics().horizontalAdvance(shown), 340);
    EXPECT_EQ(d->customerBox()->itemData(row, Qt::ToolTipRole).toString(), name);
}

// Fault: F12, a scan of 6130000000024 into "Amount received" confirmed the sale and showed "Change
// to give 6 129 999 999 424 DA"; by card or on credit a refused amount left Confirm on. A scan is
// refused in every method and in the split rows: the words say it looks like a barcode, Confirm
// stays off, Enter and a click record nothing; the amount typed by hand then confirms.
TEST_F(PaymentDialogTest, AScanNeverConfirmsASale) {
    signInAs(QStringLiteral("owner"));
    const db::Party ali = addCustomer(QStringLiteral("Ali"), 0);
    const struct Case {
        const char* name;
        bool credit;
        const char* method;  // the single method; none for a split row
        const char* typed;   // what the cashier then types by hand
    } cases[] = {
        {"in cash", false, "cash", "1000"},
        {"by card", false, "card", "600"},
        {"on credit", true, "cash", "0"},
        {"in a split row", false, nullptr, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDialog in = sale(60000);
        in.credit = c.credit;
        in.customerId = ali.id;
        const int64_t before = receipts();
        auto d = open(in);
        MoneyField* field = d->receivedField();
        if (c.method) {
            d->methodBox()->setCurrentIndex(d->methodBox()->findData(QString::fromLatin1(c.method)));
            ASSERT_EQ(d->methodBox()->currentData().toString(), QString::fromLatin1(c.method));
        } else {
            QTest::mouseClick(d->severalButton(), Qt::LeftButton);
            ASSERT_EQ(d->splitRows().size(), 2u);
            field = d->splitRows()[1].amount;
        }
        field->edit()->setFocus();
        for (const char* code : {"20000417", "6130000000024"}) {
            SCOPED_TRACE(code);
            field->edit()->selectAll();
            typeAsScanner(field->edit(), QString::fromLatin1(code));
            QTest::qWait(50);
            EXPECT_EQ(field->errorText(), "This looks like a scanned barcode, not an amount. Type the amount.");
            EXPECT_FALSE(d->confirmButton()->isEnabled());
            QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
            QTest::qWait(kPersonsPauseMs);
            QTest::keyClick(field->edit(), Qt::Key_Return);
            QTest::qWait(50);
            EXPECT_FALSE(d->isBusy());
            EXPECT_FALSE(d->recorded().has_value());
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(receipts(), before);
        }
        field->edit()->selectAll();
        typeAsPerson(field->edit(), QString::fromLatin1(c.typed));
        ASSERT_TRUE(recorded(*d));
        EXPECT_EQ(d->recorded()->total, 60000);
    }
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(total, ' ') FROM documents WHERE kind = 'receipt'")),
              "60000 60000 60000 60000");
}

// The words in Arabic and French under "Amount received"; a picture of the dialog is saved under
// VANTREL_SCREENSHOT_DIR when it is set.
TEST_F(PaymentDialogTest, AScanIsSaidInArabicAndFrench) {
    const std::pair<Lang, const char*> cases[] = {
        {Lang::Ar, "يبدو هذا رمزًا شريطيًا ممسوحًا وليس مبلغًا. اكتب المبلغ."},
        {Lang::Fr, "Ceci ressemble à un code-barres scanné, pas à un montant. Tapez le montant."},
    };
    for (const auto& [lang, words] : cases) {
        useLook(lang);
        auto d = open(sale(60000));
        d->receivedField()->edit()->setFocus();
        d->receivedField()->edit()->selectAll();
        typeAsScanner(d->receivedField()->edit(), QStringLiteral("6130000000024"));
        QTest::qWait(50);
        EXPECT_EQ(d->receivedField()->errorText(), QString::fromUtf8(words));
        EXPECT_FALSE(d->confirmButton()->isEnabled());
        EXPECT_TRUE(d->isVisible());
        // Its lines fit under the field: the dialog grew, nothing is drawn over the field.
        auto* error = d->receivedField()->findChild<QLabel*>(QStringLiteral("fieldError"));
        EXPECT_TRUE(waitUntil([&] {
            return error->height() >= error->heightForWidth(error->width()) &&
                   error->y() >= d->receivedField()->edit()->geometry().bottom();
        }));
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty())
            d->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/payment_scanned_%1.png").arg(langCode(lang)));
    }
    EXPECT_EQ(receipts(), 0);
}

}  // namespace

// Fault: on credit, a received amount or a split row past the bound (or not a number) was read as
// 0 and the sale recorded as if nothing was paid. Confirm, and Enter in the field, now say why under
// the field and record nothing; the dialog stays on its entry. "1-2" is no number, "9…9" is past
// what the store keeps, "-5" is below 0 (no amount field here takes a sign); a letter never enters.
// In cash, an amount received that is no amount is below what is due: Confirm stays off and Enter
// records nothing, as for any short amount, and what the key itself says (no number, past the
// bound, a minus) stays under the field.
TEST_F(PaymentDialogTest, AnAmountTheStoreCannotKeepIsSaidAtConfirm) {
    signInAs(QStringLiteral("owner"));
    const db::Party ali = addCustomer(QStringLiteral("Ali"), 0);
    const struct Case {
        const char* name;
        bool credit;
        const char* method;  // the single method; none for the split rows
        bool cashShort;      // what is typed reads below what is due
    } cases[] = {
        {"received on credit", true, "cash", false},
        {"received by ccp", false, "ccp", false},
        {"received in cash", false, "cash", true},
        {"split row on credit", true, nullptr, false},
    };
    const struct Typed {
        const char* text;
        const char* said;     // at Confirm, or at the key when Confirm is off
        const char* atTheKey;
    } texts[] = {
        {"1-2", "Enter a valid number", "Enter a valid number"},
        {"99999999999999999999", "Value too large for", "Value too large for"},
        {"-5", "The amount cannot be negative.", "The amount cannot be negative."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDialog in = sale(500000);
        in.credit = c.credit;
        in.customerId = ali.id;
        auto d = open(in);
        ASSERT_EQ(d->creditSwitch()->isChecked(), c.credit);
        MoneyField* field = d->receivedField();
        if (c.method) {
            d->methodBox()->setCurrentIndex(d->methodBox()->findData(QString::fromLatin1(c.method)));
        } else {
            QTest::mouseClick(d->severalButton(), Qt::LeftButton);
            ASSERT_EQ(d->splitRows().size(), 2u);
            field = d->splitRows()[1].amount;
        }
        type(field, QStringLiteral("12a4"));
        EXPECT_EQ(field->text(), "124");
        for (const Typed& t : texts) {
            SCOPED_TRACE(t.text);
            type(field, QString::fromLatin1(t.text));
            // Off while the amount is refused, in every method, on credit or not.
            EXPECT_FALSE(d->confirmButton()->isEnabled());
            for (const bool enter : {false, true}) {
                SCOPED_TRACE(enter ? "Enter in the field" : "Confirm");
                // A person's Enter, after a pause (at once, it would end a scanner's burst).
                if (enter) QTest::qWait(kPersonsPauseMs), QTest::keyClick(field->edit(), Qt::Key_Return);
                else QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
                QTest::qWait(50);
                const QString said = QString::fromUtf8(c.cashShort ? t.atTheKey : t.said);
                EXPECT_TRUE(said.isEmpty() ? field->errorText().isEmpty() : field->errorText().startsWith(said))
                    << field->errorText().toStdString();
                EXPECT_FALSE(d->isBusy());
                EXPECT_FALSE(d->recorded().has_value());
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(receipts(), 0);
            }
        }
    }
}
