// Goods brought back from a till sale: each piece pays back what the customer paid for it (its
// line's price less the line's discount and its share of the sale's discount), returns made in
// several steps never pay back more than the sale was paid, and returning everything pays back
// exactly that.
#include "document_fixture.h"
#include "support/older_credit_note.h"

#include "core/money/line_bounds.h"
#include "core/services/overdue_invoices.h"
#include "core/services/voucher_service.h"

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class ReturnRefund : public DocumentFixture {
protected:
    struct Sold {
        QString name;
        int64_t qty, price, discount = 0;
    };
    struct Back {
        int line;
        int64_t qty;
    };

    // A till receipt of `lines` with a discount on the whole sale.
    db::Document sell(const std::vector<Sold>& lines, int64_t discount) {
        Sale sale;
        sale.allowWithoutStock = true;
        sale.discount = discount;
        for (const Sold& l : lines) sale.cart.push_back(CartLine{product(l.name, l.price), l.qty, l.price, l.discount});
        return await(shop->checkout(sale));
    }

    CreditNote giveBack(const db::Document& sale, const std::vector<Back>& back, bool asStoreCredit = false) {
        const auto sold = await(docs->linesOf(sale.id));
        QtyByLine chosen;
        for (const Back& b : back) chosen.insert(sold.at(static_cast<std::size_t>(b.line)).id, b.qty);
        return await(docs->creditNoteForReturn(sale.id, chosen, asStoreCredit ? QStringLiteral("voucher")
                                                                                : QStringLiteral("cash"),
                                               std::nullopt, asStoreCredit));
    }

    int64_t paidOut(const db::Document& note) {
        return sync([&](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS n FROM payments "
                                             "WHERE direction = 'out' AND document_id = ?"),
                              {note.id})
                ->integer(QStringLiteral("n"));
        });
    }
};

TEST_F(ReturnRefund, EachReturnPaysBackWhatThePiecesCost) {
    // The shop's example: 330,63 DA less 10,63 paid 320 DA.
    const std::vector<Sold> grocery = {{QStringLiteral("Huile Elio 1 L"), 1000, 18000},
                                       {QStringLiteral("Savon Dalia"), 1000, 8500},
                                       {QStringLiteral("Café Bonal 250 g"), 1000, 6563}};
    struct Case {
        const char* what;
        std::vector<Sold> lines;
        int64_t discount;
        int64_t total;
        std::vector<std::vector<Back>> returns;
        std::vector<int64_t> refunds;
    };
    const Case cases[] = {
        {"no discount", {{"Mug", 2000, 50000}, {"Spoon", 1000, 2500}}, 0, 102500,
         {{{0, 1000}}, {{0, 1000}, {1, 1000}}}, {50000, 52500}},
        {"a line discount", {{"Shirt", 2000, 50000, 10000}}, 0, 90000, {{{0, 1000}}}, {45000}},
        // Shares of 10 DA over 300 and 50 DA: 8,57 and 1,43.
        {"a sale discount", {{"Plate", 3000, 10000}, {"Cup", 1000, 5000}}, 1000, 34000, {{{1, 1000}}}, {4857}},
        // Shares of 25 DA over 900 and 25 DA: 24,32 and 0,68.
        {"both discounts", {{"Coat", 2000, 50000, 10000}, {"Bag", 1000, 2500}}, 2500, 90000,
         {{{0, 1000}}, {{0, 1000}, {1, 1000}}}, {43784, 46216}},
        // 291,43 over three plates: the first 97,14, the other two take the rest.
        {"one piece then the rest", {{"Bowl", 3000, 10000}, {"Jug", 1000, 5000}}, 1000, 34000,
         {{{0, 1000}}, {{0, 2000}, {1, 1000}}}, {9714, 24286}},
        {"the whole receipt at once", grocery, 1063, 32000, {{{0, 1000}, {1, 1000}, {2, 1000}}}, {32000}},
        // 1,750 worth 697,12 after its share: 1 is 398,35, the last 0,750 298,77.
        {"a line sold in a fraction", {{"Oranges", 1750, 40000}, {"Bread", 2000, 1500}}, 300, 72700,
         {{{0, 1000}}, {{0, 750}}, {{1, 2000}}}, {39835, 29877, 2988}},
        {"the shop's example", grocery, 1063, 32000, {{{1, 1000}}, {{0, 1000}, {2, 1000}}}, {8227, 23773}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::Document sale = sell(c.lines, c.discount);
        ASSERT_EQ(sale.total, c.total);
        ASSERT_EQ(c.returns.size(), c.refunds.size());
        int64_t refunded = 0;
        for (std::size_t i = 0; i < c.returns.size(); ++i) {
            const db::Document note = giveBack(sale, c.returns[i]).document;
            EXPECT_EQ(note.total, c.refunds[i]) << "return " << i;
            EXPECT_EQ(paidOut(note), c.refunds[i]) << "return " << i;
            EXPECT_EQ(note.note, sale.number);
            refunded += note.total;
        }
        EXPECT_LE(refunded, sale.total);
    }
}

TEST_F(ReturnRefund, TheCreditNoteShowsEachPieceAtWhatWasPaidAndItsVoucherFollows) {
    const db::Document sale = sell({{QStringLiteral("Huile Elio 1 L"), 1000, 18000},
                                    {QStringLiteral("Savon Dalia"), 1000, 8500},
                                    {QStringLiteral("Café Bonal 250 g"), 1000, 6563}},
                                   1063);
    const CreditNote credit = giveBack(sale, {{1, 1000}}, true);
    const auto lines = await(docs->linesOf(credit.document.id));
    ASSERT_EQ(lines.size(), 1u);
    // The ticket's price, and the discount that brings it to what was paid.
    EXPECT_EQ(lines[0].label, QStringLiteral("Savon Dalia"));
    EXPECT_EQ(lines[0].qty, 1000);
    EXPECT_EQ(lines[0].unitPrice, 8500);
    EXPECT_EQ(lines[0].discount, 273);
    EXPECT_EQ(lines[0].lineTotal, 8227);
    EXPECT_EQ(credit.document.discount, 0);
    EXPECT_EQ(credit.document.total, 8227);
    ASSERT_TRUE(credit.voucher);
    EXPECT_EQ(credit.voucher->amount, 8227);
    EXPECT_EQ(paidOut(credit.document), 8227);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'create credit_note 82,27\u00A0DA'")), 1);
}

TEST_F(ReturnRefund, EarlierCreditNotesOfTheSaleCount) {
    const db::Document sale =
        sell({{QStringLiteral("Plate"), 3000, 10000}, {QStringLiteral("Cup"), 1000, 5000}}, 1000);
    const auto sold = await(docs->linesOf(sale.id));
    // A plate paid back at its full price before, as returns once were.
    olderCreditNote(*docs, sale, {DocLine::returnOf(sold[0], 1000)}, 10000);
    // Two more plates are worth their share; the cup, the last piece out, gets only what is left.
    EXPECT_EQ(giveBack(sale, {{0, 2000}}).document.total, 19429);
    EXPECT_EQ(giveBack(sale, {{1, 1000}}).document.total, 4571);

    // A cancelled credit note refunded nothing: its pieces come back for what they cost.
    const db::Document again =
        sell({{QStringLiteral("Plate 2"), 3000, 10000}, {QStringLiteral("Cup 2"), 1000, 5000}}, 1000);
    const db::Document first = giveBack(again, {{0, 3000}}).document;
    EXPECT_EQ(first.total, 29143);
    await(docs->cancel(first.id, std::nullopt));
    EXPECT_EQ(giveBack(again, {{0, 3000}, {1, 1000}}).document.total, 34000);
    // Once everything came back, nothing more can: no credit note, no stock moved back again.
    const int64_t notes = count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'"));
    const int64_t moves = count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'return'"));
    EXPECT_EQ(failure([&] { giveBack(again, {{1, 1000}}); }), QStringLiteral("more than is left to return"));
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), notes);
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'return'")), moves);
}

// What came back is counted per sold line: a free-text line, or one of two lines of the same
// product, comes back once, and older credit notes that named only the product still count.
TEST_F(ReturnRefund, EachSoldLineComesBackOnce) {
    const QString client = party();
    const db::Product drill = product(QStringLiteral("Drill"), 100000);
    const db::Document invoice = save(QStringLiteral("invoice"),
                                      {freeLine(QStringLiteral("Installation"), 1000, 200000), line(drill, 1000, 100000)},
                                      client, {}, 300000);
    EXPECT_EQ(giveBack(invoice, {{0, 1000}}).document.total, 200000);
    EXPECT_EQ(failure([&] { giveBack(invoice, {{0, 1000}}); }), QStringLiteral("more than is left to return"));
    EXPECT_EQ(giveBack(invoice, {{1, 1000}}).document.total, 100000);
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), 2);

    // Two lines of one product: each comes back on its own; an older credit note of the product
    // (no sold line named) fills its first line.
    const db::Document twice = sell({{QStringLiteral("Cup"), 1000, 5000}, {QStringLiteral("Saucer"), 1000, 3000}}, 0);
    auto sold = await(docs->linesOf(twice.id));
    await(db->run([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE document_lines SET product_id = ? WHERE id = ?"),
                  {*sold[0].productId, sold[1].id});
    }));
    sold = await(docs->linesOf(twice.id));
    olderCreditNote(*docs, twice, {DocLine::returnOf(sold[0], 1000)}, 5000);
    EXPECT_EQ(failure([&] { giveBack(twice, {{0, 1000}}); }), QStringLiteral("more than is left to return"));
    EXPECT_EQ(giveBack(twice, {{1, 1000}}).document.total, 3000);
    EXPECT_EQ(failure([&] { giveBack(twice, {{1, 1000}}); }), QStringLiteral("more than is left to return"));
}

// Goods counted come back in whole units, whatever door asks; goods sold by weight or measure, and
// a line sold in a fraction, come back to the last gram, in as many returns as it takes, and pay
// back exactly what they were paid.
TEST_F(ReturnRefund, EachLineComesBackInTheStepsItsGoodsAreSoldIn) {
    struct Case {
        const char* what;
        QString unit;
        int64_t sold;
        std::vector<int64_t> returns;  // one return after the other
        QString refused;               // of the first return; "none": every return goes through
    };
    const Case cases[] = {
        {"pieces, whole", db::units::pcs, 3000, {1000, 2000}, QStringLiteral("none")},
        {"half a box", db::units::box, 3000, {1500}, QStringLiteral("returns move whole units")},
        {"a box and a thousandth", db::units::box, 2000, {1001}, QStringLiteral("returns move whole units")},
        {"a kilo, then the last 0,750 kg", db::units::kg, 1750, {1000, 750}, QStringLiteral("none")},
        {"half a kilo, whole", db::units::kg, 500, {500}, QStringLiteral("none")},
        {"half a litre of two", db::units::l, 2000, {500, 1500}, QStringLiteral("none")},
        {"a quarter metre, then the rest", db::units::m, 1250, {250, 1000}, QStringLiteral("none")},
        {"2,5 pieces sold, their 0,5 last", db::units::pcs, 2500, {2000, 500}, QStringLiteral("none")},
        {"beyond the last gram", db::units::kg, 1750, {1751}, QStringLiteral("more than is left to return")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Goods %1").arg(++n));
        p.price = 40000;
        p.unit = c.unit;
        const QString id = await(shop->saveProduct(p, 10000));
        Sale sale;
        sale.cart.push_back(CartLine{productById(id), c.sold, 40000, 0});
        const db::Document receipt = await(shop->checkout(sale));
        const int64_t stockSold = stock(id);
        const int64_t notes = count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'"));
        if (c.refused != QStringLiteral("none")) {
            EXPECT_EQ(failure([&] { giveBack(receipt, {{0, c.returns.front()}}); }), c.refused);
            EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), notes);
            EXPECT_EQ(stock(id), stockSold);
            continue;
        }
        int64_t back = 0, refunded = 0;
        for (const int64_t qty : c.returns) {
            const CreditNote note = giveBack(receipt, {{0, qty}});
            const auto lines = await(docs->linesOf(note.document.id));
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].qty, qty);
            back += qty;
            refunded += note.document.total;
            EXPECT_EQ(stock(id), stockSold + back);
        }
        // All of it back: paid back whole, and not a thousandth more comes back.
        EXPECT_EQ(refunded, receipt.total);
        EXPECT_EQ(failure([&] { giveBack(receipt, {{0, 1}}); }), QStringLiteral("more than is left to return"));
    }
}

// The service checks what a screen read earlier: a sale cancelled meanwhile on another PC, a
// quantity beyond what is left or below zero, part of a unit, a line of another sale; each writes
// nothing.
TEST_F(ReturnRefund, AReturnBeyondWhatTheSaleStillHoldsIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const db::Document& sale)> before;
        std::vector<Back> back;
        QString refused;
    };
    const Case cases[] = {
        {"the sale cancelled meanwhile", [&](const db::Document& sale) { await(docs->cancel(sale.id, std::nullopt)); },
         {{0, 1000}}, QStringLiteral("the sale is no longer final")},
        {"the pieces returned meanwhile", [&](const db::Document& sale) { giveBack(sale, {{0, 2000}}); },
         {{0, 1000}}, QStringLiteral("more than is left to return")},
        {"more than was sold", [](const db::Document&) {}, {{0, 2001}}, QStringLiteral("more than is left to return")},
        {"below zero", [](const db::Document&) {}, {{0, 1000}, {1, -1000}},
         QStringLiteral("more than is left to return")},
        // Goods come back in whole units, whatever screen or import asks.
        {"half a mug", [](const db::Document&) {}, {{0, 1500}}, QStringLiteral("returns move whole units")},
        {"a mug and a thousandth", [](const db::Document&) {}, {{1, 1000}, {0, 1001}},
         QStringLiteral("returns move whole units")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::Document sale = sell({{QStringLiteral("Mug"), 2000, 50000}, {QStringLiteral("Spoon"), 1000, 2500}}, 0);
        c.before(sale);
        const int64_t notes = count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'"));
        const int64_t moves = count(QStringLiteral("stock_movements"));
        const int64_t pays = count(QStringLiteral("payments"));
        EXPECT_EQ(failure([&] { giveBack(sale, c.back); }), c.refused);
        EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), notes);
        EXPECT_EQ(count(QStringLiteral("stock_movements")), moves);
        EXPECT_EQ(count(QStringLiteral("payments")), pays);
    }
    const db::Document one = sell({{QStringLiteral("Fork"), 1000, 1000}}, 0);
    const db::Document other = sell({{QStringLiteral("Knife"), 1000, 1000}}, 0);
    const QtyByLine foreign{{await(docs->linesOf(other.id))[0].id, 1000}};
    EXPECT_EQ(failure([&] {
                  await(docs->creditNoteForReturn(one.id, foreign, QStringLiteral("cash"), std::nullopt));
              }),
              QStringLiteral("state: line not of this sale"));
}

// A sale kept before lines had bounds, or written by an older PC, may hold a line at a unit price
// or a quantity no field takes today: the money came in, so its goods come back and the money goes
// out. Only what the credit note copies from the sold line is let through: a credit note's line
// that names a sold line but sets its own price past the bound is refused as any typed line is.
TEST_F(ReturnRefund, ASaleKeptBeyondALinesBoundsStillTakesItsGoodsBack) {
    const db::Product jewel = product(QStringLiteral("Jewel"), 100);
    const db::Product sand = product(QStringLiteral("Sand"), 100);
    struct Kept {
        const db::Product& product;
        int64_t qty, price;
    };
    const Kept kept[] = {{jewel, 2000, kMaxUnitPrice + 1}, {sand, kMaxLineQuantity + 1000, 100}};
    const db::Document sale = sync([&](db::Session& s) {
        int64_t total = 0;
        for (const Kept& k : kept) total += k.qty * k.price / 1000;
        db::DocumentsCompanion receipt = db::DocumentsCompanion::insert(db::documentKinds::receipt, QStringLiteral("TK-OLD-1"));
        receipt.deviceId = QStringLiteral("dev-old");
        receipt.subtotal = total;
        receipt.total = total;
        const db::Document doc = s.documents().insertReturning(receipt);
        for (std::size_t i = 0; i < std::size(kept); ++i) {
            db::DocumentLinesCompanion row = db::DocumentLinesCompanion::insert(
                doc.id, kept[i].product.name, kept[i].qty, kept[i].price, kept[i].qty * kept[i].price / 1000);
            row.deviceId = QStringLiteral("dev-old");
            row.productId = std::optional<QString>(kept[i].product.id);
            row.position = static_cast<int64_t>(i);
            s.documentLines().insert(row);
        }
        db::PaymentsCompanion pay = db::PaymentsCompanion::insert(total);
        pay.deviceId = QStringLiteral("dev-old");
        pay.documentId = std::optional<QString>(doc.id);
        s.payments().insert(pay);
        return doc;
    });
    const int64_t sandBefore = stock(sand.id);

    // One jewel, then the other jewel with all the sand: everything the sale was paid comes back.
    const CreditNote first = giveBack(sale, {{0, 1000}});
    EXPECT_EQ(paidOut(first.document), kMaxUnitPrice + 1);
    const CreditNote rest = giveBack(sale, {{0, 1000}, {1, kMaxLineQuantity + 1000}});
    EXPECT_EQ(paidOut(first.document) + paidOut(rest.document), sale.total);
    EXPECT_EQ(stock(sand.id), sandBefore + kMaxLineQuantity + 1000);

    // A line naming a sold line, at a price of its own or for more than the line sold, is typed.
    const auto sold = await(docs->linesOf(sale.id));
    DocLine dearer = DocLine::returnOf(sold[0], 1000);
    dearer.unitPrice = kMaxUnitPrice + 2;
    DocLine more = DocLine::returnOf(sold[1], kMaxLineQuantity + 2000);
    for (const DocLine& typed : {dearer, more}) {
        const int64_t notes = count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'"));
        EXPECT_EQ(failure([&] {
                      await(docs->save(db::documentKinds::creditNote, {typed}, QStringLiteral("cash"), std::nullopt, 0,
                                       std::nullopt, std::nullopt, {}));
                  }),
                  (typed.qty == more.qty ? QStringLiteral("line quantity too large: Sand")
                                         : QStringLiteral("unit price too large: Jewel")));
        EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), notes);
    }
}

// Goods that were paid nothing for (a line given away, pieces whose share was already paid
// back) still come back to stock, with a credit note of 0 DA and nothing paid out.
TEST_F(ReturnRefund, GoodsWorthNothingComeBackToStock) {
    const db::Document sale = sell({{QStringLiteral("Gift mug"), 2000, 50000, 100000}, {QStringLiteral("Tea"), 1000, 2500}}, 0);
    const QString mug = *await(docs->linesOf(sale.id))[0].productId;
    const int64_t stockBefore = stock(mug);
    const CreditNote back = giveBack(sale, {{0, 1000}}, true);
    EXPECT_EQ(back.document.total, 0);
    EXPECT_EQ(back.paidBack, 0);
    EXPECT_FALSE(back.voucher);  // no store credit of nothing
    EXPECT_EQ(paidOut(back.document), 0);
    EXPECT_EQ(stock(mug), stockBefore + 1000);
}

// What comes back first reduces what the customer still owes on the sale; only what was paid is
// paid back. The customer's balance and the drawer agree.
TEST_F(ReturnRefund, AReturnOfAnUnpaidSaleComesOffTheDebtFirst) {
    struct Case {
        const char* what;
        int64_t paidAtSale;
        int64_t paidSince;  // on the customer's account, after the sale
        std::vector<int64_t> pieces;  // returned one return after the other
        std::vector<int64_t> offDebt, paidBack;
        int64_t balanceAfter;
    };
    const Case cases[] = {
        {"nothing paid", 0, 0, {1000}, {50000}, {0}, 100000},
        {"partly paid", 120000, 0, {1000, 1000}, {30000, 0}, {20000, 50000}, -0},
        {"nothing paid, then everything", 0, 0, {1000, 2000}, {50000, 100000}, {0, 0}, 0},
        {"paid later on the account", 0, 150000, {1000}, {0}, {50000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString client = party(QStringLiteral("customer"), QString::fromLatin1(c.what));
        Sale sale;
        sale.allowWithoutStock = true;
        sale.credit = true;
        sale.customerId = client;
        sale.paidAmount = c.paidAtSale;
        sale.cart.push_back(CartLine{product(QStringLiteral("Piece ") + c.what, 50000), 3000, 50000, 0});
        const db::Document receipt = await(shop->checkout(sale));
        ASSERT_EQ(receipt.total, 150000);
        if (c.paidSince > 0) await(shop->recordPayment(client, c.paidSince, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt));
        int64_t cashOut = 0;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const CreditNote back = giveBack(receipt, {{0, c.pieces[i]}});
            EXPECT_EQ(back.offDebt, c.offDebt[i]) << "return " << i;
            EXPECT_EQ(back.paidBack, c.paidBack[i]) << "return " << i;
            EXPECT_EQ(back.document.total, c.offDebt[i] + c.paidBack[i]) << "return " << i;
            EXPECT_EQ(paidOut(back.document), c.paidBack[i]) << "return " << i;
            cashOut += c.paidBack[i];
        }
        EXPECT_EQ(sync([&](db::Session& s) { return ShopService(*db, QStringLiteral("dev-1")).balanceOfIn(s, client); }),
                  c.balanceAfter);
        // The drawer paid out exactly what was paid back.
        EXPECT_EQ(sync([&](db::Session& s) {
                      return s.queryOne(QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS n FROM payments WHERE "
                                                       "direction = 'out' AND method = 'cash' AND party_id = ?"),
                                        {client})
                          ->integer(QStringLiteral("n"));
                  }),
                  cashOut);
    }
}

// An invoice on credit past its due date: a return comes off what is left to pay on it, as it
// comes off the customer's balance; a return that paid out its value leaves it owed as before.
TEST_F(ReturnRefund, AReturnComesOffWhatIsLeftToPayOnItsInvoice) {
    const QString client = party();
    const db::Product chair = product(QStringLiteral("Chair"), 50000, 10000);
    SaveOptions late;
    late.dueDate = clock->addDays(-10);
    const db::Document invoice = save(QStringLiteral("invoice"), {line(chair, 3000, 50000)}, client, late, 30000);
    const auto leftOnInvoice = [&] {
        const std::vector<Overdue> due = await(docs->overdueInvoices().overdue());
        return due.empty() ? int64_t{0} : due.front().left;
    };
    const int64_t owedFirst = leftOnInvoice();
    ASSERT_EQ(owedFirst, invoice.total - 30000);
    const CreditNote back = giveBack(invoice, {{0, 1000}});
    EXPECT_EQ(back.offDebt, 50000);
    EXPECT_EQ(leftOnInvoice(), owedFirst - 50000);
    EXPECT_EQ(sync([&](db::Session& s) { return ShopService(*db, QStringLiteral("dev-1")).balanceOfIn(s, client); }),
              owedFirst - 50000);
    // Cancelled, the return no longer counts.
    await(docs->cancel(back.document.id, std::nullopt));
    EXPECT_EQ(leftOnInvoice(), owedFirst);
}

TEST(ReturnRefundShares, TheSaleDiscountIsSharedWithoutALineGoingBelowNothing) {
    // Ten lines of 0,01 DA with 0,05 DA off: rounding each share on its own would take 0,01 from
    // nine lines and leave the last one -0,04.
    db::Document sale;
    sale.discount = 5;
    sale.total = 5;
    std::vector<db::DocumentLine> sold(10);
    for (db::DocumentLine& line : sold) {
        line.qty = 1000;
        line.unitPrice = 1;
        line.lineTotal = 1;
    }
    const std::vector<int64_t> nets = soldLineNets(sale, sold);
    int64_t sum = 0;
    for (const int64_t n : nets) {
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 1);
        sum += n;
    }
    EXPECT_EQ(sum, 5);
    EXPECT_EQ(refundableOf(sale, sold), 5);
}

TEST_F(ReturnRefund, NothingChosenIsRefused) {
    const db::Document sale = sell({{QStringLiteral("Plate"), 1000, 10000}}, 0);
    EXPECT_EQ(failure([&] { giveBack(sale, {}); }), QStringLiteral("no lines"));
    EXPECT_EQ(failure([&] { await(docs->creditNoteForReturn(QStringLiteral("nope"), {}, QStringLiteral("cash"),
                                                            std::nullopt)); }),
              QStringLiteral("state: document not found"));
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), 0);
}

}  // namespace
