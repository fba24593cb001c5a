// Documents made from another, through the document view's buttons: an invoice converted from a
// quote, a purchase received from an order, each within what one payment settles or refused where
// the user pressed, the source and what was typed kept; and a credit note whose refund was a store
// credit tells the credit's code and prints its slip again.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "support/amount_said.h"
#include "core/money/money_text.h"
#include "core/services/purchase_orders.h"
#include "core/services/shop_service.h"
#include "core/services/voucher_service.h"
#include "modules/documents/receive_order_dialog.h"
#include "support/sqlite_tool.h"
#include "view_fixture.h"

namespace vantrel::test {
namespace {

namespace k = db::documentKinds;

class MadeFromAnother : public DocumentViewTest {
protected:
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }
    // Every row a conversion or a reception writes, as text: what "nothing stored" compares.
    QString written() {
        return sqlite(QStringLiteral("SELECT (SELECT COUNT(*) FROM documents) || '/' || (SELECT COUNT(*) FROM "
                                     "document_lines) || '/' || (SELECT COUNT(*) FROM stock_movements) || '/' || "
                                     "(SELECT COUNT(*) FROM payments) || '/' || (SELECT group_concat(status) FROM "
                                     "documents)"));
    }
};

// Fault: with a stamp duty of 1 % on cash payments, Tom Reed's quote of 10 × 99 999 999,90 DA
// (999 999 999 DA) was converted with "Document saved" into an invoice of 1 009 999 998,99 DA, which
// no payment settles and the editor refuses beside its total. Convert now says why over the view,
// which stays on the quote; nothing is stored; the quote can still be lowered or converted later.
TEST_F(MadeFromAnother, AnInvoicePastWhatAPaymentSettlesIsRefusedWhereConvertWasPressed) {
    signInAs(QStringLiteral("owner"));
    await(db->setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100")));
    const db::Party tom = addParty(db::partyKinds::customer, QStringLiteral("Tom Reed"));
    const db::Product crane = addProduct(QStringLiteral("Crane"), 99'999'999'90, 0);
    const db::Document quote = save(k::quote, {line(crane, 10'000, 99'999'999'90)}, tom.id);
    ASSERT_EQ(quote.total, 999'999'999'00);
    const QString before = written();

    QPointer<DocumentView> view(open(quote, tom.name));
    QTest::mouseClick(view->actionButton(DocAction::convert), Qt::LeftButton);
    const QString words = QStringLiteral("Invoice: the total would be %1, and a document comes to at most %2, what one "
                                         "payment settles. Nothing was saved.")
                              .arg(amountSaid("1 009 999 998,99"), amountSaid("1 000 000 000"));
    ASSERT_TRUE(waitUntil([&] { return toastText() == words; })) << toastText().toStdString();
    EXPECT_TRUE(Toast::current()->isError());
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Toast::current()->window(), view.data());
    EXPECT_FALSE(view->isBusy());
    EXPECT_TRUE(view->actionButton(DocAction::convert)->isEnabled());
    EXPECT_EQ(written(), before);
    EXPECT_EQ(reread(quote.id).status, db::documentStatuses::final);
}

// Fault: receiving 11 of the 10 "Crane" ordered at 100 000 000 DA was refused with words, then the
// reception closed and the quantities typed were lost. It now stays open on what was typed, says
// why over itself, and takes the quantity put right.
TEST_F(MadeFromAnother, ARefusedReceptionStaysOpenOnWhatWasTyped) {
    signInAs(QStringLiteral("owner"));
    const db::Party atlas = addParty(db::partyKinds::supplier, QStringLiteral("Atlas Wholesale"));
    const db::Product crane = addProduct(QStringLiteral("Crane"), 100'000'000'00, 0);
    const db::Document order = save(k::order, {line(crane, 10'000, 100'000'000'00)}, atlas.id);
    QPointer<DocumentView> view(open(order, atlas.name));
    QTest::mouseClick(view->actionButton(DocAction::receive), Qt::LeftButton);
    ReceiveOrderDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    QLineEdit* field = dialog->openField(0);
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("11"));
    const QString before = written();
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    const QString words = QStringLiteral("\u201c%1\u201d would come to %2: a line comes to at most %3, what one payment "
                                         "settles. Nothing was saved.")
                              .arg(isolate(QStringLiteral("Crane")), amountSaid("1 100 000 000"), amountSaid("1 000 000 000"));
    ASSERT_TRUE(waitUntil([&] { return toastText() == words; })) << toastText().toStdString();
    QTest::qWait(50);
    ASSERT_EQ(view->findChild<ReceiveOrderDialog*>(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Toast::current()->window(), dialog);
    EXPECT_EQ(dialog->fieldText(0), "11");
    EXPECT_TRUE(dialog->receiveButton()->isEnabled());
    EXPECT_EQ(written(), before);

    field = dialog->openField(0);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("10"));
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    EXPECT_EQ(toastText(), "Document saved");
    EXPECT_EQ(reread(order.id).status, db::documentStatuses::converted);
    EXPECT_EQ(sqlite(QStringLiteral("SELECT total FROM documents WHERE kind = 'purchase'")), "100000000000");
}

// Fault: a store credit's code was told only on its slip; once the slip's print was cancelled (or
// the session ended with its dialog), the credit note's view did not show it. The view tells each
// store credit given with the credit note, its code, amount and what is left, and prints its slip.
TEST_F(MadeFromAnother, ACreditNoteTellsItsStoreCreditAndPrintsItsSlipAgain) {
    signInAs(QStringLiteral("owner"));
    const db::Product soap = addProduct(QStringLiteral("Soap"), 11000);
    Sale sale;
    sale.cart = {CartLine{soap, 1000, 11000, 0}};
    const db::Document receipt = await(scope->shopService().checkout(sale));
    const auto sold = await(scope->documentService().linesOf(receipt.id));
    const CreditNote note = await(scope->documentService().creditNoteForReturn(
        receipt.id, {{sold[0].id, 1000}}, QStringLiteral("voucher"), std::nullopt, true));
    ASSERT_TRUE(note.voucher.has_value());
    const QString code = note.voucher->code;
    await(scope->voucherService().spend(code, 8000));

    DocumentView* view = open(note.document);
    ASSERT_TRUE(waitUntil([&] { return view->storeCreditRows().size() == 1; }));
    const auto [told, print] = view->storeCreditRows()[0];
    EXPECT_TRUE(told->isVisible());
    EXPECT_EQ(told->text(), "Store credit " + isolate(code) + ": " + formatMoney(11000) + ", " + formatMoney(3000) + " left");
    EXPECT_EQ(print->text(), "Print the slip");
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printing->printed().size() == 1; }));
    EXPECT_EQ(printing->printed()[0].jobName, code);

    // A sale's view tells none.
    DocumentView* saleView = open(receipt);
    QTest::qWait(50);
    EXPECT_TRUE(saleView->storeCreditRows().empty());
}

}  // namespace
}  // namespace vantrel::test
