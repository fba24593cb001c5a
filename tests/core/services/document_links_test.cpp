// Documents made from documents: quotes invoiced, purchase orders received, credit notes for
// sales (with store credit), the quantities already received or returned, and finding a
// document by its number.
#include "document_fixture.h"

#include "core/services/purchase_orders.h"
#include "core/services/voucher_service.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Adds a customer and a supplier to the pinned-clock store, so every test starts with both
// parties. Quantities are thousandths of a piece and amounts hundredths of a DA: a line of 2000 at
// 10000 is 2 pieces at 100 DA, or 20000.
class DocumentLinks : public DocumentFixture {
protected:
    // The base SetUp must run first: it builds the database and the shop service that party()
    // writes through.
    void SetUp() override {
        DocumentFixture::SetUp();
        client = party();
        supplier = party(QStringLiteral("supplier"), QStringLiteral("Supplier"));
    }
    // Counts movement rows rather than reading the stock level, so a test can tell which of
    // several documents moved the goods.
    int64_t movementsOf(const db::Document& doc) {
        return count(QStringLiteral("stock_movements"), QStringLiteral("document_id = '") + doc.id + "'");
    }
    QString client, supplier;
};

TEST_F(DocumentLinks, QuoteBecomesAnInvoiceWithItsDiscountAndFreshStamp) {
    // 100 basis points, so 1 %. The rate is set before the quote is saved, which lets the test
    // show that only the invoice bears the stamp.
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    const db::Product p = product(QStringLiteral("P"), 10000, 5000);
    SaveOptions options;
    options.discount = 1000;
    options.shipping = 500;
    const db::Document quote =
        save(QStringLiteral("quote"), {line(p, 2000, 10000, 200), freeLine(QStringLiteral("Setup"), 1000, 3000)},
             client, options);
    // The lines come to 2 × 10000 - 200 + 3000 = 22800; less the discount of 1000 and plus 500 of
    // shipping that is 22300. No stamp is in it, although the rate is already set.
    EXPECT_EQ(quote.total, 22300);
    *clock = clock->addSecs(3600);
    const db::Document invoice = await(docs->convertQuote(quote.id, QStringLiteral("u-1")));

    EXPECT_EQ(invoice.kind, QStringLiteral("invoice"));
    EXPECT_EQ(invoice.number, number(QStringLiteral("FA"), 1));
    // The two documents point at each other through their notes: the invoice holds the quote's
    // number here, and the quote gets the invoice's number further down.
    EXPECT_EQ(invoice.note, quote.number);
    EXPECT_EQ(invoice.partyId, client);
    EXPECT_EQ(invoice.userId, QStringLiteral("u-1"));
    EXPECT_EQ(invoice.discount, 1000);
    EXPECT_FALSE(invoice.dueDate);
    // Lines 22 800 less 1 000, the quote's 500 of delivery fees, stamp 1 % of 22 300 in cash.
    EXPECT_EQ(invoice.stamp, 223);
    EXPECT_EQ(invoice.total, 22523);
    const auto lines = await(docs->linesOf(invoice.id));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].discount, 200);
    EXPECT_EQ(lines[1].label, QStringLiteral("Setup"));
    // A quote moved no stock; its invoice does.
    EXPECT_EQ(stock(p.id), 3000);
    // Converting takes no money: the stamp is worked out as for cash, yet no payment row is
    // written and the invoice starts unpaid.
    EXPECT_EQ(count(QStringLiteral("payments")), 0);

    const db::Document source = document(quote.id);
    EXPECT_EQ(source.status, QStringLiteral("converted"));
    EXPECT_EQ(source.note, invoice.number);
    // The clock moved on an hour after the quote was saved, so this can only match if the
    // conversion itself touched the row.
    EXPECT_EQ(source.updatedAt, *clock);

    // A converted source is spent. Without this refusal a second call would bill the customer
    // twice and take the goods out of stock again, so the invoice count must stay at 1.
    EXPECT_EQ(failure([&] { await(docs->convertQuote(quote.id, std::nullopt)); }),
              QStringLiteral("state: quote already converted"));
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'invoice'")), 1);
}

// Every kind of source hands its delivery fees to its invoice: the customer owes what was agreed.
TEST_F(DocumentLinks, TheInvoiceCarriesTheSourcesDeliveryFees) {
    const db::Product drill = product(QStringLiteral("Drill"), 260000, 100000);
    const db::Product bits = product(QStringLiteral("Bits"), 120000, 100000);
    for (const QString kind : {QStringLiteral("quote"), QStringLiteral("proforma"), QStringLiteral("delivery")}) {
        SCOPED_TRACE(kind.toStdString());
        SaveOptions options;
        options.shipping = 50000;
        const db::Document source =
            save(kind, {line(drill, 5000, 260000), line(bits, 2000, 120000)}, client, options);
        EXPECT_EQ(source.total, 1590000);  // 5 × 2 600 + 2 × 1 200 + 500 DA
        const db::Document invoice = await(docs->convertQuote(source.id, std::nullopt));
        EXPECT_EQ(invoice.total, 1590000);
        EXPECT_EQ(invoice.subtotal, 1590000);
        // The delivery fees sit in the document's subtotal and not in a line of their own: the
        // lines add up to 1300000 + 240000 = 1540000, which is 50000 short of the subtotal.
        EXPECT_EQ(sync([&](db::Session& s) {
                      return s.queryOne(QStringLiteral("SELECT SUM(line_total) AS n FROM document_lines WHERE document_id = ?"),
                                        {invoice.id})
                          ->integer(QStringLiteral("n"));
                  }),
                  1540000);
    }
}

// A delivery note takes its goods out of stock when it is saved, a proforma does not. The 5 pieces
// drop to 3 with the delivery, stay at 3 when it is invoiced, and drop to 2 only when the
// proforma's invoice moves its one piece.
TEST_F(DocumentLinks, DeliveryNoteIsInvoicedWithoutMovingStockAgain) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const db::Document delivery = save(QStringLiteral("delivery"), {line(p, 2000, 1000)}, client);
    const db::Document proforma = save(QStringLiteral("proforma"), {line(p, 1000, 1000)}, client);
    EXPECT_EQ(stock(p.id), 3000);
    const db::Document fromDelivery = await(docs->convertQuote(delivery.id, std::nullopt));
    EXPECT_EQ(movementsOf(fromDelivery), 0);
    EXPECT_EQ(stock(p.id), 3000);
    const db::Document fromProforma = await(docs->convertQuote(proforma.id, std::nullopt));
    EXPECT_EQ(movementsOf(fromProforma), 1);
    EXPECT_EQ(stock(p.id), 2000);
}

TEST_F(DocumentLinks, ConversionRefusalsLeaveTheSourceAsItWas) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    // Saving a quote without a party is allowed; the customer is required only once it is to be
    // invoiced.
    const db::Document anonymous = save(QStringLiteral("quote"), {line(p, 1000, 1000)}, std::nullopt);
    const db::Document invoice = save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, client);
    const db::Document cancelled = save(QStringLiteral("proforma"), {line(p, 1000, 1000)}, client);
    await(docs->cancel(cancelled.id, std::nullopt));
    // A quote whose product vanished fails inside the save it makes.
    const db::Product gone = product(QStringLiteral("Gone"), 1000);
    const db::Document broken = save(QStringLiteral("quote"), {line(gone, 1000, 1000)}, client);
    // Foreign keys are off just for the delete, so that rows still naming the product neither
    // block it nor go with it. The quote's line is left pointing at a product that no longer
    // exists.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        s.execute(QStringLiteral("DELETE FROM products WHERE id = ?"), {gone.id});
        s.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    // A quote an earlier version saved with a discount beyond its lines (480 DA less 1 000 DA):
    // invoicing it would make a sale that owes its customer 520 DA.
    const db::Document owing = save(QStringLiteral("quote"), {line(p, 3000, 16000)}, client);
    // Subtotal and total are rewritten together with the discount so that the row agrees with
    // itself: 3 × 16000 - 100000 = -52000.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET discount = 100000, subtotal = -52000, total = -52000 WHERE id = ?"),
                  {owing.id});
    });
    // Taken after all the setup, so each refused conversion below is held against the same number
    // of documents.
    const int64_t documentsBefore = count(QStringLiteral("documents"));
    struct Case {
        QString id, expected;
    };
    // failure() puts "state: " only before the text of a StateException, so the table fixes the
    // kind of exception as well as its wording.
    const Case cases[] = {
        {owing.id, QStringLiteral("discount larger than the sale")},
        {anonymous.id, QStringLiteral("the quote needs a customer before invoicing")},
        {invoice.id, QStringLiteral("cannot be invoiced")},
        {cancelled.id, QStringLiteral("state: quote already cancelled")},
        {QStringLiteral("nope"), QStringLiteral("state: document not found")},
        {broken.id, QStringLiteral("state: product not found")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failure([&] { await(docs->convertQuote(c.id, std::nullopt)); }), c.expected);
        EXPECT_EQ(count(QStringLiteral("documents")), documentsBefore);
    }
    // Both are final quotes with a customer, so neither status nor party stops them. A failed
    // conversion must leave no half-done mark: still final, and no invoice number in the note.
    for (const QString& id : {broken.id, owing.id}) {
        EXPECT_EQ(document(id).status, QStringLiteral("final"));
        EXPECT_FALSE(document(id).note);
    }
    EXPECT_EQ(count(QStringLiteral("sequences"), QStringLiteral("series = 'FA'")), 1);  // FA-0001 only
}

// An order counts as complete when, for each product on it, the purchases that carry its number in
// their note add up to at least the ordered quantity. Here that means 10000 of A and 4000 of B.
TEST_F(DocumentLinks, OrderReceivedInPartsIsConvertedWhenComplete) {
    const db::Product a = product(QStringLiteral("A"), 9000, 0, 0);
    const db::Product b = product(QStringLiteral("B"), 9000, 0, 0);
    const db::Document order = save(
        QStringLiteral("order"),
        {line(a, 10000, 5000, 300), line(b, 4000, 2000), freeLine(QStringLiteral("Pallet"), 1000, 1500)}, supplier);
    EXPECT_EQ(movementsOf(order), 0);
    const auto lines = await(docs->linesOf(order.id));
    PurchaseOrders orders = docs->purchaseOrders();

    // Nothing counted yet.
    EXPECT_EQ(failure([&] {
                  // Zero and negative counts are not taken as received. With none above zero left,
                  // the call is refused before any purchase is written.
                  await(orders.receiveOrder(order.id, {{lines[0].id, 0}, {lines[1].id, -5}}, std::nullopt));
              }),
              QStringLiteral("nothing received"));
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'purchase'")), 0);

    const db::Document first =
        await(orders.receiveOrder(order.id, {{lines[0].id, 6000}, {lines[2].id, 1000}}, QStringLiteral("u-1")));
    EXPECT_EQ(first.kind, QStringLiteral("purchase"));
    EXPECT_EQ(first.note, order.number);
    EXPECT_EQ(first.partyId, supplier);
    EXPECT_EQ(first.total, 31500);  // 6 × 50,00 without the order's discount, and the pallet
    EXPECT_EQ(stock(a.id), 6000);
    // Receiving also sets the product's cost: it was 0 and becomes 5000, the unit price on the
    // order's line.
    EXPECT_EQ(productById(a.id).cost, 5000);
    // A still lacks 4000 and B all of its 4000, so the order stays open for another delivery.
    EXPECT_EQ(document(order.id).status, QStringLiteral("final"));
    // The result is keyed by product, so the received pallet, a free line with no product, does
    // not appear in it.
    EXPECT_EQ(await(orders.receivedQty(order)), (QtyByProduct{{a.id, 6000}}));

    // A purchase typed by hand with the order's number counts too.
    db::Document byHand = await(docs->save(QStringLiteral("purchase"), {line(b, 1000, 2000)}, QStringLiteral("cash"),
                                           order.number, 0, supplier, std::nullopt));
    EXPECT_EQ(await(orders.receivedQty(order)), (QtyByProduct{{a.id, 6000}, {b.id, 1000}}));

    // More than ordered is accepted; the pallet line never holds the order open.
    await(orders.receiveOrder(order.id, {{lines[0].id, 4000}, {lines[1].id, 3500}}, std::nullopt));
    // A reaches 6000 + 4000 = 10000. B reaches 1000 by hand + 3500 = 4500, over the 4000 ordered.
    // Both are covered, so this receipt closes the order.
    EXPECT_EQ(document(order.id).status, QStringLiteral("converted"));
    // Unlike a converted quote, a completed order gets no number in its note; the link runs only
    // from the purchases to the order.
    EXPECT_EQ(document(order.id).note, std::nullopt);
    EXPECT_EQ(stock(b.id), 4500);
    EXPECT_EQ(failure([&] { await(orders.receiveOrder(order.id, {{lines[0].id, 1000}}, std::nullopt)); }),
              QStringLiteral("state: not an open order"));

    // A cancelled receipt no longer counts.
    await(docs->cancel(byHand.id, std::nullopt));
    EXPECT_EQ(await(orders.receivedQty(order)), (QtyByProduct{{a.id, 10000}, {b.id, 3500}}));
}

TEST_F(DocumentLinks, OnlyFinalOrdersCanBeReceived) {
    const db::Product a = product(QStringLiteral("A"), 9000);
    const db::Document quote = save(QStringLiteral("quote"), {line(a, 1000, 1000)}, client);
    const auto quoteLines = await(docs->linesOf(quote.id));
    PurchaseOrders orders = docs->purchaseOrders();
    // The quote is final and the quantity is above zero, so its kind is the only thing left to
    // refuse.
    EXPECT_EQ(failure([&] { await(orders.receiveOrder(quote.id, {{quoteLines[0].id, 1000}}, std::nullopt)); }),
              QStringLiteral("state: not an open order"));
    // The map is empty too, yet the missing document is what gets reported: the order is looked up
    // before the quantities are judged.
    EXPECT_EQ(failure([&] { await(orders.receiveOrder(QStringLiteral("nope"), {}, std::nullopt)); }),
              QStringLiteral("state: document not found"));
}

// The purchases are saved out of date order, day 0, day 2, then day 1, so a result that followed
// the order of saving across suppliers would not pass by luck. The cancelled purchase and the
// order come last on day 3, where they would win if they counted.
TEST_F(DocumentLinks, SupplierPricesTakeEachSuppliersLatestPurchase) {
    const db::Product p = product(QStringLiteral("P"), 9000);
    const QString other = party(QStringLiteral("supplier"), QStringLiteral("Other"));
    // A copy, because *clock is overwritten below and each date is an offset from this one base.
    const QDateTime start = *clock;
    save(QStringLiteral("purchase"), {line(p, 1000, 1000)}, supplier);
    *clock = start.addDays(2);
    save(QStringLiteral("purchase"), {line(p, 1000, 1200)}, supplier);
    *clock = start.addDays(1);
    save(QStringLiteral("purchase"), {line(p, 1000, 1100)}, other);
    // Neither a cancelled purchase nor another kind of document counts.
    *clock = start.addDays(3);
    const db::Document cancelled = save(QStringLiteral("purchase"), {line(p, 1000, 9999)}, supplier);
    await(docs->cancel(cancelled.id, std::nullopt));
    save(QStringLiteral("order"), {line(p, 1000, 8888)}, other);

    const auto prices = await(docs->purchaseOrders().supplierPrices(p.id));
    ASSERT_EQ(prices.size(), 2);
    EXPECT_EQ(prices.value(supplier), (SupplierPrice{1200, start.addDays(2).toLocalTime()}));
    EXPECT_EQ(prices.value(other), (SupplierPrice{1100, start.addDays(1).toLocalTime()}));
    EXPECT_TRUE(await(docs->purchaseOrders().supplierPrices(QStringLiteral("none"))).isEmpty());
}

// The clock stands still between the two saves, so their times tie. The ids are not chosen by the
// test, so it works out the expected price from whichever id turns out greater.
TEST_F(DocumentLinks, SupplierPricesOfOneSecondAreTheSameOnEveryRead) {
    const db::Product p = product(QStringLiteral("P"), 9000);
    const db::Document a = save(QStringLiteral("purchase"), {line(p, 1000, 1000)}, supplier);
    const db::Document b = save(QStringLiteral("purchase"), {line(p, 1000, 2000)}, supplier);
    // Same date and creation second: the greater id wins, whatever order the rows are stored in.
    const int64_t expected = a.id > b.id ? 1000 : 2000;
    EXPECT_EQ(await(docs->purchaseOrders().supplierPrices(p.id)).value(supplier).unitPrice, expected);
}

TEST_F(DocumentLinks, CreditNoteReturnsToStockAndRefundsTheProratedAmount) {
    const db::Product shoes = product(QStringLiteral("Shoes"), 50000, 5000);
    const db::Document sale = save(QStringLiteral("invoice"), {line(shoes, 2000, 50000, 10000)}, client, {}, 90000);
    const auto sold = await(docs->linesOf(sale.id));
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(stock(shoes.id), 3000);

    // Builds the return line the way a caller would to show the refund beforehand: 2 × 50000 -
    // 10000 = 90000 for two pieces, so 45000 for one. The credit note's total must come to the
    // same figure.
    const std::vector<DocLine> back = {DocLine::returnOf(sold[0], 1000)};
    const int64_t refund = linesAmount(back);
    EXPECT_EQ(refund, 45000);  // what one of the two pieces cost the customer
    const CreditNote credit =
        await(docs->creditNoteForReturn(sale.id, {{sold[0].id, 1000}}, QStringLiteral("cash"), QStringLiteral("u-1")));
    EXPECT_FALSE(credit.voucher);
    const db::Document& note = credit.document;
    EXPECT_EQ(note.kind, QStringLiteral("credit_note"));
    EXPECT_EQ(note.number, number(QStringLiteral("AV"), 1));
    EXPECT_EQ(note.note, sale.number);
    EXPECT_EQ(note.partyId, client);
    EXPECT_EQ(note.total, 45000);
    EXPECT_EQ(stock(shoes.id), 4000);
    EXPECT_EQ(count(QStringLiteral("stock_movements"),
                    QStringLiteral("kind = 'return' AND qty = 1000 AND document_id = '") + note.id + "'"),
              1);
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("direction = 'out' AND amount = 45000")), 1);
    // The audit text holds the formatted amount, 45000 as 450, with a no-break space before the
    // symbol; a plain space here would match no row.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'create credit_note 450\u00A0DA'")), 1);

    // The returned quantity follows the sale's standing credit notes: 1000 after the first, 2000
    // after the second, and 1000 again once the first is cancelled.
    EXPECT_EQ(await(docs->returnedQty(sale)), (QtyByProduct{{shoes.id, 1000}}));
    await(docs->creditNoteForReturn(sale.id, {{sold[0].id, 1000}}, QStringLiteral("cash"), std::nullopt));
    EXPECT_EQ(await(docs->returnedQty(sale)), (QtyByProduct{{shoes.id, 2000}}));
    await(docs->cancel(note.id, std::nullopt));
    EXPECT_EQ(await(docs->returnedQty(sale)), (QtyByProduct{{shoes.id, 1000}}));
}

TEST_F(DocumentLinks, CreditNoteRefusals) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const db::Document receipt = save(QStringLiteral("receipt"), {line(p, 1000, 1000)}, std::nullopt);
    // An empty selection is refused for a sale that exists; with an unknown id, the missing
    // document is reported first.
    EXPECT_EQ(failure([&] { await(docs->creditNoteForReturn(receipt.id, {}, QStringLiteral("cash"), std::nullopt)); }),
              QStringLiteral("no lines"));
    EXPECT_EQ(failure([&] {
                  await(docs->creditNoteForReturn(QStringLiteral("nope"), {}, QStringLiteral("cash"), std::nullopt));
              }),
              QStringLiteral("state: document not found"));
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), 0);
    // An anonymous receipt gives a credit note without a party.
    const auto sold = await(docs->linesOf(receipt.id));
    const CreditNote c = await(docs->creditNoteForReturn(receipt.id, {{sold[0].id, 1000}}, QStringLiteral("cash"),
                                                         std::nullopt));
    EXPECT_FALSE(c.document.partyId);
    // The credit note keeps the sale's id besides its number in the note, so the link holds
    // without a party too.
    EXPECT_EQ(c.document.saleId, receipt.id);
}

TEST_F(DocumentLinks, StoreCreditIsIssuedWithTheCreditNoteOrNotAtAll) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const db::Document sale = save(QStringLiteral("invoice"), {line(p, 3000, 1000)}, client, {}, 3000);
    const auto sold = await(docs->linesOf(sale.id));
    // The last argument asks for the store credit; the earlier returns leave it out and get no
    // voucher. Two pieces at 1000 give a voucher of 2000.
    const CreditNote c = await(docs->creditNoteForReturn(sale.id, {{sold[0].id, 2000}}, QStringLiteral("voucher"),
                                                         std::nullopt, true));
    ASSERT_TRUE(c.voucher);
    EXPECT_EQ(c.voucher->kind, QStringLiteral("credit"));
    EXPECT_EQ(c.voucher->amount, 2000);
    EXPECT_EQ(c.voucher->balance, 2000);
    EXPECT_EQ(c.voucher->note, c.document.number);
    EXPECT_EQ(c.voucher->partyId, client);
    // Looked up by code through a separate service, which shows the voucher was stored and not
    // merely returned.
    EXPECT_EQ(await(VoucherService(*db, QStringLiteral("dev-1")).find(c.voucher->code)).id, c.voucher->id);

    // A voucher that cannot be written (the store refuses it) takes the credit note with it.
    const int64_t stockBefore = stock(p.id);
    // A temporary trigger exists only on the connection that created it, so this works only while
    // the service writes through the same connection as sync().
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_voucher BEFORE INSERT ON vouchers "
                                 "BEGIN SELECT RAISE(ABORT, 'no voucher'); END"));
    });
    // One of the three pieces sold is still unreturned, so the quantity is valid and the voucher
    // insert is the only step that fails.
    EXPECT_ANY_THROW(await(
        docs->creditNoteForReturn(sale.id, {{sold[0].id, 1000}}, QStringLiteral("voucher"), std::nullopt, true)));
    sync([&](db::Session& s) { s.execute(QStringLiteral("DROP TRIGGER temp.refuse_voucher")); });
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), 1);
    EXPECT_EQ(count(QStringLiteral("vouchers")), 1);
    EXPECT_EQ(stock(p.id), stockBefore);
    // The first credit note took number 1, so the next is 2. It must still be 2 after the failure:
    // the number drawn for the lost credit note is rolled back with it, leaving no gap in the
    // series.
    EXPECT_EQ(count(QStringLiteral("sequences"), QStringLiteral("series = 'AV' AND next = 2")), 1);
}

TEST_F(DocumentLinks, FindByNumberTrimsAndUpperCases) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const db::Document doc = save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, client);
    const auto found = await(docs->findByNumber(QStringLiteral("  ") + doc.number.toLower() + QStringLiteral(" \t")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, doc.id);
    EXPECT_FALSE(await(docs->findByNumber(QStringLiteral("FA-2025-9999"))));
    // A null string is a plain miss like an unknown number, not an error.
    EXPECT_FALSE(await(docs->findByNumber(QString())));
    // Marks the row as deleted without removing it; the lookup must skip such rows even when the
    // number matches.
    sync([&](db::Session& s) { s.documents().setDeleted(QStringLiteral("id = ?"), {doc.id}, true); });
    EXPECT_FALSE(await(docs->findByNumber(doc.number)));
}

}  // namespace
