// Returns and exchanges against a stored receipt: the lookup, the quantities left to return, the
// three refunds, and a failure that leaves nothing half written.
#include "app/sales/payment_dialog.h"
#include "app/printing/print_voucher.h"
#include "modules/pos/returns/return_dialog.h"
#include "pos_fixture.h"

#include "app/widgets/growing_rows.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "core/money/money_text.h"
#include "core/services/shop_service.h"
#include "app/theme/ui_language.h"
#include "l10n/pos_texts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class ReturnDialogTest : public PosTest {
protected:
    void SetUp() override {
        PosTest::SetUp();
        shirt = addProduct(QStringLiteral("Shirt"), 50000);
        sale = await(db->transaction([this](db::Session& s) {
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(db::documentKinds::receipt,
                                                                      QStringLiteral("TK-2025-0042"));
            d.total = 90000 + 2500;
            const db::Document doc = s.documents().insertReturning(d);
            db::DocumentLinesCompanion rest;
            rest.productId = shirt.id;
            rest.discount = 10000;  // 100 DA on the two pieces
            s.documentLines().insert(
                db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Shirt"), 2000, 50000, 90000, rest));
            db::DocumentLinesCompanion free;
            free.position = 1;
            s.documentLines().insert(
                db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Bag"), 1000, 2500, 2500, free));
            return doc;
        }));
    }

    void returnEarlier(int64_t qty) {
        const auto lines = await(scope->documentService().linesOf(sale.id));
        await(scope->documentService().creditNoteForReturn(sale.id, {{lines[0].id, qty}}, QStringLiteral("cash"),
                                                           std::nullopt));
    }

    db::Product shirt;
    db::Document sale;
};

TEST_F(ReturnDialogTest, LookupShowsWhatIsLeftToReturnAndTheNetRefund) {
    returnEarlier(1000);
    auto d = openReturn(QStringLiteral("  tk-2025-0042 "));
    ASSERT_TRUE(d->sale().has_value());
    ASSERT_EQ(d->lineRows().size(), 2u);
    EXPECT_EQ(d->saleLabel()->text(), "TK-2025-0042 · " + moneyInText(92500));
    const auto& shirtRow = d->lineRows()[0];
    EXPECT_EQ(shirtRow.qty->text(), "0");
    EXPECT_EQ(shirtRow.left->text(), "/ 1");
    EXPECT_FALSE(shirtRow.minus->isEnabled());
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    QTest::mouseClick(shirtRow.plus, Qt::LeftButton);
    EXPECT_EQ(shirtRow.qty->text(), "1");
    EXPECT_FALSE(shirtRow.plus->isEnabled());
    EXPECT_EQ(d->totalText()->amount(), 45000);  // 500 DA less its share of the line discount
    EXPECT_TRUE(d->confirmButton()->isEnabled());
}

TEST_F(ReturnDialogTest, TheTotalIsWhatTheCustomerPaidForThePiecesAfterTheSaleDiscount) {
    // 330,63 DA of goods less 10,63 off the sale: 320 DA paid.
    const std::vector<db::Product> goods = {addProduct(QStringLiteral("Huile Elio 1 L"), 18000),
                                            addProduct(QStringLiteral("Savon Dalia"), 8500),
                                            addProduct(QStringLiteral("Café Bonal 250 g"), 6563)};
    await(db->transaction([&goods](db::Session& s) {
        db::DocumentsCompanion d =
            db::DocumentsCompanion::insert(db::documentKinds::receipt, QStringLiteral("TK-2026-0001"));
        d.discount = 1063;
        d.total = 32000;
        const db::Document doc = s.documents().insertReturning(d);
        for (std::size_t i = 0; i < goods.size(); ++i) {
            db::DocumentLinesCompanion rest;
            rest.productId = goods[i].id;
            rest.position = static_cast<int64_t>(i);
            s.documentLines().insert(db::DocumentLinesCompanion::insert(doc.id, goods[i].name, 1000, goods[i].price,
                                                                        goods[i].price, rest));
        }
        return doc;
    }));

    auto d = openReturn(QStringLiteral("TK-2026-0001"));
    ASSERT_EQ(d->lineRows().size(), 3u);
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);  // one "Savon Dalia", 85 DA on the ticket
    EXPECT_EQ(d->totalText()->amount(), 8227);
    EXPECT_EQ(d->totalText()->text(), formatMoney(8227));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT method || '|' || direction || '|' || amount FROM payments")),
              "cash|out|8227");

    // The rest in a second return: what is left of the 320 DA, as a store credit.
    EXPECT_EQ(toastText(), "Return recorded: " + formatMoney(8227) + " paid back");
    if (Toast* t = Toast::current()) t->dismiss();
    auto rest = openReturn(QStringLiteral("TK-2026-0001"));
    ASSERT_EQ(rest->lineRows().size(), 3u);
    EXPECT_EQ(rest->lineRows()[1].left->text(), "/ 0");
    EXPECT_FALSE(rest->lineRows()[1].plus->isEnabled());
    QTest::mouseClick(rest->lineRows()[0].plus, Qt::LeftButton);
    QTest::mouseClick(rest->lineRows()[2].plus, Qt::LeftButton);
    EXPECT_EQ(rest->totalText()->amount(), 23773);
    rest->refundButton(Refund::credit)->setChecked(true);
    QTest::mouseClick(rest->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT amount FROM vouchers")), "23773");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT SUM(total) FROM documents WHERE kind = 'credit_note' AND note = "
                                    "'TK-2026-0001'")),
              "32000");
}

TEST_F(ReturnDialogTest, OnlyLiveReceiptsAndInvoicesCanBeReturned) {
    auto d = openReturn(QStringLiteral("TK-2025-0042"));
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    await(db->run([](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled'"));
    }));
    // A cancelled sale is said to be cancelled, not unknown.
    QTest::mouseClick(d->findButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "This sale was cancelled: nothing can be returned from it."; }));
    EXPECT_FALSE(d->sale().has_value());
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    Toast::current()->dismiss();
    useLook(Lang::Fr);
    auto french = openReturn(QStringLiteral("TK-2025-0042"));
    EXPECT_EQ(toastText(), "Cette vente a été annulée : rien ne peut en être retourné.");
    if (Toast* t = Toast::current()) t->dismiss();
    useLook(Lang::En);

    auto unknown = openReturn(QStringLiteral("TK-9999"));
    EXPECT_EQ(toastText(), "No sale with this number.");
}

TEST_F(ReturnDialogTest, AnExchangeLeavesItsVoucherForTheNextPayment) {
    signInAs(QStringLiteral("cashier"));
    QWidget till;
    till.show();
    QFuture<void> closed = showReturnDialog(&till, scope.get(), QStringLiteral("TK-2025-0042"));
    auto* d = till.findChild<ReturnDialog*>();
    ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));  // looked up without a click
    QCoreApplication::processEvents();
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    d->refundButton(Refund::exchange)->setChecked(true);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(d->isBusy());
    QTest::keyClick(d, Qt::Key_Escape);  // cannot close while saving
    ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    EXPECT_EQ(toastText(), "Return recorded: " + formatMoney(45000) + " paid back");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT note || '|' || total FROM documents WHERE kind = 'credit_note'")),
              "TK-2025-0042|45000");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT method || '|' || direction || '|' || amount FROM payments")),
              "voucher|out|45000");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT kind || '|' || amount || '|' || balance FROM vouchers")),
              "credit|45000|45000");
    ASSERT_TRUE(PosCart::of(scope.get()).cartVoucher().value().has_value());
    EXPECT_TRUE(printing->asked.empty());

    const db::Product p = addProduct(QStringLiteral("Coat"), 100000);
    PayDialog next;
    next.lines.push_back(CartLine{p, 1000, 100000, 0});
    PaymentDialog pay(scope.get(), next);
    ASSERT_EQ(pay.splitRows().size(), 2u);
    EXPECT_EQ(pay.splitRows()[0].method->currentData().toString(), "voucher");
    EXPECT_EQ(pay.splitRows()[0].amount->text(), "450");
    EXPECT_EQ(pay.splitRows()[1].method->currentData().toString(), "cash");
}

TEST_F(ReturnDialogTest, AStoreCreditPrintsItsSlip) {
    auto d = openReturn(QStringLiteral("TK-2025-0042"));
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    d->refundButton(Refund::credit)->setChecked(true);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    const QString code = sqlite(QStringLiteral("SELECT code FROM vouchers"));
    EXPECT_EQ(printing->asked[0].jobName, code);
    EXPECT_FALSE(PosCart::of(scope.get()).cartVoucher().value().has_value());

    db::Voucher v;
    v.code = code;
    v.amount = 2500;
    v.kind = db::voucherKinds::credit;
    const SlipContent slip = voucherSlip(v);
    EXPECT_EQ(slip.title, "Store credit");
    EXPECT_EQ(slip.rows[1].second, formatMoney(2500));
    v.kind = db::voucherKinds::gift;
    EXPECT_EQ(voucherSlip(v).title, "Gift voucher");
}

// Fault: a return refunded as store credit stored its voucher, then opened the slip's print dialog;
// Cancel there left the code nowhere: the notice said only "Return recorded: 25 DA paid back", and
// the customer's credit could not be found to spend. The notice now tells the code with its amount
// whatever became of the slip, and prints the slip again from its button.
TEST_F(ReturnDialogTest, AStoreCreditIsToldWithItsCodeWhateverBecameOfItsSlip) {
    signInAs(QStringLiteral("cashier"));
    printing->dialogCancels = true;
    QWidget till;
    till.resize(1024, 768);
    till.show();
    QFuture<void> closed = showReturnDialog(&till, scope.get(), QStringLiteral("TK-2025-0042"));
    auto* d = till.findChild<ReturnDialog*>();
    ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));
    QCoreApplication::processEvents();
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);
    d->refundButton(Refund::credit)->setChecked(true);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    ASSERT_EQ(printing->asked.size(), 1u);
    EXPECT_TRUE(printing->printed().empty());  // the print dialog was cancelled

    const QString code = sqlite(QStringLiteral("SELECT code FROM vouchers"));
    ASSERT_FALSE(code.isEmpty());
    const QString told = "Return recorded: " + formatMoney(2500) + " paid back. Store credit " + isolate(code) + ": " +
                         formatMoney(2500);
    ASSERT_TRUE(waitUntil([&] { return toastText() == told; })) << toastText().toStdString();
    Toast* notice = Toast::current();
    EXPECT_EQ(notice->window(), &till);
    EXPECT_EQ(notice->timeoutMs(), 0);  // it stays until closed
    ASSERT_NE(notice->actionButton(), nullptr);
    EXPECT_EQ(notice->actionButton()->text(), "Print the slip");

    // Printed again from the notice, which then still tells the code.
    printing->dialogCancels = false;
    QTest::mouseClick(notice->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printing->printed().size() == 1; }));
    EXPECT_EQ(printing->printed()[0].jobName, code);
    EXPECT_TRUE(waitUntil([&] { return toastText() == told; }));

    useLook(Lang::Fr);
    EXPECT_EQ(texts::storeCreditLine(currentL(), code, formatMoney(2500)), "Avoir " + isolate(code) + " : " + formatMoney(2500));
    useLook(Lang::En);
}

TEST_F(ReturnDialogTest, ACashRefundWritesNoVoucher) {
    auto d = openReturn(QStringLiteral("TK-2025-0042"));
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT method || '|' || amount FROM payments")), "cash|90000");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM vouchers")), "0");
}

TEST_F(ReturnDialogTest, AFailedVoucherLeavesNoCreditNote) {
    await(db->run([](db::Session& s) {
        s.execute(QStringLiteral(
            "CREATE TEMP TRIGGER refuse_vouchers BEFORE INSERT ON vouchers BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }));
    auto d = openReturn(QStringLiteral("TK-2025-0042"));
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    d->refundButton(Refund::credit)->setChecked(true);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Something went wrong. Nothing was saved."; }));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isBusy());
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents WHERE kind = 'credit_note'")), "0");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM payments")), "0");
}

// An invoice's free-text line comes back once: the second lookup shows nothing left of it.
TEST_F(ReturnDialogTest, AFreeTextLineComesBackOnce) {
    const db::Party client = addCustomer(QStringLiteral("Karim"));
    DocLine installation;
    installation.label = QStringLiteral("Installation");
    installation.qty = 1000;
    installation.unitPrice = 200000;
    DocLine drill = DocLine::fromProduct(addProduct(QStringLiteral("Drill"), 100000), 1, false);
    const db::Document invoice = await(scope->documentService().save(
        db::documentKinds::invoice, {installation, drill}, QStringLiteral("card"), std::nullopt, 300000, client.id,
        std::nullopt));

    auto first = openReturn(invoice.number);
    ASSERT_EQ(first->lineRows().size(), 2u);
    QTest::mouseClick(first->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(first->totalText()->amount(), 200000);
    QTest::mouseClick(first->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !first->isVisible(); }));
    EXPECT_EQ(toastText(), "Return recorded: " + formatMoney(200000) + " paid back");
    if (Toast* t = Toast::current()) t->dismiss();

    auto again = openReturn(invoice.number);
    ASSERT_EQ(again->lineRows().size(), 2u);
    EXPECT_EQ(again->lineRows()[0].left->text(), "/ 0");
    EXPECT_FALSE(again->lineRows()[0].plus->isEnabled());
    EXPECT_FALSE(again->lineRows()[0].qty->isEnabled());
    EXPECT_EQ(again->lineRows()[1].left->text(), "/ 1");
    EXPECT_FALSE(again->confirmButton()->isEnabled());
    EXPECT_EQ(sqlite(QStringLiteral("SELECT SUM(amount) FROM payments WHERE direction = 'out'")), "200000");
}

// Goods counted come back in whole units: "1,5" of a box is said under the lines and Confirm stays
// off. Fault: goods sold by weight were held to whole units too, so the last 0,750 kg of 1,750 kg,
// a 0,500 kg line or a weight typed could never come back. They come back to the last gram: a
// weight typed up to what is left, "+" one kilo or the rest.
TEST_F(ReturnDialogTest, WeighedGoodsComeBackToTheLastGramAndPiecesInWholeUnits) {
    const db::Product oranges = addProduct(QStringLiteral("Oranges"), 40000, 100000, db::units::kg);
    const db::Product lemons = addProduct(QStringLiteral("Lemons"), 30000, 100000, db::units::kg);
    const db::Product tea = addProduct(QStringLiteral("Tea box"), 30000, 100000, db::units::box);
    Sale sale;
    sale.cart = {CartLine{oranges, 1750, 40000, 0}, CartLine{lemons, 500, 30000, 0}, CartLine{tea, 3000, 30000, 0}};
    const db::Document receipt = await(scope->shopService().checkout(sale));
    ASSERT_EQ(receipt.total, 70000 + 15000 + 90000);
    const QString before = sqlite(QStringLiteral("SELECT COUNT(*) FROM documents"));

    auto d = openReturn(receipt.number);
    ASSERT_EQ(d->lineRows().size(), 3u);
    const auto& orangeRow = d->lineRows()[0];
    const auto& lemonRow = d->lineRows()[1];
    const auto& teaRow = d->lineRows()[2];
    EXPECT_EQ(orangeRow.left->text(), "/ 1,75");
    // Half a kilo of lemons comes back whole, in one step of "+".
    EXPECT_EQ(lemonRow.left->text(), "/ 0,5");
    EXPECT_TRUE(lemonRow.qty->isEnabled());
    ASSERT_TRUE(lemonRow.plus->isEnabled());
    QTest::mouseClick(lemonRow.plus, Qt::LeftButton);
    EXPECT_EQ(lemonRow.qty->text(), "0,5");
    EXPECT_FALSE(lemonRow.plus->isEnabled());
    EXPECT_EQ(d->totalText()->amount(), 15000);
    QTest::mouseClick(lemonRow.minus, Qt::LeftButton);
    EXPECT_EQ(lemonRow.qty->text(), "0");
    // "+" on the oranges: one kilo, then the last 0,750 kg.
    QTest::mouseClick(orangeRow.plus, Qt::LeftButton);
    EXPECT_EQ(orangeRow.qty->text(), "1");
    ASSERT_TRUE(orangeRow.plus->isEnabled());
    QTest::mouseClick(orangeRow.plus, Qt::LeftButton);
    EXPECT_EQ(orangeRow.qty->text(), "1,75");
    EXPECT_FALSE(orangeRow.plus->isEnabled());
    EXPECT_EQ(d->totalText()->amount(), 70000);
    QTest::mouseClick(orangeRow.minus, Qt::LeftButton);
    EXPECT_EQ(orangeRow.qty->text(), "0,75");
    QTest::mouseClick(orangeRow.minus, Qt::LeftButton);
    EXPECT_EQ(orangeRow.qty->text(), "0");
    const struct Typed {
        QLineEdit* field;
        const char* text;
        const char* words;
    } refused[] = {
        {teaRow.qty, "1,5", "“Tea box”: only whole units come back (1, 2, 3…)."},
        {orangeRow.qty, "1,751", "At most 1,75 of “Oranges” is left to return."},
        {lemonRow.qty, "0,6", "At most 0,5 of “Lemons” is left to return."},
    };
    for (const Typed& t : refused) {
        SCOPED_TRACE(t.text);
        t.field->setFocus();
        t.field->selectAll();
        QTest::keyClicks(t.field, QString::fromLatin1(t.text));
        EXPECT_EQ(withoutBidiMarks(d->qtyErrorLabel()->text()), QString::fromUtf8(t.words));
        EXPECT_TRUE(d->qtyErrorLabel()->isVisible());
        EXPECT_EQ(d->totalText()->amount(), 0);
        EXPECT_FALSE(d->confirmButton()->isEnabled());
        QTest::keyClick(t.field, Qt::Key_Return);
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        drain(*db);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(t.field->text(), QString::fromLatin1(t.text));
        EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM documents")), before);
        t.field->selectAll();
        QTest::keyClicks(t.field, QStringLiteral("0"));
    }
    // A weight typed, then one kilo more with "+": 1,5 kg.
    orangeRow.qty->setFocus();
    orangeRow.qty->selectAll();
    QTest::keyClicks(orangeRow.qty, QStringLiteral("0,5"));
    EXPECT_FALSE(d->qtyErrorLabel()->isVisible());
    QTest::mouseClick(orangeRow.plus, Qt::LeftButton);
    EXPECT_EQ(orangeRow.qty->text(), "1,5");
    QTest::mouseClick(lemonRow.plus, Qt::LeftButton);
    teaRow.qty->selectAll();
    QTest::keyClicks(teaRow.qty, QStringLiteral("2"));
    EXPECT_FALSE(d->qtyErrorLabel()->isVisible());
    EXPECT_EQ(d->totalText()->amount(), 60000 + 15000 + 60000);
    ASSERT_TRUE(d->confirmButton()->isEnabled());
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    if (Toast* t = Toast::current()) t->dismiss();

    // The last 0,250 kg of the oranges is one step of "+"; the lemons are all back.
    auto rest = openReturn(receipt.number);
    ASSERT_EQ(rest->lineRows().size(), 3u);
    EXPECT_EQ(rest->lineRows()[0].left->text(), "/ 0,25");
    EXPECT_EQ(rest->lineRows()[1].left->text(), "/ 0");
    EXPECT_FALSE(rest->lineRows()[1].plus->isEnabled());
    EXPECT_EQ(rest->lineRows()[2].left->text(), "/ 1");
    ASSERT_TRUE(rest->lineRows()[0].plus->isEnabled());
    QTest::mouseClick(rest->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(rest->lineRows()[0].qty->text(), "0,25");
    EXPECT_FALSE(rest->lineRows()[0].plus->isEnabled());
    EXPECT_EQ(rest->totalText()->amount(), 10000);
    QTest::mouseClick(rest->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !rest->isVisible(); }));
    EXPECT_EQ(sqlite(QStringLiteral("SELECT group_concat(qty, '+') FROM (SELECT l.qty FROM document_lines l JOIN "
                                    "documents d ON d.id = l.document_id WHERE d.kind = 'credit_note' "
                                    "ORDER BY d.number, l.position)")),
              "1500+500+2000+250");
    EXPECT_EQ(await(scope->shopService().stockOf(oranges.id)), 100000);
    EXPECT_EQ(await(scope->shopService().stockOf(lemons.id)), 100000);
    EXPECT_EQ(await(scope->shopService().stockOf(tea.id)), 100000 - 1000);
}

// Goods paid nothing for (a line given away) still come back to stock, for 0 DA.
TEST_F(ReturnDialogTest, GoodsWorthNothingComeBack) {
    const db::Product mug = addProduct(QStringLiteral("Gift mug"), 50000);
    Sale sale;
    sale.cart = {CartLine{mug, 1000, 50000, 50000}, CartLine{shirt, 1000, 50000, 0}};
    const db::Document receipt = await(scope->shopService().checkout(sale));
    auto d = openReturn(receipt.number);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(d->totalText()->amount(), 0);
    ASSERT_TRUE(d->confirmButton()->isEnabled());
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(toastText(), "Return recorded: " + formatMoney(0) + " paid back");
    EXPECT_EQ(await(scope->shopService().stockOf(mug.id)), 100000);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM payments WHERE direction = 'out'")), "0");
}

// A credit sale with nothing paid: what comes back comes off the debt; no refund is offered and
// no cash leaves the drawer.
TEST_F(ReturnDialogTest, AReturnOfAnUnpaidSaleComesOffWhatTheCustomerOwes) {
    const db::Party client = addCustomer(QStringLiteral("Amina"));
    const db::Product piece = addProduct(QStringLiteral("Piece"), 50000);
    Sale sale;
    sale.cart = {CartLine{piece, 3000, 50000, 0}};
    sale.credit = true;
    sale.customerId = client.id;
    sale.paidAmount = 0;
    const db::Document receipt = await(scope->shopService().checkout(sale));
    ASSERT_EQ(receipt.total, 150000);

    auto d = openReturn(receipt.number);
    QTest::mouseClick(d->lineRows()[0].plus, Qt::LeftButton);
    EXPECT_EQ(d->totalText()->amount(), 50000);
    EXPECT_TRUE(d->offDebtText()->isVisible());
    EXPECT_EQ(d->offDebtText()->amount(), 50000);
    EXPECT_EQ(d->payBackText()->amount(), 0);
    EXPECT_FALSE(d->refundButton(Refund::cash)->isVisible());  // nothing was paid to give back
    EXPECT_FALSE(d->refundButton(Refund::credit)->isVisible());
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(toastText(), "Return recorded: " + formatMoney(0) + " paid back, " + formatMoney(50000) +
                               " off what the customer owes");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM payments")), "0");
    EXPECT_EQ(sqlite(QStringLiteral("SELECT COUNT(*) FROM vouchers")), "0");
    EXPECT_EQ(await(db->run([&](db::Session& s) { return scope->shopService().balanceOfIn(s, client.id); })),
              100000);
}

// Fault: the dialog opened as narrow as its content let it, and the theme's least button width let
// that squeeze "بحث" to "حث" (29 px of words in 22) and "Chercher" to "Cherche"; it grew only by a
// resize of its own once a sale was found. Over a till of 1024 × 768 and of 1280 × 720, in each
// language, every button reads whole as it opens and once the sale is shown (measured as the
// layout audit measures a button's words against its room).
TEST_F(ReturnDialogTest, EveryButtonReadsWholeInEachLanguage) {
    const auto cut = [](QWidget* dialog) {
        QStringList out;  // each button whose words are wider than its room
        for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (!b->isVisible() || b->text().isEmpty()) continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            const int needs = QFontMetrics(b->font()).horizontalAdvance(b->text());
            if (needs > room.width() + 1) out << QStringLiteral("%1: %2 px in %3").arg(b->text()).arg(needs).arg(room.width());
        }
        return out.join(QStringLiteral("; ")).toStdString();
    };
    // A sale of forty lines, whose rows scroll beside their scroll bar.
    await(db->transaction([this](db::Session& s) {
        const db::Document doc =
            s.documents().insertReturning(db::DocumentsCompanion::insert(db::documentKinds::receipt, QStringLiteral("TK-2025-0043")));
        for (int i = 0; i < 40; ++i) {
            db::DocumentLinesCompanion rest;
            rest.productId = shirt.id;
            rest.position = i;
            s.documentLines().insert(db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Shirt"), 1000, 50000, 50000, rest));
        }
    }));
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 720)}) {
        for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::En}) {
            for (const char* number : {"TK-2025-0042", "TK-2025-0043"}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(screen.width()).arg(screen.height()).arg(int(lang)).arg(number).toStdString());
                useLook(lang);
                QWidget till;
                till.resize(screen);
                till.show();
                QFuture<void> closed = showReturnDialog(&till, scope.get());
                auto* d = till.findChild<ReturnDialog*>();
                ASSERT_NE(d, nullptr);
                QCoreApplication::processEvents();
                EXPECT_EQ(cut(d), "");
                QTest::keyClicks(d->numberEdit(), QString::fromLatin1(number));
                QTest::keyClick(d->numberEdit(), Qt::Key_Return);
                ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));
                QCoreApplication::processEvents();
                EXPECT_EQ(cut(d), "");
                d->reject();
                ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
            }
        }
    }
    useLook(Lang::En);
}

TEST_F(ReturnDialogTest, TheFoundSaleShowsWholeWithoutScrolling) {
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        QWidget till;
        till.resize(1280, 720);
        till.show();
        QFuture<void> closed = showReturnDialog(&till, scope.get());
        auto* d = till.findChild<ReturnDialog*>();
        ASSERT_NE(d, nullptr);
        QLineEdit* number = d->numberEdit();
        EXPECT_GE(number->width(), number->fontMetrics().horizontalAdvance(number->placeholderText())) << int(lang);
        const QSize before = d->size();
        number->setText(QStringLiteral("TK-2025-0042"));
        QTest::mouseClick(d->findButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return d->sale().has_value(); }));
        QCoreApplication::processEvents();
        EXPECT_GT(d->height(), before.height()) << int(lang);
        // Every line, the total and the refund choices in view, no scroll bar inside the dialog.
        QWidget* viewport = d->scrollArea()->viewport();
        EXPECT_FALSE(d->scrollArea()->verticalScrollBar()->isVisible()) << int(lang);
        const auto inView = [&](QWidget* w) {
            return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        for (const auto& row : d->lineRows()) {
            EXPECT_TRUE(inView(row.plus)) << int(lang);
            EXPECT_TRUE(inView(row.qty)) << int(lang);
        }
        EXPECT_TRUE(inView(d->totalText())) << int(lang);
        EXPECT_TRUE(inView(d->refundButton(Refund::exchange))) << int(lang);
        EXPECT_TRUE(till.geometry().contains(d->geometry())) << int(lang);
        d->reject();
        ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    }
    useLook(Lang::En);
}

}  // namespace

namespace {

// Fault: a typed quantity above what is left of its line greyed Confirm out and left the total at
// the quantity chosen before, without a word. It now says how much is left, counts that line as
// nothing in the total until corrected (the field keeps what was typed, focus gone or not), and a
// value past the bound is said the same way.
// Fault: a quantity typed below 0 greyed Confirm out without a word, and the total kept the pieces
// chosen before. It is said under the lines and the line counts as nothing until corrected.
TEST_F(ReturnDialogTest, AQuantityBelowZeroIsSaidAndCountsAsNothing) {
    auto d = openReturn(QStringLiteral("TK-2025-0042"));
    ASSERT_EQ(d->lineRows().size(), 2u);
    const auto& shirtRow = d->lineRows()[0];
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);  // the bag, 25 DA
    QTest::mouseClick(shirtRow.plus, Qt::LeftButton);          // one shirt, 450 DA
    ASSERT_EQ(d->totalText()->amount(), 47500);
    shirtRow.qty->selectAll();
    QTest::keyClicks(shirtRow.qty, QStringLiteral("-1"));
    EXPECT_EQ(shirtRow.qty->text(), "-1");
    EXPECT_TRUE(d->qtyErrorLabel()->isVisible());
    EXPECT_EQ(d->qtyErrorLabel()->text(), "The quantity cannot be negative.");
    EXPECT_EQ(d->totalText()->amount(), 2500);
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    shirtRow.qty->selectAll();
    QTest::keyClicks(shirtRow.qty, QStringLiteral("1"));
    EXPECT_FALSE(d->qtyErrorLabel()->isVisible());
    EXPECT_EQ(d->totalText()->amount(), 47500);
    EXPECT_TRUE(d->confirmButton()->isEnabled());
}

TEST_F(ReturnDialogTest, AQuantityAboveWhatIsLeftIsSaidAndTheTotalStaysTrue) {
    auto d = openReturn(QStringLiteral("TK-2025-0042"));
    ASSERT_EQ(d->lineRows().size(), 2u);
    const auto& shirtRow = d->lineRows()[0];
    QTest::mouseClick(d->lineRows()[1].plus, Qt::LeftButton);  // the bag, 25 DA
    QTest::mouseClick(shirtRow.plus, Qt::LeftButton);          // one shirt, 450 DA
    ASSERT_EQ(d->totalText()->amount(), 47500);
    EXPECT_FALSE(d->qtyErrorLabel()->isVisible());
    for (const char* typed : {"5", "99999999999999999"}) {
        SCOPED_TRACE(typed);
        shirtRow.qty->selectAll();
        QTest::keyClicks(shirtRow.qty, QString::fromLatin1(typed));
        EXPECT_TRUE(d->qtyErrorLabel()->isVisible());
        QString said = d->qtyErrorLabel()->text();
        said.remove(QChar(0x2066));
        said.remove(QChar(0x2069));
        EXPECT_EQ(said, "At most 2 of “Shirt” is left to return.");
        EXPECT_EQ(d->totalText()->amount(), 2500);
        EXPECT_FALSE(d->confirmButton()->isEnabled());
        d->numberEdit()->setFocus();  // the field loses the focus: what was typed and its message stay
        QApplication::processEvents();
        EXPECT_EQ(shirtRow.qty->text(), QString::fromLatin1(typed));
        EXPECT_TRUE(d->qtyErrorLabel()->isVisible());
    }
    shirtRow.qty->selectAll();
    QTest::keyClicks(shirtRow.qty, QStringLiteral("2"));
    EXPECT_FALSE(d->qtyErrorLabel()->isVisible());
    EXPECT_EQ(d->totalText()->amount(), 92500);
    EXPECT_TRUE(d->confirmButton()->isEnabled());
}

}  // namespace
