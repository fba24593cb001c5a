// The period reports over final documents, lines and payments.
#include "cash_money_fixture.h"

#include "core/services/document_service.h"

#include <array>

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::test;

namespace {

// A period here runs from its start up to, but not including, its end: a receipt dated exactly at
// to is left out, one dated at from would count. Each test writes final documents through the
// fixture, then reads them back through the two report objects, reports and more. Amounts are
// whole hundredths, quantities are thousandths (1000 is one unit) and tax rates are hundredths of
// a percent (1900 is 19 %).
class ReportServiceTest : public CashMoneyFixture {
protected:
    const QDateTime from = local(2025, 3, 1);
    const QDateTime to = local(2025, 3, 4);  // three days
    // Falls on the middle of the three days, so a document dated noon leaves an empty day on each
    // side of it.
    const QDateTime noon = local(2025, 3, 2, 12);
};

// The same pair of documents is read by each section, because sections treat a credit note
// differently: some subtract it, some show it apart and some ignore it.
TEST_F(ReportServiceTest, ASaleAndACreditNote) {
    const QString p = product(QStringLiteral("Tea"), 3000);
    const QString client = party(QStringLiteral("customer"));
    // Cost is quantity times unit cost over 1000: 2000 × 3000 / 1000 = 6000 for this sale, and 500
    // × 3000 / 1000 = 1500 for the return below.
    document({.kind = QStringLiteral("receipt"), .total = 10000, .date = noon, .tax = 1597, .partyId = client,
              .userId = QStringLiteral("u1"), .lines = {{.productId = p, .label = QStringLiteral("Tea"),
                                                         .qty = 2000, .lineTotal = 10000, .taxRate = 1900}}});
    document({.kind = QStringLiteral("credit_note"), .total = 2500, .date = noon.addSecs(60), .tax = 399,
              .partyId = client, .userId = QStringLiteral("u1"),
              .lines = {{.productId = p, .label = QStringLiteral("Tea"), .qty = 500, .lineTotal = 2500,
                         .taxRate = 1900}}});

    const ReportSummary sum = await(reports->summary(from, to));
    // In order: revenue, returns, cost, VAT and number of sales. Returns stay apart from revenue
    // and their cost is taken off, but the VAT stays at the sale's 1597, without subtracting the
    // credit note's 399, and the credit note is not counted as a sale.
    EXPECT_EQ(sum, (ReportSummary{10000, 2500, 6000 - 1500, 1597, 1}));
    EXPECT_EQ(sum.margin(), 7500 - 4500);
    // The rate is taken over net sales, 10000 − 2500, not over revenue: 3000 / 7500 = 0.4.
    EXPECT_DOUBLE_EQ(sum.marginRate(), 3000.0 / 7500.0);

    const auto days = await(reports->salesByDay(from, to));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (DayTotal{local(2025, 3, 1), 0}));
    EXPECT_EQ(days[1], (DayTotal{local(2025, 3, 2), 7500}));
    EXPECT_EQ(days[2], (DayTotal{local(2025, 3, 3), 0}));

    const auto users = await(more->salesByUser(from, to));
    // The credit note lowers its user's total to 7500 but leaves the count at one sale.
    EXPECT_EQ(users, (std::vector<Ranked>{{QStringLiteral("u1"), 7500, 1}}));
    const auto top = await(reports->topProducts(from, to));
    // Best sellers ignore credit notes: quantity and revenue remain those of the sale, and the
    // margin is 10000 − 6000.
    EXPECT_EQ(top, (std::vector<ProductStat>{{QStringLiteral("Tea"), 2000, 10000, 10000 - 6000}}));
    // Customers are also ranked by sales alone, so the returned 2500 is not taken off.
    EXPECT_EQ(await(more->topCustomers(from, to)), (std::vector<Ranked>{{client, 10000, 1}}));
    const VatByRate vat = await(more->vatByRate(from, to));
    ASSERT_EQ(vat.lines.size(), 1u);
    EXPECT_EQ(vat.lines[0].rate, 1900);
    // Both documents have one rate, so base and VAT together must give the net 10000 − 2500,
    // however rounding splits them.
    EXPECT_EQ(vat.lines[0].base + vat.lines[0].vat, 7500);
}

TEST_F(ReportServiceTest, DocumentsThatNeverCount) {
    const QString p = product(QStringLiteral("P"), 100);
    const QString client = party(QStringLiteral("customer"));
    const std::vector<LineSpec> line = {{.productId = p, .qty = 1000, .lineTotal = 500, .taxRate = 1900, .discount = 5}};
    // Each entry has one reason to be left out: cancelled, deleted, a kind that is neither a sale
    // nor a credit note, or a date outside the period. The last two entries check its edges, one
    // second before the start and exactly at the end.
    const DocSpec never[] = {
        {.kind = QStringLiteral("invoice"), .total = 500, .date = noon, .status = QStringLiteral("cancelled")},
        {.kind = QStringLiteral("receipt"), .total = 500, .date = noon, .deleted = true},
        {.kind = QStringLiteral("credit_note"), .total = 500, .date = noon, .status = QStringLiteral("cancelled")},
        {.kind = QStringLiteral("quote"), .total = 500, .date = noon},
        {.kind = QStringLiteral("purchase"), .total = 500, .date = noon},
        {.kind = QStringLiteral("delivery"), .total = 500, .date = noon},
        {.kind = QStringLiteral("order"), .total = 500, .date = noon},
        {.kind = QStringLiteral("proforma"), .total = 500, .date = noon},
        {.kind = QStringLiteral("purchase_return"), .total = 500, .date = noon},
        {.kind = QStringLiteral("receipt"), .total = 500, .date = from.addSecs(-1)},
        {.kind = QStringLiteral("receipt"), .total = 500, .date = to},
    };
    // Each entry is copied so that the const array can be completed with what they share. Tax,
    // discounts, stamp, customer and a product line are all non-zero, so that a document wrongly
    // let in would show in the sections that read them.
    for (DocSpec d : never) {
        d.tax = 80;
        d.discount = 5;
        d.stamp = 5;
        d.partyId = client;
        d.lines = line;
        document(d);
    }
    EXPECT_EQ(await(reports->summary(from, to)), ReportSummary{});
    // With no sales the net is 0, and the rate must come out as 0 rather than as a division by
    // zero.
    EXPECT_DOUBLE_EQ(await(reports->summary(from, to)).marginRate(), 0.0);
    EXPECT_TRUE(await(reports->topProducts(from, to)).empty());
    // An empty period still lists its days, each with a total of 0, so the list itself is not
    // expected to be empty.
    for (const DayTotal& d : await(reports->salesByDay(from, to))) EXPECT_EQ(d.total, 0);
    EXPECT_EQ(await(more->vatByRate(from, to)), VatByRate{});
    EXPECT_EQ(await(more->discounts(from, to)), 0);
    EXPECT_TRUE(await(more->topCustomers(from, to)).empty());
    EXPECT_TRUE(await(more->salesByCategory(from, to)).empty());
    EXPECT_EQ(await(more->salesByHour(from, to)), HourTotals{});
    EXPECT_TRUE(await(more->salesByUser(from, to)).empty());
}

TEST_F(ReportServiceTest, CostIsTruncatedPerLineAtThePresentCost) {
    const QString p333 = product(QStringLiteral("A"), 333);
    const QString p999 = product(QStringLiteral("B"), 999);
    const QString dropped = product(QStringLiteral("C"), 5000);
    // Line by line the costs are 3000 × 333 / 1000 = 999, then 1 × 999 / 1000 = 0 twice, then
    // nothing for the free text. Adding the two small lines before dividing would give 1998 / 1000
    // = 1 and a total of 1000.
    document({.kind = QStringLiteral("invoice"), .total = 1000, .date = noon,
              .lines = {{.productId = p333, .qty = 3000, .lineTotal = 600},
                        {.productId = p999, .qty = 1, .lineTotal = 100},
                        {.productId = p999, .qty = 1, .lineTotal = 100},
                        {.label = QStringLiteral("free text"), .qty = 1000, .lineTotal = 100},
                        {.productId = dropped, .qty = 1000, .lineTotal = 100}}});
    // A product deleted later still has its row; a line whose product row is gone adds no cost.
    sync([&](Session& s) {
        s.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        s.execute(QStringLiteral("DELETE FROM products WHERE id = ?"), {dropped});
        s.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    // The removed product would have added 1000 × 5000 / 1000 = 5000; without its row, the cost is
    // that of the first line alone.
    EXPECT_EQ(await(reports->summary(from, to)).cost, 999);

    // Cost above net sales: a negative margin rate.
    const QString dear = product(QStringLiteral("D"), 5000);
    // A sale given away adds 5000 of cost and no revenue, bringing the total cost to 5999 against
    // net sales of 1000. The margin is then −4999 and the rate −4.999: neither is held at zero.
    document({.kind = QStringLiteral("receipt"), .total = 0, .date = noon,
              .lines = {{.productId = dear, .qty = 1000, .lineTotal = 0}}});
    const ReportSummary sum = await(reports->summary(from, to));
    EXPECT_EQ(sum.margin(), 1000 - 5999);
    EXPECT_DOUBLE_EQ(sum.marginRate(), (1000.0 - 5999.0) / 1000.0);
}

// What is paid back to a customer is taken off its method's total, while payments with a supplier
// are left out in both directions.
TEST_F(ReportServiceTest, PaymentsByMethodLeaveSuppliersOut) {
    const QString client = party(QStringLiteral("customer"));
    const QString supplier = party(QStringLiteral("supplier"));
    payment({.amount = 1000, .date = noon, .partyId = client});
    payment({.amount = 400, .date = noon});  // a sale without a customer
    payment({.amount = 9000, .date = noon, .partyId = supplier});
    payment({.amount = 9000, .direction = QStringLiteral("out"), .date = noon, .partyId = supplier});
    payment({.amount = 200, .direction = QStringLiteral("out"), .date = noon, .partyId = client});
    // A cheque not yet cleared counts in full, at the date of its payment.
    payment({.amount = 3000, .method = QStringLiteral("cheque"), .date = noon, .partyId = client, .cleared = false});
    payment({.amount = 50, .method = QStringLiteral("card"), .date = noon});
    payment({.amount = 7, .date = to});
    // Cash is 1000 + 400 − 200 = 1200: payments that name no method here are cash, and the 7 dated
    // at the end of the period is left out. Methods are listed from the largest total down.
    EXPECT_EQ(await(reports->paymentsByMethod(from, to)),
              (std::vector<MethodTotal>{{QStringLiteral("cheque"), 3000},
                                        {QStringLiteral("cash"), 1200},
                                        {QStringLiteral("card"), 50}}));
}

TEST_F(ReportServiceTest, TopProductsGroupByProductOrByLabel) {
    std::vector<LineSpec> lines;
    // The revenues 100 to 110 all differ, so the ranking has no ties and the expected places are
    // certain.
    for (int i = 0; i < 11; ++i) {
        const QString p = product(QStringLiteral("P%1").arg(i), 10);
        lines.push_back({.productId = p, .label = QStringLiteral("P%1").arg(i), .qty = 1000, .lineTotal = 100 + i});
    }
    // Lines without a product are grouped by label: these two make one entry of quantity 3000 and
    // revenue 600.
    lines.push_back({.label = QStringLiteral("Service"), .qty = 1000, .lineTotal = 300});
    lines.push_back({.label = QStringLiteral("Service"), .qty = 2000, .lineTotal = 300});
    lines.push_back({.label = QStringLiteral("Other"), .qty = 1000, .lineTotal = 50});
    // The document's total need not match its lines: best sellers are added up from the line
    // totals.
    document({.kind = QStringLiteral("receipt"), .total = 2000, .date = noon, .lines = lines});
    document({.kind = QStringLiteral("credit_note"), .total = 2000, .date = noon,
              .lines = {{.label = QStringLiteral("Service"), .qty = 9000, .lineTotal = 9000}}});

    const auto top = await(reports->topProducts(from, to));
    // There are 13 groups, eleven products, Service and Other, and the list stops at ten.
    ASSERT_EQ(top.size(), 10u);
    // A group without a product has no cost, so its margin equals its revenue. The credit note's
    // 9000 would change both figures if it counted.
    EXPECT_EQ(top[0], (ProductStat{QStringLiteral("Service"), 3000, 600, 600}));
    EXPECT_EQ(top[1], (ProductStat{QStringLiteral("P10"), 1000, 110, 100}));
    // After Service come P10 down to P2, which fills the ten places; P1, P0 and Other are cut.
    EXPECT_EQ(top[9].label, QStringLiteral("P2"));
}

TEST_F(ReportServiceTest, TopProductsTakeTheLatestLabelAndCostEachLine) {
    const QString p = product(QStringLiteral("Renamed"), 333);
    document({.kind = QStringLiteral("receipt"), .total = 100, .date = noon.addSecs(-60),
              .lines = {{.productId = p, .label = QStringLiteral("Old name"), .qty = 1, .lineTotal = 50},
                        {.productId = p, .label = QStringLiteral("Old name"), .qty = 1, .lineTotal = 50}}});
    // The later document gives the entry its label. Neither the older label nor the product's own
    // name, Renamed, is shown.
    document({.kind = QStringLiteral("invoice"), .total = 1500, .date = noon,
              .lines = {{.productId = p, .label = QStringLiteral("New name"), .qty = 3000, .lineTotal = 1500}}});
    // 1 × 333 / 1000 truncates to 0 on each line; 3000 × 333 / 1000 = 999.
    EXPECT_EQ(await(reports->topProducts(from, to)),
              (std::vector<ProductStat>{{QStringLiteral("New name"), 3002, 1600, 1600 - 999}}));
}

TEST_F(ReportServiceTest, SalesByDayListsEveryDayOfThePeriod) {
    // The first and last seconds of 2 March both belong to that day: 400 + 600 = 1000.
    document({.kind = QStringLiteral("receipt"), .total = 400, .date = local(2025, 3, 2, 0, 0)});
    document({.kind = QStringLiteral("invoice"), .total = 600, .date = local(2025, 3, 2, 23, 59, 59)});
    document({.kind = QStringLiteral("credit_note"), .total = 100, .date = local(2025, 3, 3, 8)});
    // The period starts at 15:00, yet the first entry is still dated at the midnight of that day.
    const auto days = await(reports->salesByDay(local(2025, 3, 1, 15), to));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (DayTotal{local(2025, 3, 1), 0}));
    EXPECT_EQ(days[1], (DayTotal{local(2025, 3, 2), 1000}));
    // A day with only a credit note goes below zero.
    EXPECT_EQ(days[2], (DayTotal{local(2025, 3, 3), -100}));
}

TEST_F(ReportServiceTest, SalesByDayFollowsTheCalendarWhereTheClocksChange) {
    // Set before any date of this test is made, because startOfDay and local times depend on the
    // zone in force.
    const ScopedTimeZone paris("Europe/Paris");
    // 30 March 2025 lasts 23 hours in Paris, 26 October 25 hours.
    struct Case {
        QDate day;
        int hours;
    } cases[] = {{QDate(2025, 3, 30), 23}, {QDate(2025, 10, 26), 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const QDateTime start = c.day.startOfDay();
        // Checks that the zone really changes its clocks on these days; otherwise the rest would
        // pass without testing anything.
        ASSERT_EQ(start.secsTo(c.day.addDays(1).startOfDay()), c.hours * 3600);
        // The amounts 1, 10 and 100 tell from the sum which receipts a day holds. Counting every
        // day as 24 hours would give 111 for the short day, taking in the next midnight, and 1 for
        // the long one, losing its last second.
        document({.kind = QStringLiteral("receipt"), .total = 1, .date = start});
        document({.kind = QStringLiteral("receipt"), .total = 10, .date = start.addSecs(c.hours * 3600 - 1)});
        document({.kind = QStringLiteral("receipt"), .total = 100, .date = start.addSecs(c.hours * 3600)});

        const auto days = await(reports->salesByDay(c.day.addDays(-1).startOfDay(), c.day.addDays(2).startOfDay()));
        ASSERT_EQ(days.size(), 3u);
        EXPECT_EQ(days[0], (DayTotal{c.day.addDays(-1).startOfDay(), 0}));
        EXPECT_EQ(days[1], (DayTotal{start, 11}));
        EXPECT_EQ(days[2], (DayTotal{c.day.addDays(1).startOfDay(), 100}));

        // The hours of the long and short days are local hours too.
        const HourTotals hours = await(more->salesByHour(start, c.day.addDays(1).startOfDay()));
        EXPECT_EQ(hours[0], 1);
        // The last second is 23:59:59 on the clock, so it belongs to hour 23, though 22 full hours
        // have passed on the short day and 24 on the long one.
        EXPECT_EQ(hours[23], 10);
    }
}

TEST_F(ReportServiceTest, VatPerRateScalesLinesByTheDocumentsDiscount) {
    // A receipt of 1 000 with a discount of 100 and one line at 19 %.
    document({.kind = QStringLiteral("receipt"), .total = 900, .date = noon, .discount = 100,
              .lines = {{.qty = 1000, .lineTotal = 1000, .taxRate = 1900}}});
    // The line's share is 1000 × 900 / 1000 = 900, VAT included. The base is 900 / 1.19 = 756.3,
    // rounded to 756, and the VAT is the remaining 144, so the two always add up to the share.
    EXPECT_EQ(await(more->vatByRate(from, to)), (VatByRate{{{1900, 756, 144}}, 0}));

    // A rate of 0, a credit note subtracted, a share that is a fraction, stamps of invoices only.
    document({.kind = QStringLiteral("invoice"), .total = 2020, .date = noon, .stamp = 20,
              .lines = {{.qty = 1000, .lineTotal = 2000}}});
    // The discount brings each line of 150 to 100. The receipt's stamp of 999 must not reach the
    // stamp total, which stays at the invoice's 20.
    document({.kind = QStringLiteral("receipt"), .total = 200, .date = noon, .discount = 100, .stamp = 999,
              .lines = {{.qty = 1000, .lineTotal = 150, .taxRate = 900}, {.qty = 1000, .lineTotal = 150}}});
    document({.kind = QStringLiteral("credit_note"), .total = 119, .date = noon,
              .lines = {{.qty = 1000, .lineTotal = 119, .taxRate = 1900}}});
    // Rate 0: 2000 × 2020 / 2020 + 150 × 200 / 300 = 2100; rate 900: 100; rate 1900: 900 − 119.
    const VatByRate vat = await(more->vatByRate(from, to));
    // At 19 % the net share is 781: 781 / 1.19 rounds to 656 and leaves 125. At 9 %, 100 / 1.09
    // rounds to 92 and leaves 8.
    EXPECT_EQ(vat, (VatByRate{{{0, 2100, 0}, {900, 92, 8}, {1900, 656, 125}}, 20}));
}

TEST_F(ReportServiceTest, VatSharesAddUpBeforeRounding) {
    // Three thirds of a hundredth make one: rounding each share would give 0.
    for (int i = 0; i < 3; ++i)
        document({.kind = QStringLiteral("receipt"), .total = 1, .date = noon, .discount = 2,
                  .lines = {{.qty = 1000, .lineTotal = 1}, {.qty = 1000, .lineTotal = 2, .taxRate = 900}}});
    // At 9 % each share is two thirds: together they make 2, where rounding each would give 3. The
    // base 2 / 1.09 rounds back to 2, so no VAT is left.
    EXPECT_EQ(await(more->vatByRate(from, to)).lines, (std::vector<VatLine>{{0, 1, 0}, {900, 2, 0}}));
}

// Saved invoices, whose totals hold stamp duty and shipping beside the VAT-inclusive lines: the
// report's VAT is what each invoice says it contains.
TEST_F(ReportServiceTest, VatPerRateAddsUpToTheSavedInvoices) {
    // Must be set before the invoice is saved, since the stamp is worked out at the save: 100 here
    // is 1 %.
    await(db->setSetting(QStringLiteral("stamp_rate_bp"), QStringLiteral("100")));
    DocumentService docs(*db, QStringLiteral("dev-1"));
    const QString client = party(QStringLiteral("customer"));
    const auto save = [&](const QString& kind, std::vector<DocLine> lines, int64_t discount, int64_t shipping) {
        SaveOptions options;
        options.discount = discount;
        options.shipping = shipping;
        return await(docs.save(kind, std::move(lines), QStringLiteral("cash"), std::nullopt, 0, client, std::nullopt,
                               options));
    };
    const DocLine taxed{.label = QStringLiteral("Taxed"), .qty = 2000, .unitPrice = 100000, .taxRate = 1900};
    const DocLine plain{.label = QStringLiteral("Plain"), .qty = 1000, .unitPrice = 25000, .discount = 1000};
    // The save is given no date here, so the period is the local day of the fixture's clock
    // instead of the March days used elsewhere.
    const QDateTime day = now->toLocalTime();
    const QDateTime start = QDateTime(day.date(), QTime(0, 0), Qt::LocalTime);
    const QDateTime end = start.addDays(1);

    // The worked invoice: discount 50,00, shipping 30,00, stamp 1 %.
    const db::Document worked = save(QStringLiteral("invoice"), {taxed, plain}, 5000, 3000);
    ASSERT_EQ((std::array{worked.tax, worked.stamp, worked.total}), (std::array<int64_t, 3>{31220, 2220, 224220}));
    VatByRate vat = await(more->vatByRate(start, end));
    // The two rates add up to 219 000, the discounted lines. Shipping is in neither of them, and
    // the stamp is given apart.
    EXPECT_EQ(vat, (VatByRate{{{0, 23464, 0}, {1900, 164316, 31220}}, 2220}));

    // A receipt and a credit note with discounts: their totals are the discounted lines, as before.
    save(QStringLiteral("receipt"), {taxed}, 2000, 0);
    save(QStringLiteral("credit_note"), {plain, taxed}, 4000, 0);
    // Kept before vat is read again, so that the next figures can be checked as differences from
    // the invoice alone.
    const std::vector<VatLine> before = vat.lines;
    vat = await(more->vatByRate(start, end));
    // Receipt: 200 000 × 198 000 ÷ 200 000; credit note: 224 000 less 4 000 spread 24 : 200.
    const int64_t receipt = 198000;
    const int64_t returned0 = 23571, returned19 = 196429;
    // More was returned at rate 0 than was sold, so this base is negative: 23 464 − 23 571 = −107.
    EXPECT_EQ(vat.lines[0].base, before[0].base - returned0);
    EXPECT_EQ(vat.lines[1].base + vat.lines[1].vat,
              before[1].base + before[1].vat + receipt - returned19);
    EXPECT_EQ(vat.stamp, 2220);
}

TEST_F(ReportServiceTest, DiscountsCustomersCategoriesHoursAndUsers) {
    const QString food = sync([&](Session& s) {
        return s.categories().insertReturning(CategoriesCompanion::insert(QStringLiteral("Food"))).id;
    });
    const QString bread = product(QStringLiteral("Bread"), 0, food);
    const QString loose = product(QStringLiteral("Loose"), 0);
    const QString a = party(QStringLiteral("customer"), QStringLiteral("A"));
    const QString b = party(QStringLiteral("customer"), QStringLiteral("B"));
    // Placed one minute before midnight, with the next invoice five minutes after it, so that
    // hours 23 and 0 are told apart.
    document({.kind = QStringLiteral("receipt"), .total = 1000, .date = local(2025, 3, 1, 23, 59), .discount = 50,
              .partyId = a, .userId = QStringLiteral("u1"),
              .lines = {{.productId = bread, .qty = 2000, .lineTotal = 700, .discount = 10},
                        {.productId = loose, .qty = 500, .lineTotal = 200},
                        {.qty = 1000, .lineTotal = 100, .discount = 5}}});
    document({.kind = QStringLiteral("invoice"), .total = 3000, .date = local(2025, 3, 2, 0, 5), .partyId = b,
              .lines = {{.productId = bread, .qty = 1000, .lineTotal = 3000}}});
    document({.kind = QStringLiteral("receipt"), .total = 500, .date = local(2025, 3, 2, 9, 30), .partyId = a,
              .userId = QStringLiteral("u1")});
    document({.kind = QStringLiteral("receipt"), .total = 80, .date = local(2025, 3, 2, 9, 45), .discount = 20,
              .userId = QStringLiteral("u2")});
    document({.kind = QStringLiteral("credit_note"), .total = 900, .date = local(2025, 3, 3, 10), .discount = 400,
              .partyId = b, .userId = QStringLiteral("u2"),
              .lines = {{.productId = bread, .qty = 1000, .lineTotal = 900, .discount = 300}}});

    // Document and line discounts are added together, for sales only: the credit note's 400 and
    // 300 are left out.
    EXPECT_EQ(await(more->discounts(from, to)), 50 + 20 + 10 + 5);
    // The receipt of 80 has no customer and gives no entry, and the credit note does not lower the
    // total of b.
    EXPECT_EQ(await(more->topCustomers(from, to)), (std::vector<Ranked>{{b, 3000, 1}, {a, 1500, 2}}));
    // The total and quantity come from the lines, before the document's discount: Food is 700 +
    // 3000. Lines without a category, whether their product has none or they have no product,
    // share the empty key: 200 + 100, quantity 500 + 1000.
    EXPECT_EQ(await(more->salesByCategory(from, to)),
              (std::vector<Ranked>{{food, 3700, 3000}, {QString(), 300, 1500}}));
    // Hours add up the days of the period, 500 + 80 at nine o'clock, and the credit note at ten
    // takes nothing off.
    HourTotals hours{};
    hours[23] = 1000;
    hours[0] = 3000;
    hours[9] = 580;
    EXPECT_EQ(await(more->salesByHour(from, to)), hours);
    // Unlike customers and hours, users have returns subtracted: u2 has 80 − 900 = −820, still
    // with one sale. A sale without a user is kept under the empty key.
    EXPECT_EQ(await(more->salesByUser(from, to)),
              (std::vector<Ranked>{{QString(), 3000, 1}, {QStringLiteral("u1"), 1500, 2},
                                   {QStringLiteral("u2"), -820, 1}}));
}

}  // namespace
