// Document saving: totals and stamp duty, what a save writes per kind, purchase re-costing,
// refusals that leave nothing behind, cancelling and reading lines back.
#include "document_fixture.h"

#include "core/db/tables/audit_log.h"
#include "core/db/tables/price_history.h"
#include "core/services/purchase_orders.h"

#include <functional>
#include <limits>

using namespace vantrel;
using namespace vantrel::test;

namespace {

using DocumentSave = DocumentFixture;

// The invoice worked through by hand: two taxed pieces, one untaxed piece with a line
// discount, a document discount and shipping, paid in cash at a stamp rate of 1 %.
TEST_F(DocumentSave, WorkedInvoiceWritesTheWholeDocument) {
    // Rates are in basis points, 100 making 1 %, so a product tax rate of 1900 is 19 %. Money is
    // in centimes and quantities are in thousandths of a unit.
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    const db::Product taxed = product(QStringLiteral("Taxed"), 100000, 10000, 0, 1900);
    const db::Product plain = product(QStringLiteral("Plain"), 25000, 0, 0, 0, false);
    const QString client = party();
    // The lines come to 2 × 100000 + (25000 − 1000) = 224000. The discount brings the goods down
    // to 219000 and shipping lifts the taxable base of the stamp to 222000, which is why the order
    // of these two matters to the figures below.
    SaveOptions options;
    options.discount = 5000;
    options.shipping = 3000;
    options.dueDate = QDateTime(QDate(2025, 4, 1), QTime(12, 0), Qt::UTC);
    const db::Document doc =
        await(docs->save(QStringLiteral("invoice"), {line(taxed, 2000, 100000), line(plain, 1000, 25000, 1000)},
                         QStringLiteral("cash"), QStringLiteral("thanks"), 0, client, QStringLiteral("u-1"), options));

    EXPECT_EQ(doc.number, number(QStringLiteral("FA"), 1));
    EXPECT_EQ(doc.kind, QStringLiteral("invoice"));
    EXPECT_EQ(doc.status, QStringLiteral("final"));
    // The subtotal is what remains of 222000 once the VAT is taken out: 222000 − 31220 = 190780.
    // Shipping is inside it, since it carries no VAT of its own.
    EXPECT_EQ(doc.subtotal, 190780);
    // Prices contain their VAT: 200000 × 1900 / 11900 rounds to 31933. The document discount
    // shrinks it in proportion to the goods, 31933 × 219000 / 224000 = 31220,2, kept as 31220.
    EXPECT_EQ(doc.tax, 31220);
    // The stamp is 1 % of 222000, shipping included, and is added on top: 222000 + 2220 = 224220.
    EXPECT_EQ(doc.stamp, 2220);
    EXPECT_EQ(doc.total, 224220);
    EXPECT_EQ(doc.discount, 5000);
    EXPECT_EQ(doc.partyId, client);
    EXPECT_EQ(doc.userId, QStringLiteral("u-1"));
    EXPECT_EQ(doc.note, QStringLiteral("thanks"));
    EXPECT_EQ(doc.deviceId, QStringLiteral("dev-1"));
    EXPECT_EQ(doc.dueDate, options.dueDate);
    // The document takes its date from the fixture's clock, so an exact comparison holds however
    // long the test runs.
    EXPECT_EQ(doc.date, *clock);

    const auto lines = await(docs->linesOf(doc.id));
    ASSERT_EQ(lines.size(), 2u);
    // A line total is the amount before the document discount: only the line's own discount comes
    // off, as the 24000 of the second line shows. The document discount of 5000 stays on the
    // document.
    EXPECT_EQ(lines[0].lineTotal, 200000);
    EXPECT_EQ(lines[0].taxRate, 1900);
    EXPECT_EQ(lines[0].position, 0);
    EXPECT_EQ(lines[1].lineTotal, 24000);
    EXPECT_EQ(lines[1].discount, 1000);
    EXPECT_EQ(lines[1].position, 1);
    EXPECT_EQ(lines[1].deviceId, QStringLiteral("dev-1"));

    // The tracked product leaves the stock; the untracked one does not move.
    EXPECT_EQ(stock(taxed.id), 8000);
    // Two lines were saved but one movement is expected, because the second product was created
    // without stock tracking.
    EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind = 'sale' AND document_id = '") + doc.id + "'"),
              1);
    // The method is cash, but the amount paid passed to save is 0, and it is the amount that
    // decides whether a payment row is written.
    EXPECT_EQ(count(QStringLiteral("payments")), 0);
    const auto audit = sync([&](db::Session& s) { return s.auditLog().selectOne(QStringLiteral("entity = 'document'")); });
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->entityId, doc.id);
    // The action text holds the kind and the formatted total, 224220 centimes. The thousands
    // separator and the space before the currency are no-break spaces (U+00A0), so a comparison
    // with ordinary spaces would fail.
    EXPECT_EQ(audit->action, QStringLiteral("create invoice 2\u00A0242,20\u00A0DA"));
    EXPECT_EQ(audit->userId, QStringLiteral("u-1"));
    EXPECT_EQ(audit->deviceId, QStringLiteral("dev-1"));
    EXPECT_FALSE(audit->details);
}

// The stamp needs three things together: the kind invoice, the method cash and a positive whole
// rate in the settings. The cases drop one of them at a time and expect a stamp of 0, never an
// error, even when the stored setting can't be read as a number.
TEST_F(DocumentSave, StampOnlyOnCashInvoicesAtAWholeRate) {
    const db::Product p = product(QStringLiteral("P"), 100000);
    const std::vector<DocLine> lines = {line(p, 1000, 100000)};
    struct Case {
        std::optional<QString> setting;
        QString kind, method;
        int64_t stamp;
    };
    // The two charged cases show the scale: 100000 × 100 / 10000 = 1000 and 100000 × 150 / 10000 =
    // 1500. A stored rate of -100 gives no stamp rather than a negative one, although the parser
    // itself lets negative numbers through, as the StampRate test shows.
    const Case cases[] = {
        {QStringLiteral("100"), QStringLiteral("invoice"), QStringLiteral("cash"), 1000},
        {QStringLiteral("150"), QStringLiteral("invoice"), QStringLiteral("cash"), 1500},
        {QStringLiteral("100"), QStringLiteral("invoice"), QStringLiteral("card"), 0},
        {QStringLiteral("100"), QStringLiteral("invoice"), QStringLiteral("cheque"), 0},
        {QStringLiteral("100"), QStringLiteral("receipt"), QStringLiteral("cash"), 0},
        {QStringLiteral("100"), QStringLiteral("proforma"), QStringLiteral("cash"), 0},
        {std::nullopt, QStringLiteral("invoice"), QStringLiteral("cash"), 0},
        {QStringLiteral("abc"), QStringLiteral("invoice"), QStringLiteral("cash"), 0},
        {QStringLiteral("-100"), QStringLiteral("invoice"), QStringLiteral("cash"), 0},
        {QStringLiteral("0"), QStringLiteral("invoice"), QStringLiteral("cash"), 0},
        {QStringLiteral("1.5"), QStringLiteral("invoice"), QStringLiteral("cash"), 0},
    };
    for (const Case& c : cases) {
        // The setting outlives a loop step, so the case without one must delete the row; otherwise
        // it would run with the rate left by the case before it.
        if (c.setting)
            setSetting(QStringLiteral("stamp_rate_bp"), *c.setting);
        else
            sync([](db::Session& s) { s.execute(QStringLiteral("DELETE FROM settings WHERE key = 'stamp_rate_bp'")); });
        const DocumentTotals t = await(docs->totals(lines, 0, c.kind, c.method, 0));
        EXPECT_EQ(t.stamp, c.stamp) << c.setting.value_or("absent").toStdString() << " " << c.kind.toStdString() << " "
                                    << c.method.toStdString();
        // The stamp is the sole difference between the total and the lines, so a stamp that was
        // computed but not added, or added twice, fails here.
        EXPECT_EQ(t.total, 100000 + c.stamp);
    }
}

// Fault: a stamp duty of -5 % or of 999 999 999 999 % was stored: the next cash invoice of 480 DA
// carried no stamp, or came to 4 800 000 000 475,20 DA. The service writes a rate from 0 to 100 %
// only, whoever calls it, and refuses any other with nothing written.
TEST_F(DocumentSave, TheStampRateWrittenIsARateFromZeroToAHundred) {
    // A known valid rate is stored first, so that after a refusal the reading can prove the old
    // value survived rather than just that some default came back.
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100"));
    // The values -1 and 10001 sit one step outside the accepted range, so an off-by-one in either
    // comparison shows. The code also tells the two sides apart: below zero is NegativeRate, above
    // 100 % is RateAboveHundred.
    const struct {
        int64_t bp;
        Refusal code;
    } refused[] = {{-500, Refusal::NegativeRate}, {-1, Refusal::NegativeRate}, {10001, Refusal::RateAboveHundred},
                   {99999999999900, Refusal::RateAboveHundred}};
    for (const auto& c : refused) {
        try {
            await(docs->setStampRateBp(c.bp));
            // Reached when the call returns without throwing; without it a rate that was wrongly
            // accepted would pass through the try block unnoticed.
            ADD_FAILURE() << c.bp;
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), c.code) << c.bp;
        }
        EXPECT_EQ(await(docs->stampRateBp()), 100) << c.bp;
    }
    // Both ends of the range, 0 and 10000, are valid, and each value is read back through the
    // service rather than from the table.
    for (const int64_t bp : {int64_t{0}, int64_t{250}, int64_t{10000}}) {
        await(docs->setStampRateBp(bp));
        EXPECT_EQ(await(docs->stampRateBp()), bp);
    }
    // 480 DA of goods on a cash invoice at 1 %: 4,80 DA of stamp duty.
    await(docs->setStampRateBp(100));
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000);
    // The fields stand in the order subtotal, tax, stamp, total. 3 × 16000 = 48000 with no VAT,
    // the stamp is 48000 × 100 / 10000 = 480, and the total is 48480.
    EXPECT_EQ(await(docs->totals({line(soap, 3000, 16000)}, 0, QStringLiteral("invoice"), QStringLiteral("cash"), 0)),
              (DocumentTotals{48000, 0, 480, 48480}));
}

// The parser takes a whole number with an optional sign and surrounding spaces, and answers 0 for
// anything else. It doesn't judge the range: -5 comes back as -5, and it is left to the totals to
// charge nothing for it.
TEST(StampRate, IsTheSettingAsAWholeNumber) {
    struct Case {
        std::optional<QString> setting;
        int64_t rate;
    };
    // Text that is partly a number is rejected as a whole: "1.5" gives 0, not 1, and "1e2" gives
    // 0, not 100. The twenty-digit value doesn't fit in 64 bits and also gives 0 instead of
    // wrapping or being cut to the maximum.
    const Case cases[] = {
        {std::nullopt, 0},        {QStringLiteral(""), 0},    {QStringLiteral("100"), 100},
        {QStringLiteral(" 100 "), 100}, {QStringLiteral("+7"), 7}, {QStringLiteral("-5"), -5},
        {QStringLiteral("abc"), 0}, {QStringLiteral("1.5"), 0}, {QStringLiteral("1e2"), 0},
        {QStringLiteral("-"), 0}, {QStringLiteral("99999999999999999999"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(stampRateFromSetting(c.setting), c.rate) << c.setting.value_or("absent").toStdString();
}

// computeTotals is called here without a database. Its arguments after the lines are the discount,
// kind, method, shipping and stamp rate, and the result lists subtotal, tax, stamp and total.
TEST(Totals, DiscountProratesTheVatAndShippingJoinsTheBase) {
    // At 19 % contained in the price, 11900 splits into 10000 before tax and 1900 of VAT, which
    // keeps the figures below free of rounding.
    DocLine taxed{std::nullopt, QStringLiteral("a"), 1000, 11900, 1900, 0, false};
    // No discount: the VAT of the lines as it is; shipping adds to the total without VAT.
    EXPECT_EQ(computeTotals({taxed}, 0, QStringLiteral("invoice"), QStringLiteral("card"), 500, 0),
              (DocumentTotals{10500, 1900, 0, 12400}));
    // Half the lines taken off: half the VAT.
    EXPECT_EQ(computeTotals({taxed}, 5950, QStringLiteral("quote"), QStringLiteral("cash"), 0, 100),
              (DocumentTotals{5000, 950, 0, 5950}));
    // A discount on lines of no amount leaves the VAT alone instead of dividing by zero.
    DocLine zero{std::nullopt, QStringLiteral("z"), 1000, 0, 1900, 0, false};
    // The function does the arithmetic and accepts a discount beyond the lines, giving -100.
    // Refusing such a document is the job of save, so code that calls computeTotals directly must
    // be ready for a negative total.
    EXPECT_EQ(computeTotals({zero}, 100, QStringLiteral("invoice"), QStringLiteral("card"), 0, 0),
              (DocumentTotals{-100, 0, 0, -100}));
    // Amounts beyond 64 bits are an error, never a wrapped total.
    DocLine huge{std::nullopt, QStringLiteral("h"), 1000, std::numeric_limits<int64_t>::max(), 0, 0, false};
    // One line at the 64-bit maximum still fits; it is the sum of two that overflows. Inside save
    // the same condition is reported as "amount too large", as the refusal cases show.
    EXPECT_THROW(computeTotals({huge, huge}, 0, QStringLiteral("invoice"), QStringLiteral("card"), 0, 0),
                 std::overflow_error);
}

// Every refusal of save, in the order they are checked; each leaves no row and no used number.
TEST_F(DocumentSave, RefusalsStoreNothingAndGiveTheNumberBack) {
    // The cases run one after another on the same database with no clean-up between them, so the
    // zero counts in the loop are cumulative: a row left by one case would also fail those that
    // follow.
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const QString client = party();
    const int64_t max = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        std::function<void()> save;
        QString expected;
    };
    // A case calls save through a lambda so that building the table runs nothing; the saves happen
    // inside failure() in the loop, which turns the exception into text to compare.
    const std::vector<Case> cases = {
        {"no lines", [&] { save(QStringLiteral("invoice"), {}, std::nullopt); }, QStringLiteral("no lines")},
        {"invoice without party", [&] { save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, std::nullopt); },
         QStringLiteral("invoice needs a customer or supplier")},
        {"purchase with an empty party",
         [&] { save(QStringLiteral("purchase"), {line(p, 1000, 1000)}, QString()); },
         QStringLiteral("purchase needs a customer or supplier")},
        {"order without party", [&] { save(QStringLiteral("order"), {line(p, 1000, 1000)}, std::nullopt); },
         QStringLiteral("order needs a customer or supplier")},
        {"purchase return without party",
         [&] { save(QStringLiteral("purchase_return"), {line(p, 1000, 1000)}, std::nullopt); },
         QStringLiteral("purchase_return needs a customer or supplier")},
        {"unknown kind", [&] { save(QStringLiteral("gift"), {line(p, 1000, 1000)}, client); },
         QStringLiteral("unknown document kind")},
        {"kind in capitals", [&] { save(QStringLiteral("Invoice"), {line(p, 1000, 1000)}, client); },
         QStringLiteral("unknown document kind")},
        {"amount beyond 64 bits",
         [&] { save(QStringLiteral("quote"), {line(p, 1000, max), line(p, 1000, max)}, client); },
         QStringLiteral("amount too large")},
        {"stamp beyond 64 bits",
         [&] {
             // A rate of 2000000 is 200 times the amount, so max / 2 fits as a line total and the
             // stamp is what overflows. It has to be written straight into the settings, because
             // setStampRateBp refuses anything above 10000. The unit price is also far beyond a
             // line's bound, yet the overflow is the error expected, so the totals are worked out
             // before that bound is checked.
             setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("2000000"));
             save(QStringLiteral("invoice"), {line(p, 1000, max / 2)}, client);
         },
         QStringLiteral("amount too large")},
        {"discount beyond the lines",
         [&] {
             // The line is worth 1000 and the discount 2000, so the total would be negative with 1
             // paid on it. The discount is the reason expected, which puts its check ahead of the
             // one on payments against a negative total.
             SaveOptions o;
             o.discount = 2000;
             save(QStringLiteral("quote"), {line(p, 1000, 1000)}, client, o, 1);
         },
         QStringLiteral("discount larger than the sale")},
        {"paid on a negative total",
         [&] { save(QStringLiteral("quote"), {line(p, -1000, 1000)}, client, {}, 1); },
         QStringLiteral("nothing can be paid on a negative total")},
        {"unknown product", [&] {
             // The line is built from a real product and then pointed at an id that doesn't exist,
             // so nothing but the reference is wrong.
             DocLine l = line(p, 1000, 1000);
             l.productId = QStringLiteral("nope");
             save(QStringLiteral("invoice"), {l}, client);
         },
         QStringLiteral("state: product not found")},
        {"unknown party", [&] { save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, QStringLiteral("nobody")); },
         QStringLiteral("state: party not found")},
    };
    for (const Case& c : cases) {
        // failure() gives the text of the refusal, so a save refused for another reason than the
        // one expected fails here, not just a save that went through.
        EXPECT_EQ(failure(c.save), c.expected) << c.name;
        EXPECT_EQ(count(QStringLiteral("documents")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("document_lines")), 0) << c.name;
        // The product was created with 5000 in stock, which is itself an opening movement, so that
        // kind is left out of the count.
        EXPECT_EQ(count(QStringLiteral("stock_movements"), QStringLiteral("kind <> 'opening'")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("payments")), 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'document'")), 0) << c.name;
        // An empty sequences table means the refused saves didn't even start a numbering row; a
        // number used up by a refusal would leave a gap in the invoice series.
        EXPECT_EQ(count(QStringLiteral("sequences")), 0) << c.name;
    }
    // The rate of 2000000 set by the stamp case is still stored at this point and must go before
    // ordinary invoices are saved.
    setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("0"));
    EXPECT_EQ(save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, client).number, number(QStringLiteral("FA"), 1));
    EXPECT_EQ(save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, client).number, number(QStringLiteral("FA"), 2));
    // Kinds are numbered separately: two invoices have been saved, and the first quote still gets
    // 1.
    EXPECT_EQ(save(QStringLiteral("quote"), {line(p, 1000, 1000)}, client).number, number(QStringLiteral("DV"), 1));
}

// Fault: a purchase of Jam with 6130000000022 typed into its quantity was stored as 6 130 000 000 022
// DA and as many jars put into stock; a free line priced so alike. Whoever saves a document (the
// editor, an import, a conversion), a line past what the till's line takes, 100 000 units or
// 100 000 000 DA a unit, is refused by name for every kind, and nothing is written; a line at
// either bound, within what a payment settles, is kept.
TEST_F(DocumentSave, ALineNoShopSellsIsRefusedWhateverTheKind) {
    const db::Product jam = product(QStringLiteral("Jam"), 35000, 10000, 29000);
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString kinds[] = {QStringLiteral("receipt"),     QStringLiteral("invoice"),  QStringLiteral("delivery"),
                             QStringLiteral("quote"),       QStringLiteral("proforma"), QStringLiteral("credit_note"),
                             QStringLiteral("purchase"),    QStringLiteral("order"),    QStringLiteral("purchase_return")};
    struct Case {
        const char* name;
        DocLine line;
        const char* refused;  // none: kept
    };
    // Quantities are in thousandths and prices in centimes, so the bounds are 100'000'000 for 100
    // 000 units and 100'000'000'00 for 100 000 000 DA. The cases one step past them catch an
    // off-by-one, and the negative quantity shows that the size counts, not the sign. The two kept
    // lines come to 999 900 000 DA and 900 000 000 DA: the other factor is held down so that the
    // document's total doesn't get it refused.
    const Case cases[] = {
        {"quantity typed from a code", line(jam, 6130000000022000, 100), "line quantity too large: Jam"},
        {"price typed from a code", line(jam, 1000, 613000000002200), "unit price too large: Jam"},
        {"free line's quantity", freeLine(QStringLiteral("Pose"), 6130000000022000, 100),
         "line quantity too large: Pose"},
        {"free line's price", freeLine(QStringLiteral("Pose"), 1000, 613000000002200), "unit price too large: Pose"},
        {"one unit past", line(jam, 100'000'001, 100), "line quantity too large: Jam"},
        {"one centime past", freeLine(QStringLiteral("Pose"), 1000, 100'000'000'01), "unit price too large: Pose"},
        {"below 0 past", line(jam, -100'000'001, 100), "line quantity too large: Jam"},
        {"quantity at its bound", line(jam, 100'000'000, 9'999'00), nullptr},
        {"unit price at its bound", line(jam, 9'000, 100'000'000'00), nullptr},
    };
    for (const QString& kind : kinds) {
        // Purchases, orders and purchase returns are saved against the supplier, the other kinds
        // against the customer.
        const bool supplier = kind == QLatin1String("purchase") || kind == QLatin1String("order") ||
                              kind == QLatin1String("purchase_return");
        for (const Case& c : cases) {
            SCOPED_TRACE(kind.toStdString() + ", " + c.name);
            // The counts are taken afresh for every case, because the two cases at the bounds do
            // store documents and so move the baseline for the next kind.
            const int64_t documents = count(QStringLiteral("documents"));
            const int64_t moves = count(QStringLiteral("stock_movements"));
            // The cost must also be read here and not once at the start: a purchase that is kept
            // re-costs the product, and the refusals of later kinds are compared with that new
            // cost.
            const int64_t cost = productById(jam.id).cost;
            // A valid line comes first, so a refusal has to stop the whole document; saving the
            // good line and dropping the bad one would show in the counts.
            const auto saving = [&] { save(kind, {line(jam, 1000, 100), c.line}, supplier ? atlas : karim); };
            if (c.refused) {
                try {
                    saving();
                    ADD_FAILURE() << "kept";
                } catch (const RefusedException& e) {
                    EXPECT_STREQ(e.what(), c.refused);
                    // The expected code is derived from the text: messages beginning with "line"
                    // concern the quantity, the others the unit price.
                    EXPECT_EQ(e.code(), QByteArray(c.refused).startsWith("line") ? Refusal::LineQuantityTooLarge
                                                                                 : Refusal::UnitPriceTooLarge);
                    // The exception carries the label on its own as well as in the message. For a
                    // free line the label is the sole name there is, having no product behind it.
                    EXPECT_EQ(e.names(), QStringList{c.line.label});
                }
                EXPECT_EQ(count(QStringLiteral("documents")), documents);
                EXPECT_EQ(count(QStringLiteral("stock_movements")), moves);
                EXPECT_EQ(productById(jam.id).cost, cost);
                continue;
            }
            // The value "none" is what failure() returns when nothing was thrown. The product
            // starts with 10 units and a sale of 100 000 is kept, so stock on hand is no limit for
            // save.
            EXPECT_EQ(failure(saving), QStringLiteral("none"));
            EXPECT_EQ(count(QStringLiteral("documents")), documents + 1);
        }
    }
    // A last look over all the stored lines, with the bounds written as raw thousandths and
    // centimes. It would catch a line past a bound that slipped in during any of the cases,
    // including those expected to be kept.
    EXPECT_EQ(count(QStringLiteral("document_lines"), QStringLiteral("qty > 100000000 OR unit_price > 10000000000")), 0);
}

// The doors that make a document from another copy what the source holds: a quote written on
// another PC (replication keeps it as written) whose line no field takes is invoiced with that
// line as it was stored, the figures being no one's typing, as long as the invoice made of it is
// one a payment settles; an order received beyond what it ordered types a new quantity and takes
// the line's bound, and what stays is as it was.
// Fault: the quote of 6 130 000 000 022 units of Jam at 1 DA (a barcode read into its quantity) was
// invoiced at 6 130 000 000 022 DA, Karim then owing as much and Jam's stock −6 130 000 000 012:
// an invoice no payment can settle. The invoice is refused by its total, nothing stored, the quote
// left as it was.
TEST_F(DocumentSave, ADocumentMadeFromAnotherKeepsTheStoredLineWithinWhatAPaymentSettles) {
    const db::Product jam = product(QStringLiteral("Jam"), 35000, 10000, 29000);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString atlas = party(QStringLiteral("supplier"), QStringLiteral("Atlas Wholesale"));
    // Builds a quote by writing the rows directly, as save would refuse these quantities. The
    // header is inserted with its kind and number, then completed by an UPDATE, and the total is
    // made to agree with the single line.
    const auto storedQuote = [&](const QString& number, int64_t qty) {
        return sync([&](db::Session& s) {
            const db::Document quote =
                s.documents().insertReturning(db::DocumentsCompanion::insert(QStringLiteral("quote"), number));
            // The quantity is in thousandths and the price is 100 centimes, so the amount is qty ×
            // 100 / 1000, which is qty / 10.
            const int64_t amount = qty / 10;  // at 1 DA a unit
            s.execute(QStringLiteral("UPDATE documents SET party_id = ?, total = ?, subtotal = ? WHERE id = ?"),
                      {karim, amount, amount, quote.id});
            db::DocumentLinesCompanion l =
                db::DocumentLinesCompanion::insert(quote.id, QStringLiteral("Jam"), qty, 100, amount);
            l.productId = jam.id;
            s.documentLines().insert(l);
            return quote.id;
        });
    };
    // Joins the row counts of five tables into one string, so a single comparison before and after
    // shows that nothing was added or removed, and a failure prints them side by side.
    const auto written = [&] {
        return QStringList{QString::number(count(QStringLiteral("documents"))),
                           QString::number(count(QStringLiteral("document_lines"))),
                           QString::number(count(QStringLiteral("stock_movements"))),
                           QString::number(count(QStringLiteral("payments"))),
                           QString::number(count(QStringLiteral("audit_log")))}
            .join(QLatin1Char('/'));
    };

    const QString past = storedQuote(QStringLiteral("DV-2026-0099"), 6130000000022000);
    const QString before = written();
    try {
        await(docs->convertQuote(past, std::nullopt));
        ADD_FAILURE() << "an invoice of 6 130 000 000 022 DA was stored";
    } catch (const RefusedException& e) {
        // The line itself isn't what is refused here, in contrast to a document that is typed: the
        // code is that of the total, the name given is the kind of document being made, and the
        // figure is the total in centimes, 6130000000022000 / 10 = 613000000002200.
        EXPECT_EQ(e.code(), Refusal::TotalTooLarge);
        EXPECT_EQ(e.names(), QStringList{QStringLiteral("invoice")});
        EXPECT_EQ(e.figure(), std::optional<int64_t>(613000000002200));
    }
    EXPECT_EQ(written(), before);
    // A successful conversion marks its source as converted, as the second quote shows further
    // down. This one is still final, so it can be dealt with and converted later.
    EXPECT_EQ(document(past).status, QStringLiteral("final"));
    EXPECT_EQ(document(past).note, std::nullopt);
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'invoice'")), 0);
    EXPECT_EQ(stock(jam.id), 10000);

    // 150 000 units, more than a line's field takes, at 1 DA: 150 000 DA, invoiced as stored.
    const QString within = storedQuote(QStringLiteral("DV-2026-0100"), 150'000'000);
    const db::Document invoice = await(docs->convertQuote(within, std::nullopt));
    EXPECT_EQ(invoice.total, 15'000'000);
    EXPECT_EQ(document(within).status, QStringLiteral("converted"));
    const std::vector<db::DocumentLine> billed = await(docs->linesOf(invoice.id));
    ASSERT_EQ(billed.size(), 1u);
    EXPECT_EQ(billed[0].qty, 150'000'000);
    EXPECT_EQ(billed[0].unitPrice, 100);

    const db::Document order = save(QStringLiteral("order"), {line(jam, 1000, 29000)}, atlas);
    const std::vector<db::DocumentLine> ordered = await(docs->linesOf(order.id));
    ASSERT_EQ(ordered.size(), 1u);
    // Receiving takes a map from the id of the ordered line to the quantity that arrived, which is
    // why the order's lines are read back first.
    QHash<QString, int64_t> received;
    received.insert(ordered[0].id, 6130000000022000);
    EXPECT_EQ(failure([&] { await(docs->purchaseOrders().receiveOrder(order.id, received, std::nullopt)); }),
              QStringLiteral("line quantity too large: Jam"));
    // An order that fails to be received stays open as it was: its status is unchanged, no
    // purchase is made from it and the product keeps its cost of 29000.
    EXPECT_EQ(document(order.id).status, QStringLiteral("final"));
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'purchase'")), 0);
    EXPECT_EQ(productById(jam.id).cost, 29000);
}

// Fault: Dish soap 3 × 160 = 480 DA less a discount of 1 000 DA was saved as an invoice of
// −520 DA, and its customer then read "520 DA you owe" though nothing was sold or returned. A
// discount below 0 or beyond the lines is refused for every kind, whoever saves it (the editor, a
// conversion, a workshop invoice), and delivery fees make no room for it: the discount comes off
// the goods. Up to the whole of the lines it is taken.
TEST_F(DocumentSave, ADiscountBeyondTheLinesIsRefusedWhateverTheKind) {
    // Three pieces at 16000 make goods of 48000. The product is taxed so that the effect of the
    // discount on the VAT can be checked too.
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000, 0, 1900);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const std::vector<DocLine> lines = {line(soap, 3000, 16000)};
    struct Case {
        int64_t discount, shipping;
        std::optional<int64_t> total;  // none: refused
    };
    // The limit is the goods alone, 48000, and it is inclusive: 48000 passes and 48001 doesn't.
    // With fees of 5000 a full discount leaves a total of 5000, while a discount of 100000 is
    // refused even though fees of 60000 would bring the total back above zero.
    const Case cases[] = {
        {100000, 0, std::nullopt},       // −520 DA
        {100000, 60000, std::nullopt},   // +80 DA with the fees, still beyond the goods
        {48001, 0, std::nullopt},
        {-100, 0, std::nullopt},
        {48000, 0, 0},
        {48000, 5000, 5000},
        {1000, 0, 47000},
    };
    const QString kinds[] = {QStringLiteral("receipt"),     QStringLiteral("invoice"),  QStringLiteral("delivery"),
                             QStringLiteral("quote"),       QStringLiteral("proforma"), QStringLiteral("credit_note"),
                             QStringLiteral("purchase"),    QStringLiteral("order"),    QStringLiteral("purchase_return")};
    for (const QString& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(kind.toStdString() + " discount " + std::to_string(c.discount) + " fees " +
                         std::to_string(c.shipping));
            const int64_t documents = count(QStringLiteral("documents"));
            const int64_t stockBefore = stock(soap.id);
            SaveOptions options;
            options.discount = c.discount;
            options.shipping = c.shipping;
            if (!c.total) {
                // An amount paid is passed along with the bad discount, so a payment recorded
                // ahead of the check would be found by the count below. The accepted saves pass
                // none, which keeps the payments table at zero throughout.
                EXPECT_EQ(failure([&] { save(kind, lines, karim, options, 100); }),
                          QStringLiteral("discount larger than the sale"));
                EXPECT_EQ(count(QStringLiteral("documents")), documents);
                EXPECT_EQ(count(QStringLiteral("payments")), 0);
                EXPECT_EQ(stock(soap.id), stockBefore);
                continue;
            }
            const db::Document doc = save(kind, lines, karim, options);
            EXPECT_EQ(doc.total, *c.total);
            // The goods contain 48000 × 1900 / 11900 = 7664 of VAT. With 1000 off it becomes 7664
            // × 47000 / 48000 = 7504, and with everything off it reaches 0.
            EXPECT_GE(doc.tax, 0);  // the VAT shrinks with the discount, never below 0
        }
    }
    // Nothing refused took a number.
    EXPECT_EQ(save(QStringLiteral("invoice"), lines, karim).number, number(QStringLiteral("FA"), 4));
}

// What each kind does to stock, and which way the money it records at saving goes.
TEST_F(DocumentSave, StockEffectAndPaymentDirectionPerKind) {
    // The table fixes, for each kind, the number prefix, the change of stock in thousandths, the
    // kind of movement and the direction of the money. The same party serves all of them, because
    // what is tested here depends on the kind of document and not on the party.
    const QString supplier = party(QStringLiteral("supplier"), QStringLiteral("Supplier"));
    struct Case {
        QString kind, prefix;
        int64_t stockChange;
        QString movement;  // empty: none
        QString direction;
    };
    const Case cases[] = {
        {QStringLiteral("receipt"), QStringLiteral("TK"), -2000, QStringLiteral("sale"), QStringLiteral("in")},
        {QStringLiteral("invoice"), QStringLiteral("FA"), -2000, QStringLiteral("sale"), QStringLiteral("in")},
        {QStringLiteral("quote"), QStringLiteral("DV"), 0, QString(), QStringLiteral("in")},
        {QStringLiteral("credit_note"), QStringLiteral("AV"), 2000, QStringLiteral("return"), QStringLiteral("out")},
        {QStringLiteral("purchase"), QStringLiteral("BA"), 2000, QStringLiteral("purchase"), QStringLiteral("out")},
        {QStringLiteral("delivery"), QStringLiteral("BL"), -2000, QStringLiteral("sale"), QStringLiteral("in")},
        {QStringLiteral("proforma"), QStringLiteral("FP"), 0, QString(), QStringLiteral("in")},
        {QStringLiteral("order"), QStringLiteral("BC"), 0, QString(), QStringLiteral("in")},
        {QStringLiteral("purchase_return"), QStringLiteral("RF"), -2000, QStringLiteral("sale"), QStringLiteral("in")},
    };
    for (const Case& c : cases) {
        // A product of its own for each kind keeps the stock starting at 10000, so the expected
        // change can be compared without regard to earlier cases. For the purchase, the cost
        // equals the line price, so averaging changes nothing.
        const db::Product p = product(c.kind, 1000, 10000, 1000);
        const db::Product untracked = product(c.kind + QStringLiteral(" service"), 500, 0, 0, 0, false);
        // The document mixes a tracked product, an untracked one and a free line, of which just
        // the first may move stock. The total is 2000 + 500 + 100 = 2600, so the 400 paid is
        // recorded in full.
        const db::Document doc = save(c.kind,
                                      {line(p, 2000, 1000), line(untracked, 1000, 500), freeLine(QStringLiteral("note"), 1000, 100)},
                                      supplier, {}, 400, QStringLiteral("card"));
        EXPECT_EQ(doc.number, number(c.prefix, 1)) << c.kind.toStdString();
        EXPECT_EQ(stock(p.id), 10000 + c.stockChange) << c.kind.toStdString();
        EXPECT_EQ(stock(untracked.id), 0) << c.kind.toStdString();
        const auto moves = sync([&](db::Session& s) {
            return s.stockMovements().select(QStringLiteral("document_id = ?"), {doc.id});
        });
        // An empty movement name stands for a kind that leaves the stock alone; there the document
        // must have no movement row at all, not one with a quantity of zero.
        ASSERT_EQ(moves.size(), c.movement.isEmpty() ? 0u : 1u) << c.kind.toStdString();
        if (!moves.empty()) {
            EXPECT_EQ(moves[0].kind, c.movement) << c.kind.toStdString();
            EXPECT_EQ(moves[0].deviceId, QStringLiteral("dev-1"));
            EXPECT_FALSE(moves[0].note);
        }
        const auto pays = sync([&](db::Session& s) { return s.payments().select(QStringLiteral("document_id = ?"), {doc.id}); });
        ASSERT_EQ(pays.size(), 1u) << c.kind.toStdString();
        EXPECT_EQ(pays[0].direction, c.direction) << c.kind.toStdString();
        EXPECT_EQ(pays[0].amount, 400);
        EXPECT_EQ(pays[0].method, QStringLiteral("card"));
        EXPECT_EQ(pays[0].partyId, supplier);
        // A payment taken at saving counts as cleared straight away and has no reference or due
        // date, card payments included.
        EXPECT_TRUE(pays[0].cleared);
        EXPECT_FALSE(pays[0].reference);
        EXPECT_FALSE(pays[0].dueDate);
    }
}

// Paying too much is not an error: 5000 given on a total of 1000 is stored as 1000. Amounts of
// zero or less are accepted as well and simply leave no payment row. Compare the refusal cases,
// where a positive payment on a negative total is rejected.
TEST_F(DocumentSave, PaidIsLimitedToTheTotalAndNothingPaidWritesNoPayment) {
    const db::Product p = product(QStringLiteral("P"), 1000);
    const QString client = party();
    const db::Document over = save(QStringLiteral("receipt"), {line(p, 1000, 1000)}, client, {}, 5000);
    const db::Document none = save(QStringLiteral("receipt"), {line(p, 1000, 1000)}, client, {}, 0);
    const db::Document negative = save(QStringLiteral("receipt"), {line(p, 1000, 1000)}, client, {}, -10);
    EXPECT_EQ(sync([&](db::Session& s) { return s.payments().selectOne(QStringLiteral("document_id = ?"), {over.id}); })->amount,
              1000);
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("document_id = '") + none.id + "'"), 0);
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("document_id = '") + negative.id + "'"), 0);
}

// The purchase worked through by hand: landing costs shared by line amount, then averaged
// with the stock held before at its cost.
TEST_F(DocumentSave, PurchaseRecostsWithLandingAndAverage) {
    const QString supplier = party(QStringLiteral("supplier"), QStringLiteral("Supplier"));
    const db::Product held = product(QStringLiteral("Held"), 90000, 10000, 45000);
    const db::Product fresh = product(QStringLiteral("Fresh"), 40000, 0, 0);
    const db::Product service = product(QStringLiteral("Service"), 1000, 0, 300, 0, false);
    SaveOptions options;
    // Shared by line amount, 500000 and 100000 out of 600000, the 60000 splits into 50000 and
    // 10000. That adds 5000 to each of the 10 held pieces and 2000 to each of the 5 fresh ones.
    options.landing = 60000;
    const db::Document doc =
        save(QStringLiteral("purchase"), {line(held, 10000, 50000), line(fresh, 5000, 20000)}, supplier, options);
    // Landing is spread over the costs, not added to what is owed.
    EXPECT_EQ(doc.total, 600000);
    EXPECT_EQ(stock(held.id), 20000);
    // 50000 + 5000 landed = 55000, averaged with 10 pieces at 45000.
    EXPECT_EQ(productById(held.id).cost, 50000);
    // Nothing was in stock, so there is nothing to average with and the landed cost is taken as it
    // is: 20000 + 2000 = 22000.
    EXPECT_EQ(productById(fresh.id).cost, 22000);
    EXPECT_EQ(productById(held.id).price, 90000);
    EXPECT_EQ(productById(held.id).deviceId, QStringLiteral("dev-1"));
    const auto history = sync([&](db::Session& s) {
        return s.priceHistory().select(QStringLiteral("product_id = ? AND reason IS NOT NULL"), {held.id});
    });
    // The purchase leaves one history row for the product, with the document number as its reason.
    // The selling price appears unchanged on both sides, since re-costing touches the cost alone.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].oldCost, 45000);
    EXPECT_EQ(history[0].newCost, 50000);
    EXPECT_EQ(history[0].oldPrice, 90000);
    EXPECT_EQ(history[0].newPrice, 90000);
    EXPECT_EQ(history[0].reason, doc.number);
    EXPECT_FALSE(history[0].userId);
    EXPECT_EQ(history[0].deviceId, QStringLiteral("dev-1"));

    // Without the held stock the landed cost stands; a free-text line shares the landing
    // costs without receiving any, and an untracked line is not re-costed.
    const db::Product other = product(QStringLiteral("Other"), 40000, 0, 0);
    save(QStringLiteral("purchase"),
         {line(other, 10000, 50000), freeLine(QStringLiteral("Freight"), 1000, 100000), line(service, 1000, 100)},
         supplier, options);
    // 60000 × 500000 / 600100 over 10 pieces: 4999,17 → 4999 per piece.
    EXPECT_EQ(productById(other.id).cost, 54999);
    // The untracked product still counts for 100 in the base of 600100 that the landing is divided
    // by, but its cost stays at the 300 it had.
    EXPECT_EQ(productById(service.id).cost, 300);
}

// Covers the cases in which a plain weighted average would be wrong or impossible. In all of them
// the stock still moves by the quantity of the line; what varies is whether the cost is kept,
// replaced or averaged.
TEST_F(DocumentSave, RecostingLeavesCostsAloneWhereThereIsNothingToAverage) {
    const QString supplier = party(QStringLiteral("supplier"), QStringLiteral("Supplier"));
    const int64_t historyBefore = count(QStringLiteral("price_history"));
    struct Case {
        const char* name;
        int64_t stockBefore, costBefore, qty, unitPrice, costAfter;
    };
    // With no positive stock or no known cost before, the line's cost replaces the old one.
    // Averaging 5 pieces at 0 with 2 at 3000 would give 857, and -4 pieces at 1000 with 2 at 3000
    // would even give -1000. A line priced at 0 says nothing about the cost, so the old one is
    // kept.
    const Case cases[] = {
        {"no cost on the line", 5000, 1000, 2000, 0, 1000},
        {"pieces sent back on a purchase", 2000, 1000, -2000, 3000, 1000},  // would divide by 0
        {"no stock before", 0, 1000, 2000, 3000, 3000},
        {"negative stock before", -4000, 1000, 2000, 3000, 3000},
        {"no cost before", 5000, 0, 2000, 3000, 3000},
        {"the same cost again", 5000, 3000, 2000, 3000, 3000},
        {"average rounds half away from zero", 1000, 1000, 1000, 1001, 1001},  // (1000 + 1001) / 2 = 1000,5
    };
    int64_t changes = 0;
    for (const Case& c : cases) {
        const db::Product p = product(QString::fromLatin1(c.name), 9999, c.stockBefore, c.costBefore);
        save(QStringLiteral("purchase"), {line(p, c.qty, c.unitPrice)}, supplier);
        EXPECT_EQ(stock(p.id), c.stockBefore + c.qty) << c.name;  // the stock always moves
        EXPECT_EQ(productById(p.id).cost, c.costAfter) << c.name;
        // A history row is expected just when the cost really changes, so buying again at the same
        // cost must add none. The running count catches both a missing row and a superfluous one.
        if (c.costAfter != c.costBefore) ++changes;
        EXPECT_EQ(count(QStringLiteral("price_history"), QStringLiteral("reason IS NOT NULL")), changes) << c.name;
    }
    // Rows without a reason don't come from a purchase. Their number is still what it was before
    // the products were made, so neither creating the products nor saving the documents added one.
    EXPECT_EQ(count(QStringLiteral("price_history"), QStringLiteral("reason IS NULL")), historyBefore);
}

// With skipStock the document, its line, the payment and the audit row are written as usual. The
// cost is left alone together with the stock: an average of 1 piece at 1000 with 1 at 5000 would
// have given 3000.
TEST_F(DocumentSave, SkipStockWritesTheRestButNoMovementOrCost) {
    const QString supplier = party(QStringLiteral("supplier"), QStringLiteral("Supplier"));
    const db::Product p = product(QStringLiteral("P"), 9000, 1000, 1000);
    SaveOptions options;
    options.skipStock = true;
    const db::Document doc = save(QStringLiteral("purchase"), {line(p, 1000, 5000)}, supplier, options, 5000);
    EXPECT_EQ(stock(p.id), 1000);
    EXPECT_EQ(productById(p.id).cost, 1000);
    EXPECT_EQ(count(QStringLiteral("document_lines"), QStringLiteral("document_id = '") + doc.id + "'"), 1);
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("direction = 'out'")), 1);
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity = 'document'")), 1);
}

// Two invoices on the same product and party make sure that cancelling is limited to the rows of
// one document. The clock is moved on before the call so that the time of the change differs from
// the time of saving.
TEST_F(DocumentSave, CancelStopsTheStockAndPaymentsOfTheDocumentOnly) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const QString client = party();
    const db::Document doc = save(QStringLiteral("invoice"), {line(p, 2000, 1000)}, client, {}, 2000);
    const db::Document other = save(QStringLiteral("invoice"), {line(p, 1000, 1000)}, client, {}, 1000);
    *clock = clock->addSecs(60);
    await(docs->cancel(doc.id, QStringLiteral("u-2")));

    const db::Document cancelled = document(doc.id);
    EXPECT_EQ(cancelled.status, QStringLiteral("cancelled"));
    EXPECT_EQ(cancelled.updatedAt, *clock);
    // From 5000, the sales took 2000 and 1000. Cancelling gives back the 2000 of the first
    // invoice, and the second keeps its effect: 5000 − 1000 = 4000.
    EXPECT_EQ(stock(p.id), 4000);
    // The payment of the cancelled invoice is marked as deleted, and readers leave it out by
    // testing deleted_at; the one that remains belongs to the other invoice.
    EXPECT_EQ(count(QStringLiteral("payments"), QStringLiteral("deleted_at IS NULL")), 1);
    EXPECT_EQ(await(docs->linesOf(doc.id)).size(), 1u);  // lines stay
    EXPECT_EQ(document(other.id).status, QStringLiteral("final"));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'cancel' AND user_id = 'u-2'")), 1);

    // Cancelling again is harmless; an unknown id is an error that writes nothing.
    await(docs->cancel(doc.id, std::nullopt));
    // The second call is logged again, hence two audit rows, but the stock isn't given back twice:
    // it stays at 4000.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'cancel'")), 2);
    EXPECT_EQ(stock(p.id), 4000);
    EXPECT_EQ(failure([&] { await(docs->cancel(QStringLiteral("nope"), std::nullopt)); }),
              QStringLiteral("state: document not found"));
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'cancel'")), 2);
}

// Also shows that a quote can be saved without a party, unlike an invoice or a purchase.
TEST_F(DocumentSave, LinesOfAreByPositionWithoutDeletedOnes) {
    const db::Product p = product(QStringLiteral("P"), 1000);
    const db::Document doc = save(QStringLiteral("quote"),
                                  {freeLine(QStringLiteral("a"), 1000, 1), freeLine(QStringLiteral("b"), 1000, 2),
                                   line(p, 1000, 3)},
                                  std::nullopt);
    sync([&](db::Session& s) {
        // Deleting sets a mark on the row and leaves the other positions as they are, so the
        // remaining lines hold 0 and 2. Code that reads lines must rely on the order of positions,
        // not on their being consecutive.
        s.documentLines().setDeleted(QStringLiteral("document_id = ? AND label = 'b'"), {doc.id}, true);
    });
    const auto lines = await(docs->linesOf(doc.id));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].label, QStringLiteral("a"));
    EXPECT_FALSE(lines[0].productId);
    EXPECT_EQ(lines[1].label, QStringLiteral("P"));
    EXPECT_EQ(lines[1].productId, p.id);
    // An unknown id gives an empty list here, whereas cancel reports an error for it.
    EXPECT_TRUE(await(docs->linesOf(QStringLiteral("nope"))).empty());
}

// Price levels fall back downwards: level 3 tries price3, then price2, then price, and level 2
// tries price2, then price. Any other level uses price, and useCost overrides the level
// altogether.
TEST(DocLines, FromProductTakesThePriceOfTheLevelWithFallbacks) {
    db::Product p;
    p.id = QStringLiteral("p-1");
    p.name = QStringLiteral("Name");
    p.taxRate = 900;
    p.trackStock = false;
    p.cost = 70;
    struct Case {
        int64_t price, price2, price3;
        int level;
        bool useCost;
        int64_t expected;
    };
    // A level price counts as set when it is above zero, so both 0 and -5 lead to the fallback.
    // For example, level 3 with prices 100, 90 and 0 gives 90, and with 100, 0 and 80 it gives 80
    // without looking at the gap below.
    const Case cases[] = {
        {100, 90, 80, 1, false, 100}, {100, 90, 80, 2, false, 90},  {100, 90, 80, 3, false, 80},
        {100, 0, 80, 2, false, 100},  {100, 90, 0, 3, false, 90},   {100, 0, 0, 3, false, 100},
        {100, 0, 80, 3, false, 80},   {100, 90, 80, 4, false, 100}, {100, 90, 80, 0, false, 100},
        {100, 90, 80, 3, true, 70},   {100, -5, -5, 3, false, 100},
    };
    for (const Case& c : cases) {
        p.price = c.price;
        p.price2 = c.price2;
        p.price3 = c.price3;
        const DocLine l = DocLine::fromProduct(p, c.level, c.useCost);
        EXPECT_EQ(l.unitPrice, c.expected) << c.level << " " << c.price2 << " " << c.price3 << " " << c.useCost;
        // Comparing the whole line checks the defaults too: a quantity of 1000, which is one unit,
        // no discount, and the tax rate and stock tracking copied from the product.
        EXPECT_EQ(l, (DocLine{QStringLiteral("p-1"), QStringLiteral("Name"), 1000, c.expected, 900, 0, false}));
    }
}

// The amount is qty × price / 1000, rounded, less the line discount. The VAT is the part contained
// in that amount: amount × rate / (10000 + rate).
TEST(DocLines, AmountRoundsHalfAwayFromZeroAndVatIsContained) {
    struct Case {
        int64_t qty, price, discount, rate, amount, vat;
    };
    // 335 × 100 / 1000 is 33,5 and becomes 34; the same return, at -33,5, becomes -34. Rounding
    // symmetrically lets a line and its reversal cancel out exactly, and the VAT keeps the sign of
    // the amount for the same reason.
    const Case cases[] = {
        {1000, 11900, 0, 1900, 11900, 1900}, {335, 100, 0, 0, 34, 0},       {-335, 100, 0, 0, -34, 0},
        {2000, 100000, 0, 1900, 200000, 31933}, {1000, 25000, 1000, 0, 24000, 0}, {-1000, 11900, 0, 1900, -11900, -1900},
    };
    for (const Case& c : cases) {
        const DocLine l{std::nullopt, QStringLiteral("x"), c.qty, c.price, c.rate, c.discount, false};
        EXPECT_EQ(l.amount(), c.amount) << c.qty << " × " << c.price;
        EXPECT_EQ(l.vat(), c.vat) << c.qty << " × " << c.price;
    }
}

// The discount of a returned line is the sold discount × returned quantity / sold quantity, so
// bringing back everything refunds exactly what was paid and no more.
TEST(DocLines, ReturnedPartSharesTheSoldDiscount) {
    db::DocumentLine sold;
    sold.id = QStringLiteral("l-1");
    sold.productId = QStringLiteral("p-1");
    sold.label = QStringLiteral("Shoes");
    sold.qty = 2000;
    sold.unitPrice = 50000;
    sold.taxRate = 1900;
    sold.discount = 10000;
    // 2 pieces at 500,00 with 100,00 off: each piece cost the customer 450,00.
    const DocLine one = DocLine::returnOf(sold, 1000);
    // It names the sold line it brings back.
    EXPECT_EQ(one, (DocLine{QStringLiteral("p-1"), QStringLiteral("Shoes"), 1000, 50000, 1900, 5000, true,
                            QStringLiteral("l-1")}));
    EXPECT_EQ(one.amount(), 45000);
    // The full return carries the full discount: 2 × 50000 − 10000 = 90000.
    EXPECT_EQ(DocLine::returnOf(sold, 2000).amount(), 90000);
    // A thousandth of a unit still gets its share, 10000 × 1 / 2000 = 5. The last argument says
    // whether the returned goods go back into tracked stock; left out, it is true.
    EXPECT_EQ(DocLine::returnOf(sold, 1, false).discount, 5);
    EXPECT_FALSE(DocLine::returnOf(sold, 1000, false).trackStock);
    sold.discount = 3;
    EXPECT_EQ(DocLine::returnOf(sold, 1000).discount, 2);  // 1,5 rounds away from zero
    sold.qty = 0;
    // A sold quantity of zero would make the share a division by zero, so the returned line gets
    // no discount instead.
    EXPECT_EQ(DocLine::returnOf(sold, 1000).discount, 0);
}

}  // namespace
