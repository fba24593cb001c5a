// Party statements, sales history, favourite items and WhatsApp numbers.
#include "back_office_fixture.h"

#include "core/services/statement_service.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Each test records parties, documents and payments through the fixture's helpers, then reads them
// back through the service. Assertions on a statement therefore cover both its query and its
// running balance.
class Statements : public BackOfficeFixture {
protected:
    // The service is built on the fixture's database, so the base setup has to come first.
    void SetUp() override {
        BackOfficeFixture::SetUp();
        statements = std::make_unique<StatementService>(*db);
    }

    // Reads the party again by id, so the statement starts from the stored row. The result is
    // dereferenced unchecked: the id must belong to a party that exists.
    std::vector<StatementEntry> statementOf(const QString& partyId) {
        const db::Party p = *sync([&](db::Session& s) { return s.parties().byId(partyId); });
        return await(statements->statement(p));
    }
    // The balance as the shop computes it, outside the statement service. Tests compare it with
    // the last running balance, so the two calculations check each other.
    int64_t liveBalance(const QString& partyId) {
        return sync([&](db::Session& s) { return shop->balanceOfIn(s, partyId); });
    }

    std::unique_ptr<StatementService> statements;
};

// A party with no opening balance and no movements has no entries at all, not a zero line. A
// non-zero opening balance gives one entry, placed by its sign: -50000 is a credit of 50000 with a
// balance of -50000, while 12000 is a debit.
TEST_F(Statements, EmptyAndOpeningBalance) {
    EXPECT_TRUE(statementOf(party().id).empty());

    const db::Party owing = party(QStringLiteral("customer"), -50000);
    const auto entries = await(statements->statement(owing));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].label, QStringLiteral("opening"));
    EXPECT_EQ(entries[0].date, owing.createdAt);
    EXPECT_EQ(entries[0].debit, 0);
    EXPECT_EQ(entries[0].credit, 50000);
    EXPECT_EQ(entries[0].balance, -50000);

    const auto owed = statementOf(party(QStringLiteral("customer"), 12000).id);
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].debit, 12000);
    EXPECT_EQ(owed[0].credit, 0);
}

// For a customer, invoices and money paid back are debits and money received is a credit: 100000 -
// 40000 + 10000 = 70000.
TEST_F(Statements, CustomerInvoicePaymentAndRefund) {
    const QString c = party().id;
    const QDateTime t = now();
    const db::Document inv = document(QStringLiteral("invoice"), t.addDays(-3), 100000, c);
    // A payment's entry is labelled with its method, here "ccp". The refund below names none and
    // comes out as "cash".
    payment(c, 40000, QStringLiteral("in"), t.addDays(-2), QStringLiteral("ccp"));
    payment(c, 10000, QStringLiteral("out"), t.addDays(-1));
    const auto e = statementOf(c);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0], (StatementEntry{t.addDays(-3), inv.number, 100000, 0, 100000}));
    EXPECT_EQ(e[1], (StatementEntry{t.addDays(-2), QStringLiteral("ccp"), 0, 40000, 60000}));
    EXPECT_EQ(e[2], (StatementEntry{t.addDays(-1), QStringLiteral("cash"), 10000, 0, 70000}));
    // Equality of QDateTime compares instants, so the entries above would match in UTC too. Local
    // time needs its own check.
    EXPECT_EQ(e[0].date.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(liveBalance(c), 70000);
}

// For a supplier the payment directions swap sides: money out is a credit and money in a debit.
// With the opening 5000 as entry 0, the balance runs 85000, 55000, 35000, 36000.
TEST_F(Statements, SupplierPurchasesPaymentsAndReturns) {
    const QString s = party(QStringLiteral("supplier"), 5000).id;
    const QDateTime t = now();
    document(QStringLiteral("purchase"), t.addDays(-5), 80000, s);
    payment(s, 30000, QStringLiteral("out"), t.addDays(-4));
    const db::Document ret = document(QStringLiteral("purchase_return"), t.addDays(-3), 20000, s);
    payment(s, 1000, QStringLiteral("in"), t.addDays(-2));  // the supplier paid something back
    const auto e = statementOf(s);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[1].debit, 80000);
    EXPECT_EQ(e[2].credit, 30000);
    EXPECT_EQ(e[3], (StatementEntry{t.addDays(-3), ret.number, 0, 20000, 35000}));
    EXPECT_EQ(e[4].debit, 1000);
    EXPECT_EQ(e[4].balance, 36000);
    EXPECT_EQ(liveBalance(s), 36000);
}

TEST_F(Statements, EndsOnTheLiveBalanceOverEveryKind) {
    const QDateTime t = now();
    const QStringList kinds = {QStringLiteral("receipt"),  QStringLiteral("invoice"),  QStringLiteral("quote"),
                               QStringLiteral("credit_note"), QStringLiteral("purchase"), QStringLiteral("delivery"),
                               QStringLiteral("proforma"), QStringLiteral("order"),    QStringLiteral("purchase_return")};
    for (const QString& kind : {QStringLiteral("customer"), QStringLiteral("supplier")}) {
        const QString p = party(kind, 7000).id;
        const QString other = party(kind).id;
        // The amount grows with each document, so no two counted or ignored ones cancel out by
        // chance. A document wrongly included or left out shifts the final balance.
        int64_t amount = 10000;
        for (const QString& k : kinds) {
            for (const QString& status : {QStringLiteral("final"), QStringLiteral("cancelled"), QStringLiteral("converted")})
                document(k, t.addDays(-20), amount += 1300, p, {}, status);
            // Another party's documents, which must not leak into this statement.
            document(k, t.addDays(-19), amount += 700, other);
            softDelete(QStringLiteral("documents"), document(k, t.addDays(-18), 99999, p).id);
        }
        payment(p, 4100, QStringLiteral("in"), t.addDays(-10));
        payment(p, 3300, QStringLiteral("out"), t.addDays(-9));
        softDelete(QStringLiteral("payments"), payment(p, 99999, QStringLiteral("in"), t.addDays(-8)).id);
        const auto e = statementOf(p);
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(e.empty());
        // Receipt, invoice, credit note, purchase and purchase return (final ones), two payments, the opening.
        EXPECT_EQ(e.size(), 8u) << kind.toStdString();
        EXPECT_EQ(e.back().balance, liveBalance(p)) << kind.toStdString();
    }
}

TEST_F(Statements, EqualDatesKeepTheOrderTheyWereRecordedIn) {
    const QString c = party().id;
    const QDateTime day = now().addDays(-1);
    // All at one date and one clock second: the order falls to the ids.
    std::vector<QString> ids;
    // Totals 1000 to 1003 here and 100 to 103 for the payments are all different, so an amount
    // identifies its row.
    for (int i = 0; i < 4; ++i) ids.push_back(document(QStringLiteral("receipt"), day, 1000 + i, c).id);
    for (int i = 0; i < 4; ++i) ids.push_back(payment(c, 100 + i, QStringLiteral("in"), day).id);
    // The expected order mixes documents and payments by id, whichever table a row comes from.
    std::sort(ids.begin(), ids.end());
    const auto rows = sync([&](db::Session& s) {
        return s.query(QStringLiteral("SELECT id, total AS amount FROM documents UNION ALL SELECT id, amount FROM payments"));
    });
    QHash<QString, int64_t> amountOf;
    for (const auto& r : rows) amountOf.insert(r.text(QStringLiteral("id")), r.integer(QStringLiteral("amount")));

    const auto e = statementOf(c);
    ASSERT_EQ(e.size(), ids.size());
    // One side of each entry is zero, so the sum gives the row's amount whether it is a debit or a
    // credit.
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(e[i].debit + e[i].credit, amountOf.value(ids[i])) << i;
    EXPECT_EQ(statementOf(c), e);
}

TEST_F(Statements, HistoryIsTheTwentyNewestSales) {
    const QString c = party().id;
    const QDateTime t = now();
    std::vector<QString> newest;
    // Sales go back one day at a time from now, so those with i from 0 to 19 are the expected
    // ones, already newest first, and the last five fall off.
    for (int i = 0; i < 25; ++i) {
        const QString kind = i % 2 ? QStringLiteral("receipt") : QStringLiteral("invoice");
        const QString id = document(kind, t.addDays(-i), 1000, c, {}, i == 3 ? QStringLiteral("cancelled")
                                                                               : QStringLiteral("final")).id;
        if (i < 20) newest.push_back(id);
    }
    // This sale and the two documents below are dated after all the others. If the deleted one,
    // the quote or the other customer's receipt were let in, it would head the list and shift
    // every index.
    softDelete(QStringLiteral("documents"), document(QStringLiteral("receipt"), t.addSecs(60), 1000, c).id);
    document(QStringLiteral("quote"), t.addSecs(60), 1000, c);
    document(QStringLiteral("receipt"), t.addSecs(60), 1000, party().id);

    const auto h = await(statements->history(c));
    ASSERT_EQ(h.size(), 20u);
    for (size_t i = 0; i < h.size(); ++i) EXPECT_EQ(h[i].id, newest[i]) << i;
    EXPECT_EQ(h[3].status, QStringLiteral("cancelled"));  // a cancelled sale is in the history
    // …but not in the statement.
    for (const auto& e : statementOf(c)) EXPECT_NE(e.label, h[3].number);
}

// Lines with a product are added up by its id, even under different labels: A is 2000 + 4000 =
// 6000. Lines without one are added up by label: Gift wrap is 1500 + 1000 = 2500. Tip, sixth with
// 50, is cut from the list of five.
TEST_F(Statements, FavouritesByQuantity) {
    const QString c = party().id;
    const QDateTime t = now();
    const db::Product a = product(QStringLiteral("A"));
    const db::Product b = product(QStringLiteral("B"));
    const db::Product d = product(QStringLiteral("D"));
    document(QStringLiteral("receipt"), t, 0, c,
             {{a.id, 2000, QStringLiteral("A")}, {b.id, 5000, QStringLiteral("B")}, {std::nullopt, 1500, QStringLiteral("Gift wrap")}});
    document(QStringLiteral("invoice"), t, 0, c,
             {{a.id, 4000, QStringLiteral("A (old name)")}, {std::nullopt, 1000, QStringLiteral("Gift wrap")},
              {std::nullopt, 700, QStringLiteral("Delivery")}, {d.id, 100, QStringLiteral("D")},
              {std::nullopt, 50, QStringLiteral("Tip")}});
    // None of these count.
    document(QStringLiteral("quote"), t, 0, c, {{d.id, 90000, QStringLiteral("D")}});
    // Counted, any of these 90000 lines would lift D from last place to first.
    document(QStringLiteral("receipt"), t, 0, c, {{d.id, 90000, QStringLiteral("D")}}, QStringLiteral("cancelled"));
    document(QStringLiteral("receipt"), t, 0, party().id, {{d.id, 90000, QStringLiteral("D")}});

    const auto f = await(statements->favourites(c));
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].qty, 6000);
    // Product A was sold under two names, and either is accepted as the label of its merged row.
    EXPECT_TRUE(f[0].label == QStringLiteral("A") || f[0].label == QStringLiteral("A (old name)"));
    EXPECT_EQ(f[1], (ProductCount{QStringLiteral("B"), 5000}));
    EXPECT_EQ(f[2], (ProductCount{QStringLiteral("Gift wrap"), 2500}));
    EXPECT_EQ(f[3], (ProductCount{QStringLiteral("Delivery"), 700}));
    EXPECT_EQ(f[4], (ProductCount{QStringLiteral("D"), 100}));
    EXPECT_TRUE(await(statements->favourites(QStringLiteral("nobody"))).empty());
}

// Separators are dropped, and so is a leading + or 00. Ten digits starting with 0 are taken as
// national: 0555123456 loses its 0 and gains 213, giving 213555123456. Numbers that are too short,
// such as 5551234, give no result.
TEST(WaNumber, NationalAndInternationalForms) {
    const QString dz = QStringLiteral("213555123456");
    struct Case {
        std::optional<QString> phone;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {QStringLiteral("0555 12-34.56"), dz},
        {QStringLiteral("+213 555 12 34 56"), dz},
        {QStringLiteral("00213555123456"), dz},
        {QStringLiteral("(+213) 555-123-456"), dz},
        {QStringLiteral("055512345"), QStringLiteral("055512345")},  // 9 digits: not converted
        {QStringLiteral("5551234"), std::nullopt},
        {QStringLiteral("05 55 12"), std::nullopt},
        {QStringLiteral("phone"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
        {QStringLiteral("+33 6 12 34 56 78"), QStringLiteral("33612345678")},
        {QStringLiteral("0555+123+456"), dz},  // stray plus signs never reach the link
        {QStringLiteral("٠٥٥٥١٢٣٤٥٦"), std::nullopt},  // digits are ASCII only
    };
    // The phone is printed on failure to tell which case broke, with a placeholder when there is
    // none.
    for (const Case& c : cases)
        EXPECT_EQ(waNumber(c.phone), c.want) << c.phone.value_or(QStringLiteral("<none>")).toStdString();
}

}  // namespace
