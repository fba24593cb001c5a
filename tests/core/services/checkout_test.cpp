// Checkout: totals, what a sale writes, and every refusal leaving nothing behind.
#include "shop_fixture.h"

#include "core/money/line_bounds.h"
#include "core/services/service_errors.h"
#include "core/services/voucher_service.h"

#include <QDate>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Puts sales through checkout and compares the returned document and the rows behind it: lines,
// stock movements, payments, audit log and number sequence. The helpers build cart lines and
// expected receipt numbers, and turn a refusal into text so that many refused sales fit one table
// of cases. Quantities are in thousandths and money in hundredths, so a quantity of 1000 at 11900
// is one piece for 119.00. Stock, balances and numbers carry over between checkouts within a test,
// so the order of the calls matters.
class Checkout : public ShopFixture {
protected:
    // The refusal of a sale as one comparable text; "none" when the sale went through.
    QString refusal(const Sale& sale) {
        // Clauses are tried from the top, so a type derived from another one listed here has to
        // stand above it. An exception of any other type escapes and fails the test. When the
        // answer is "none", the sale has been stored and its effects remain for the next call.
        try {
            await(shop->checkout(sale));
            return QStringLiteral("none");
        } catch (const StockException& e) {
            return QStringLiteral("stock ") + e.product().name;
        } catch (const CreditLimitException&) {
            return QStringLiteral("credit limit");
        } catch (const VoucherException& e) {
            return QStringLiteral("voucher ") + e.code();
        } catch (const StateException&) {
            return QStringLiteral("state");
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        }
    }

    static CartLine line(const db::Product& p, int64_t qty, int64_t unitPrice, int64_t discount = 0) {
        return CartLine{p, qty, unitPrice, discount};
    }

    static QString number(int n) {
        // Pads the count to four digits, so 1 ends in -0001 after the current year.
        return QStringLiteral("TK-%1-%2").arg(QDate::currentDate().year()).arg(n, 4, 10, QLatin1Char('0'));
    }
};

TEST_F(Checkout, WorkedExampleWritesTheWholeSale) {
    const db::Product vat = product(QStringLiteral("Taxed"), 11900, 10000, 1900);
    const db::Product free = product(QStringLiteral("Untracked"), 5000, 0, 0, false);
    const QString client = customer();
    Sale sale;
    sale.cart = {line(vat, 1000, 11900), line(free, 1000, 5000)};
    sale.discount = 900;
    sale.customerId = client;
    sale.userId = QStringLiteral("u-1");
    const db::Document doc = await(shop->checkout(sale));

    EXPECT_EQ(doc.number, number(1));
    EXPECT_EQ(doc.kind, QStringLiteral("receipt"));
    EXPECT_EQ(doc.status, QStringLiteral("final"));
    // The lines make 11900 + 5000 = 16900, less 900 gives 16000. The discount lowers the tax in
    // proportion: 11900 contains 1900 of tax, and 1900 x 16000 / 16900 = 1798.8 rounds to 1799.
    // The subtotal is the rest, 14201.
    EXPECT_EQ(doc.total, 16000);
    EXPECT_EQ(doc.tax, 1799);
    EXPECT_EQ(doc.subtotal, 14201);
    EXPECT_EQ(doc.discount, 900);
    EXPECT_EQ(doc.partyId, client);
    EXPECT_EQ(doc.deviceId, QStringLiteral("dev-1"));

    const auto lines = sync([&](db::Session& s) {
        return s.documentLines().select(QStringLiteral("document_id = ?"), {doc.id}, QStringLiteral("position"));
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].label, QStringLiteral("Taxed"));
    EXPECT_EQ(lines[0].taxRate, 1900);
    // The line keeps its full 11900; the discount stands on the document alone, so the lines add
    // up to total plus discount.
    EXPECT_EQ(lines[0].lineTotal, 11900);
    EXPECT_EQ(lines[1].position, 1);
    // Only the tracked product moves, by minus the quantity.
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'sale'")), 1);
    EXPECT_EQ(stock(vat.id), 9000);
    const auto pays = sync([&](db::Session& s) { return s.payments().select(); });
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].amount, 16000);
    EXPECT_EQ(pays[0].method, QStringLiteral("cash"));
    EXPECT_EQ(pays[0].documentId, doc.id);
    const auto audit = sync([&](db::Session& s) {
        return s.auditLog().selectOne(QStringLiteral("entity = 'document'"));
    });
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->entityId, doc.id);
    // The total of 16000 reads as 160 here, followed by a no-break space; a plain space would not
    // compare equal.
    EXPECT_EQ(audit->action, QStringLiteral("sale 160\u00A0DA"));
    EXPECT_EQ(audit->userId, QStringLiteral("u-1"));
}

TEST_F(Checkout, LineRounding) {
    const db::Product p = product(QStringLiteral("P"), 100);
    struct Case {
        int64_t qty, price, gross;
    };
    // Gross is quantity times price over 1000, halves rounded away from zero: 33.5 becomes 34,
    // 33.3 becomes 33 and -33.5 becomes -34. A line taken back therefore cancels the same line
    // sold.
    for (const Case c : {Case{335, 100, 34}, Case{333, 100, 33}, Case{-335, 100, -34}, Case{2500, 40000, 100000}})
        EXPECT_EQ(line(p, c.qty, c.price).gross(), c.gross) << c.qty;
}

// Every refusal, in the order they are checked; each leaves no row and no used number.
TEST_F(Checkout, RefusalsStoreNothingAndGiveTheNumberBack) {
    const db::Product p = product(QStringLiteral("Stocked"), 1000, 5000);
    const QString limited = customer(1000);
    const db::Voucher v = await(VoucherService(*db, QStringLiteral("dev-1")).sell(400));
    db::ProductsCompanion weighed = db::ProductsCompanion::insert(QStringLiteral("Olives"));
    weighed.price = 90000;
    weighed.unit = QStringLiteral("kg");
    const QString olivesId = await(shop->saveProduct(weighed));
    const db::Product olives = *sync([&](db::Session& s) { return s.products().byId(olivesId); });
    // Valid as it stands, one piece for 1000 out of a stock of five, so a case fails only through
    // its own edit. Each call builds a new sale, which keeps one case's edit out of the next.
    auto base = [&] {
        Sale s;
        s.cart = {line(p, 1000, 1000)};
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(Sale&)> edit;
        QString expected;
    };
    // Some cases break two rules to pin down which is checked first: the credit sale without a
    // customer also asks 6000 of a stock of 5000, and short stock is reported ahead of a discount
    // of 999999. Others go one step past a limit: 5001 of 5000 in stock, a discount of 1001 on
    // 1000, 999 paid of 1000, and 1001 against a credit limit of 1000.
    const std::vector<Case> cases = {
        {"empty", [](Sale& s) { s.cart.clear(); }, QStringLiteral("empty cart")},
        {"credit, no customer, short stock", [&](Sale& s) { s.credit = true; s.cart = {line(p, 6000, 1000)}; },
         QStringLiteral("credit sale needs a customer")},
        // A line no till field takes, whichever door brings it: refused before the stock is asked.
        {"a quantity past a line's", [&](Sale& s) { s.cart = {line(p, kMaxLineQuantity + 1, 1000)}; },
         QStringLiteral("line quantity too large: Stocked")},
        {"a quantity taken back past a line's", [&](Sale& s) { s.cart = {line(p, 1000, 1000), line(p, -kMaxLineQuantity - 1, 1000)}; },
         QStringLiteral("line quantity too large: Stocked")},
        {"a unit price past a line's", [&](Sale& s) { s.cart = {line(p, 1000, kMaxUnitPrice + 1)}; },
         QStringLiteral("unit price too large: Stocked")},
        {"a weighed line past a line's", [&](Sale& s) { s.allowWithoutStock = true; s.cart = {line(olives, kMaxLineQuantity + 1, 90000)}; },
         QStringLiteral("line quantity too large: Olives")},
        {"one thousandth short", [&](Sale& s) { s.cart = {line(p, 5001, 1000)}; }, QStringLiteral("stock Stocked")},
        {"two lines of one product", [&](Sale& s) { s.cart = {line(p, 3000, 1000), line(p, 3000, 1000)}; },
         QStringLiteral("stock Stocked")},
        {"short stock before discount", [&](Sale& s) { s.cart = {line(p, 6000, 1000)}; s.discount = 999999; },
         QStringLiteral("stock Stocked")},
        {"discount one over", [](Sale& s) { s.discount = 1001; }, QStringLiteral("discount larger than the sale")},
        {"negative discount", [](Sale& s) { s.discount = -1; }, QStringLiteral("discount larger than the sale")},
        {"split short", [](Sale& s) { s.splitRows = std::vector<SplitPayment>{{QStringLiteral("cash"), 999}}; },
         QStringLiteral("payments must add up to the total")},
        {"credit over limit", [&](Sale& s) { s.credit = true; s.customerId = limited; s.cart = {line(p, 1000, 1001)}; },
         QStringLiteral("credit limit")},
        {"credit, unknown customer", [](Sale& s) { s.credit = true; s.customerId = QStringLiteral("nobody"); },
         QStringLiteral("state")},
        {"voucher code missing",
         [](Sale& s) {
             // 600 + 400 meets the 1000 due, so the split passes the sum check and the missing
             // code is what gets reported.
             s.splitRows = std::vector<SplitPayment>{{QStringLiteral("cash"), 600}, {QStringLiteral("voucher"), 400}};
         },
         QStringLiteral("voucher code missing")},
        // A code typed as blanks was given: it is looked up, and no voucher has it.
        {"voucher code blank",
         [](Sale& s) {
             s.splitRows = std::vector<SplitPayment>{{QStringLiteral("cash"), 600}, {QStringLiteral("voucher"), 400}};
             s.voucherCode = QStringLiteral("  ");
         },
         QStringLiteral("voucher unknown")},
        {"voucher unknown",
         [](Sale& s) {
             s.splitRows = std::vector<SplitPayment>{{QStringLiteral("voucher"), 1000}};
             s.voucherCode = QStringLiteral("BA00000");
         },
         QStringLiteral("voucher unknown")},
        {"voucher short",
         [&](Sale& s) {
             // This code exists but holds only 400 of the 1000 asked. No part of it is taken: the
             // balance is still 400 after the loop.
             s.splitRows = std::vector<SplitPayment>{{QStringLiteral("voucher"), 1000}};
             s.voucherCode = v.code;
         },
         QStringLiteral("voucher empty")},
    };
    // Counted after the set-up, so a payment written while preparing the data isn't mistaken for
    // one left by a refused sale.
    const int64_t paymentsBefore = count(QStringLiteral("payments"));
    for (const Case& c : cases) {
        Sale sale = base();
        c.edit(sale);
        EXPECT_EQ(refusal(sale), c.expected) << c.name;
        EXPECT_EQ(count(QStringLiteral("documents")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("document_lines")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'sale'")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("payments")), paymentsBefore) << c.name;
        EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'document'")), 0) << c.name;
        // A row here would mean that a refused sale had used up a number and left a gap in the
        // receipts.
        EXPECT_EQ(count(QStringLiteral("sequences")), 0) << c.name;
    }
    EXPECT_EQ(await(VoucherService(*db, QStringLiteral("dev-1")).find(v.code)).balance, 400);
    EXPECT_EQ(stock(p.id), 5000);
    // The unedited sale goes through as number 1, which proves the base valid and the number still
    // free after all the refusals.
    EXPECT_EQ(await(shop->checkout(base())).number, number(1));
}

// The largest lines the till's fields take are sold, on their own or beside other such lines: the
// most units, the dearest unit, and what one payment settles.
TEST_F(Checkout, ALineAtItsBoundsIsSold) {
    const db::Product p = product(QStringLiteral("Gold"), 1000);
    Sale sale;
    sale.allowWithoutStock = true;
    // Each pair sells and takes back the same quantity at the same price, so it cancels out and
    // only the last line's 1000 is left to pay. Both bounds can then be reached without the total
    // growing with them.
    sale.cart = {line(p, kMaxLineQuantity, 10000'00), line(p, -kMaxLineQuantity, 10000'00),
                 line(p, 10'000, kMaxUnitPrice),      line(p, -10'000, kMaxUnitPrice),
                 line(p, 1000, 1000)};
    const db::Document receipt = await(shop->checkout(sale));
    EXPECT_EQ(receipt.total, 1000);
    EXPECT_EQ(count(QStringLiteral("document_lines")), 5);
}

TEST_F(Checkout, StockBoundariesAndOverride) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const db::Product untracked = product(QStringLiteral("U"), 1000, 0, 0, false);
    Sale sale;
    // Stock is summed per product across the cart, not asked line by line. The untracked product
    // passes with 99 pieces on a stock of 0 and gets no movement.
    sale.cart = {line(p, 2000, 1000), line(p, 3000, 1000), line(untracked, 99000, 10)};
    EXPECT_EQ(refusal(sale), QStringLiteral("none"));  // 2 + 3 = exactly the stock
    EXPECT_EQ(stock(p.id), 0);
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("product_id = '") + untracked.id + "'"), 0);
    sale.cart = {line(p, 1000, 1000)};
    EXPECT_EQ(refusal(sale), QStringLiteral("stock P"));
    // The override skips the refusal, not the booking: the movement is still written and takes the
    // stock from 0 to -1000.
    sale.allowWithoutStock = true;
    EXPECT_EQ(refusal(sale), QStringLiteral("none"));
    EXPECT_EQ(stock(p.id), -1000);
}

TEST_F(Checkout, DiscountEqualToTheSaleGivesZeroWithoutPayment) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000, 1900);
    Sale sale;
    sale.cart = {line(p, 1000, 1000)};
    // The largest discount accepted, as one more is refused. With nothing left to pay the tax is 0
    // in spite of the 1900 rate, and no payment row of 0 is written.
    sale.discount = 1000;
    const db::Document doc = await(shop->checkout(sale));
    EXPECT_EQ(doc.total, 0);
    EXPECT_EQ(doc.tax, 0);
    EXPECT_EQ(count(QStringLiteral("payments")), 0);
}

TEST_F(Checkout, CreditLimitBoundaries) {
    const db::Product p = product(QStringLiteral("P"), 10000, 100000);
    struct Case {
        int64_t limit;
        bool passes;
    };
    // After the sale the balance is 5000 + 10000 - 3000 paid = 12000. A limit equal to that
    // passes, one below it is refused, and a limit of 0 means no limit rather than no credit.
    for (const Case c : {Case{12000, true}, Case{11999, false}, Case{0, true}}) {
        // Balance 5000 before the sale: opening balance 8000, less a payment of 3000.
        const QString client = customer(c.limit, 8000);
        await(shop->recordPayment(client, 3000, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt));
        Sale sale;
        sale.cart = {line(p, 1000, 10000)};
        sale.credit = true;
        sale.customerId = client;
        sale.paidAmount = 3000;
        EXPECT_EQ(refusal(sale), c.passes ? QStringLiteral("none") : QStringLiteral("credit limit")) << c.limit;
    }
    // A deleted earlier sale no longer counts toward the balance, as in the live balances.
    const QString client = customer(10000);
    Sale sale;
    sale.cart = {line(p, 1000, 10000)};
    sale.credit = true;
    sale.customerId = client;
    // Nothing is paid, so the balance rises from 0 to 10000, exactly the limit. The same sale
    // again would make it 20000 and is refused until the first one is marked deleted.
    const db::Document first = await(shop->checkout(sale));
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("document_id = '") + first.id + "'"), 0);
    EXPECT_EQ(refusal(sale), QStringLiteral("credit limit"));
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET deleted_at = 1 WHERE id = ?"), {first.id});
    });
    EXPECT_EQ(refusal(sale), QStringLiteral("none"));
}

TEST_F(Checkout, SplitRowsAndVoucher) {
    const db::Product p = product(QStringLiteral("P"), 1000, 0, 0, false);
    VoucherService vouchers(*db, QStringLiteral("dev-1"));
    const db::Voucher v = await(vouchers.sell(1000));
    Sale sale;
    sale.cart = {line(p, 1000, 1000)};
    // Three rows are given but two payments expected, because the card row of 0 is not written.
    // 600 + 0 + 400 still meets the total.
    sale.splitRows = std::vector<SplitPayment>{
        {QStringLiteral("cash"), 600}, {QStringLiteral("card"), 0}, {QStringLiteral("voucher"), 400}};
    // The leading space and the small letters don't keep the code from being found, and 400 of the
    // voucher's 1000 is taken.
    sale.voucherCode = QStringLiteral(" ") + v.code.toLower();
    const db::Document doc = await(shop->checkout(sale));
    const auto pays = sync([&](db::Session& s) {
        return s.payments().select(QStringLiteral("document_id = ?"), {doc.id}, QStringLiteral("rowid"));
    });
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_EQ(pays[0].method, QStringLiteral("cash"));
    EXPECT_EQ(pays[0].amount, 600);
    EXPECT_EQ(pays[1].method, QStringLiteral("voucher"));
    EXPECT_EQ(pays[1].amount, 400);
    EXPECT_EQ(await(vouchers.find(v.code)).balance, 600);

    // A single payment of method "voucher" takes nothing from any voucher.
    Sale single;
    single.cart = {line(p, 1000, 1000)};
    single.method = QStringLiteral("voucher");
    await(shop->checkout(single));
    EXPECT_EQ(await(vouchers.find(v.code)).balance, 600);

    // On credit the split rows need not add up, and are written as given.
    Sale credit;
    credit.cart = {line(p, 1000, 1000)};
    credit.credit = true;
    credit.customerId = customer();
    // 300 against a sale of 1000 leaves 700 owed by the customer, so the sum rule that refuses a
    // 999 split on a paid sale doesn't apply here.
    credit.splitRows = std::vector<SplitPayment>{{QStringLiteral("cash"), 300}};
    const db::Document onAccount = await(shop->checkout(credit));
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("document_id = '") + onAccount.id + "' AND amount = 300"), 1);
}

}  // namespace
