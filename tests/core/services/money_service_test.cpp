// Money accounts and balances, transfers, the day journal, profit and loss and staff pay.
#include "cash_money_fixture.h"

#include "core/services/shop_service.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::test;

namespace {

// Adds two ways to reach money accounts on top of the shared fixture: one looks up an account the
// service made, the other writes a row straight into the store for shapes the defaults don't have.
class MoneyServiceTest : public CashMoneyFixture {
protected:
    // The account named `name` of the defaults.
    QString account(const QString& name) {
        // Asking the service for its accounts also makes the defaults in a new store, so calling
        // this first is enough to have them.
        for (const MoneyAccount& a : await(money->accounts()))
            if (a.name == name) return a.id;
        // A non-fatal failure, as the fatal assertions can't be used in a function that returns a
        // value. The test goes on with an empty id, so later mismatches may only follow from this
        // one.
        ADD_FAILURE() << "no account " << name.toStdString();
        return QString();
    }
    // Goes through the session and not the service. `methods` is a comma-separated list of payment
    // methods, stored as given, which lets a test write blank or repeated entries.
    QString addAccount(const QString& name, const QString& kind, const QString& methods, int64_t opening = 0) {
        return sync([&](Session& s) {
            MoneyAccountsCompanion c = MoneyAccountsCompanion::insert(name, kind);
            c.methods = methods;
            c.openingBalance = opening;
            return s.moneyAccounts().insertReturning(c).id;
        });
    }
};

TEST_F(MoneyServiceTest, ANewStoreGetsTheThreeDefaultAccountsOnce) {
    const auto first = await(money->accounts());
    ASSERT_EQ(first.size(), 3u);
    const QStringList names = {first[0].name, first[1].name, first[2].name};
    EXPECT_EQ(names, (QStringList{QStringLiteral("Caisse"), QStringLiteral("CCP"), QStringLiteral("Banque")}));
    EXPECT_EQ(first[0].kind, QStringLiteral("cash"));
    EXPECT_EQ(first[1].methods, QStringLiteral("ccp,baridimob"));
    EXPECT_EQ(first[2].methods, QStringLiteral("transfer,card,cheque"));
    for (const MoneyAccount& a : first) {
        EXPECT_EQ(a.openingBalance, 0);
        EXPECT_EQ(a.deviceId, QStringLiteral("dev-1"));
    }
    // Whole rows are compared, ids included: a second call must read the same accounts back, not
    // make another set.
    EXPECT_EQ(await(money->accounts()), first);
    EXPECT_EQ(count(QStringLiteral("money_accounts")), 3);

    // A store whose accounts were all deleted gets the defaults again.
    sync([&](Session& s) { s.moneyAccounts().setDeleted(QStringLiteral("1"), {}, true); });
    // Deletion only marks the rows, so the table then holds six: the three deleted ones and three
    // new ones, while the service returns just the new.
    EXPECT_EQ(await(money->accounts()).size(), 3u);
    EXPECT_EQ(count(QStringLiteral("money_accounts")), 6);
}

// Each amount differs from the others, so a term that is missed, counted twice or given the wrong
// sign shows in the total. The default payment here is cash coming in.
TEST_F(MoneyServiceTest, BalancesAddEveryTermByTheAccountsMethods) {
    const QString caisse = account(QStringLiteral("Caisse"));
    const QString ccp = account(QStringLiteral("CCP"));
    const QString banque = account(QStringLiteral("Banque"));
    await(money->saveAccount(caisse, 100000));

    // P: cleared payments by method, signed by direction.
    payment({.amount = 20000});
    payment({.amount = 3000, .direction = QStringLiteral("out")});
    payment({.amount = 5000, .method = QStringLiteral("baridimob")});
    // The id is kept because the same cheque is cleared at the end, to show the balance before and
    // after.
    const QString cheque = payment({.amount = 40000, .method = QStringLiteral("cheque"), .cleared = false});
    payment({.amount = 1000, .method = QStringLiteral("card")});
    // C: the drawer's hand movements, in any session or none.
    await(cash->move(2500, true, QStringLiteral("deposit"), std::nullopt, std::nullopt));
    // The deposit above belongs to no session and the withdrawal below to this one; both must
    // count. The open drawer also makes the cash expense write a drawer movement beside its
    // expense row.
    await(cash->open(0, std::nullopt));
    await(cash->move(500, false, QStringLiteral("withdrawal"), std::nullopt, std::nullopt));
    // E: expenses by method; the cash one also took its payout from the drawer, counted once.
    await(cash->addExpense(4000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, std::nullopt));
    await(cash->addExpense(600, QStringLiteral("water"), QStringLiteral("ccp"), std::nullopt, std::nullopt));
    // T: transfers in and out; an owner withdrawal only leaves its source.
    await(money->transfer(10000, caisse, std::nullopt, banque, std::nullopt));
    await(money->transfer(700, caisse, QStringLiteral("owner"), std::nullopt, std::nullopt));
    await(money->transfer(300, banque, std::nullopt, ccp, std::nullopt));

    auto b = await(money->balances());
    ASSERT_EQ(b.size(), 3);
    // Comes to 104300. Adding the drawer's own movement for the rent as well would take the 4000
    // off twice and give 100300.
    EXPECT_EQ(b.value(caisse), 100000 + 20000 - 3000 + 2500 - 500 - 4000 - 10000 - 700);
    // The baridimob payment lands here because the CCP account lists both ccp and baridimob.
    EXPECT_EQ(b.value(ccp), 5000 - 600 + 300);
    EXPECT_EQ(b.value(banque), 1000 + 10000 - 300);  // the uncleared cheque is not in the bank yet

    // Clearing changes no amount, yet the 40000 now counts: the bank goes from 10700 to 50700.
    await(ShopService::Cheques(*db).markCleared(cheque));
    EXPECT_EQ(await(money->balances()).value(banque), 1000 + 10000 - 300 + 40000);
}

TEST_F(MoneyServiceTest, AccountsWithoutMethodsOrWithSharedMethods) {
    // Makes the defaults before the two extra accounts are written, since the test needs Caisse
    // and Banque beside them.
    await(money->accounts());
    // Only separators, so splitting the list leaves no method at all. The kind is cash, but it is
    // the methods that decide what an account receives.
    const QString safe = addAccount(QStringLiteral("Coffre"), QStringLiteral("cash"), QStringLiteral(",,"), 5000);
    const QString twice = addAccount(QStringLiteral("Bis"), QStringLiteral("bank"), QStringLiteral("card,card"));
    // One payment that two accounts claim: Bis, which names card twice, and Banque, which has it
    // by default. Each shows 800, so adding up all balances would count this payment twice.
    payment({.amount = 800, .method = QStringLiteral("card")});
    await(money->transfer(1000, account(QStringLiteral("Caisse")), std::nullopt, safe, std::nullopt));

    const auto b = await(money->balances());
    EXPECT_EQ(b.value(safe), 5000);  // no methods: opening balance alone, transfers ignored
    EXPECT_EQ(b.value(twice), 800);  // a method listed twice counts once
    EXPECT_EQ(b.value(account(QStringLiteral("Banque"))), 800);  // and in every account listing it
}

TEST_F(MoneyServiceTest, TransfersAndSavedAccounts) {
    // Refused, writing nothing: no amount; one account on both sides, which the service used to
    // store for whoever asked.
    struct Refused {
        int64_t amount;
        QString to;
        Refusal refusal;
    };
    // Each row breaks a single rule: the zero amount goes between two different accounts, and the
    // transfer to the same account has a valid amount. The refusal thus names the rule under test.
    const Refused refused[] = {
        {0, QStringLiteral("b"), Refusal::AmountNotPositive},
        {100, QStringLiteral("a"), Refusal::SameAccount},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(refusalOf(money->transfer(r.amount, QStringLiteral("a"), std::nullopt, r.to, std::nullopt)), r.refusal)
            << r.amount;
        EXPECT_EQ(count(QStringLiteral("money_transfers")), 0) << r.amount;
    }

    // No account has the id "a": the transfer is stored all the same, so the service doesn't check
    // that the account exists. Without a destination, the money leaves the shop's accounts.
    await(money->transfer(150, QStringLiteral("a"), QStringLiteral("n"), std::nullopt, QStringLiteral("u1")));
    const auto t = sync([&](Session& s) { return s.moneyTransfers().select(); });
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].fromAccount, QStringLiteral("a"));
    EXPECT_FALSE(t[0].toAccount.has_value());
    EXPECT_EQ(t[0].note, QStringLiteral("n"));
    EXPECT_EQ(t[0].userId, QStringLiteral("u1"));
    EXPECT_EQ(t[0].date, *now);
    EXPECT_EQ(t[0].deviceId, QStringLiteral("dev-1"));

    // Saving an account only changes an existing one; an unknown id is an error and doesn't create
    // a row.
    EXPECT_EQ(stateErrorOf(money->saveAccount(QStringLiteral("nope"), 5)), QStringLiteral("account not found"));
}

TEST_F(MoneyServiceTest, TheJournalListsEverythingThatMovedMoneyThatDay) {
    const QDateTime day = local(2025, 3, 12);
    const QString client = party(QStringLiteral("customer"), QStringLiteral("Amine"));
    // Two like invoices on either side of midnight: a payment's label carries the invoice number
    // only when the invoice is of the journal's own day.
    const QString today = document({.kind = QStringLiteral("invoice"), .total = 5000, .date = day.addSecs(9 * 3600)});
    const QString earlier = document({.kind = QStringLiteral("invoice"), .total = 5000, .date = day.addSecs(-3600)});
    payment({.amount = 5000, .date = day.addSecs(10 * 3600), .partyId = client, .documentId = today,
             .note = QStringLiteral("reste")});
    payment({.amount = 2000, .method = QStringLiteral("ccp"), .date = day.addSecs(11 * 3600), .partyId = client,
             .documentId = earlier});
    payment({.amount = 300, .direction = QStringLiteral("out"), .date = day.addSecs(8 * 3600)});
    payment({.amount = 1, .date = day.addSecs(-1)});          // the day before
    payment({.amount = 1, .date = day.addSecs(24 * 3600)});   // the day after

    setNow(day.addSecs(12 * 3600));
    // Opening the drawer gives no journal entry of its own. With it open, the cash expense below
    // also writes a drawer movement, and the journal must still list those 900 once.
    await(cash->open(0, std::nullopt));
    await(cash->addExpense(900, QStringLiteral("water"), QStringLiteral("cash"), QStringLiteral("bill"), std::nullopt));
    setNow(day.addSecs(13 * 3600));
    await(cash->addExpense(400, QStringLiteral("rent"), QStringLiteral("ccp"), std::nullopt, std::nullopt));
    await(cash->move(250, true, QStringLiteral("deposit"), std::nullopt, std::nullopt));
    setNow(day.addSecs(14 * 3600));
    await(cash->move(50, false, QStringLiteral("withdrawal"), QStringLiteral("coins"), std::nullopt));
    // With neither destination nor note, the entry falls back to the label "withdrawal"; the next
    // transfer has a note, which takes its place.
    await(money->transfer(1000, QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt));
    setNow(day.addSecs(15 * 3600));
    await(money->transfer(2000, QStringLiteral("a"), QStringLiteral("to the owner"), std::nullopt, std::nullopt));
    // Between two accounts no money enters or leaves the shop, so this one must not appear among
    // the entries.
    await(money->transfer(3000, QStringLiteral("a"), std::nullopt, QStringLiteral("b"), std::nullopt));

    // Any time within the day selects it; 17:00 is later than every entry.
    const auto entries = await(money->journal(day.addSecs(17 * 3600)));
    struct Want {
        int hour;
        const char* label;
        int64_t amount;
        const char* method;
    };
    // Ordered by time. At equal times the expense comes before the drawer movement (13:00) and the
    // drawer movement before the transfer (14:00). Label parts that are absent leave no separator,
    // so a payment with no party, note or number has an empty label.
    const Want want[] = {
        {8, "", -300, "cash"},
        {10, "N-1 · Amine · reste", 5000, "cash"},
        {11, "Amine", 2000, "ccp"},  // the invoice is of an earlier day: no number
        {12, "water · bill", -900, "cash"},
        {13, "rent", -400, "ccp"},
        {13, "deposit", 250, "cash"},
        {14, "coins", -50, "cash"},
        {14, "withdrawal", -1000, "owner"},
        {15, "to the owner", -2000, "owner"},
    };
    // Fatal, because the loop indexes both lists by the same position.
    ASSERT_EQ(entries.size(), std::size(want));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].at, day.addSecs(want[i].hour * 3600));
        // QDateTime equality compares instants, so a time given in UTC would pass the check above
        // and still show the wrong hour.
        EXPECT_EQ(entries[i].at.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(entries[i].label, QString::fromUtf8(want[i].label));
        EXPECT_EQ(entries[i].amount, want[i].amount);
        EXPECT_EQ(entries[i].method, QString::fromLatin1(want[i].method));
    }
}

TEST_F(MoneyServiceTest, TheJournalDayIsTheLocalCalendarDay) {
    // Set before the dates are built, so that they and the service's day bounds use the same zone.
    const ScopedTimeZone paris("Europe/Paris");
    // 26 October 2025 lasts 25 hours in Paris: its last hour is still that day.
    const QDateTime day = local(2025, 10, 26);
    // 24.5 hours after midnight: a day taken as 24 hours would end at 23:00 and lose this payment.
    payment({.amount = 10, .date = local(2025, 10, 26, 23, 30)});
    payment({.amount = 20, .date = local(2025, 10, 27, 0, 30)});
    const auto entries = await(money->journal(local(2025, 10, 26, 12)));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].amount, 10);
    // Confirms that the zone took effect; with a 24-hour day the test would prove nothing.
    EXPECT_EQ(day.secsTo(local(2025, 10, 27)), 25 * 3600);
}

TEST_F(MoneyServiceTest, ProfitAndLossCoversTwelveLocalMonthsEndingWithTheReference) {
    const QString p = product(QStringLiteral("P"), 400);
    document({.kind = QStringLiteral("receipt"), .total = 10000, .date = local(2025, 3, 5),
              .lines = {{.productId = p, .qty = 2000, .lineTotal = 10000}}});
    document({.kind = QStringLiteral("credit_note"), .total = 2500, .date = local(2025, 3, 6),
              .lines = {{.productId = p, .qty = 1000, .lineTotal = 2500}}});
    // These two invoices stand on either side of the window's start: the first instant of April
    // 2024 is in, the second before it is out.
    document({.kind = QStringLiteral("invoice"), .total = 7000, .date = local(2024, 4, 1)});
    document({.kind = QStringLiteral("invoice"), .total = 9999, .date = local(2024, 3, 31, 23, 59, 59)});
    // An expense takes its date from the clock, so the clock is moved before each one.
    auto expenseAt = [&](const QDateTime& at, const QString& category, int64_t amount) {
        setNow(at);
        await(cash->addExpense(amount, category, QStringLiteral("ccp"), std::nullopt, std::nullopt));
    };
    expenseAt(local(2025, 3, 10), QStringLiteral("salaries"), 30000);
    expenseAt(local(2025, 3, 11), QStringLiteral("rent"), 20000);
    expenseAt(local(2025, 3, 12), QStringLiteral("water"), 500);

    // Without an argument the reference is the current time, so the clock is set again after the
    // expenses moved it.
    setNow(local(2025, 3, 20, 9));
    const auto months = await(money->profitAndLoss());
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front().month, local(2024, 4, 1));
    EXPECT_EQ(months.back().month, local(2025, 3, 1));
    // Months with no documents or expenses are listed too, so there is no gap.
    for (size_t i = 1; i < months.size(); ++i) EXPECT_EQ(months[i].month, months[i - 1].month.addMonths(1));
    EXPECT_EQ(months.front().netSales, 7000);
    // Net sales are 10000 − 2500 = 7500. Quantities are in thousandths: two units sold and one
    // returned leave one at a cost of 400. Rent and water make 20500, with the 30000 of salaries
    // kept apart.
    EXPECT_EQ(months.back(), (MonthPL{local(2025, 3, 1), 7500, 400, 20500, 30000}));

    // The window moves back two months and now takes in March 2024, whose invoice was just outside
    // before.
    const auto fromJanuary = await(money->profitAndLoss(local(2025, 1, 15)));
    EXPECT_EQ(fromJanuary.front().month, local(2024, 2, 1));
    EXPECT_EQ(fromJanuary.back().month, local(2025, 1, 1));
    EXPECT_EQ(fromJanuary[1].netSales, 9999);  // March 2024
}

TEST_F(MoneyServiceTest, SavingAnEmployeeKeepsItsIdAndMakesItActive) {
    const QString id = await(money->saveEmployee(std::nullopt, QStringLiteral("Samir"), QStringLiteral("hour"),
                                                 QStringLiteral("0555"), 50000, 0));
    Employee e = employeeRow(id);
    EXPECT_EQ(e.payType, QStringLiteral("hour"));
    EXPECT_EQ(e.rate, 50000);
    EXPECT_EQ(e.phone, QStringLiteral("0555"));
    EXPECT_TRUE(e.active);
    EXPECT_EQ(e.deviceId, QStringLiteral("dev-1"));

    // Switched off directly in the store, so that the next save has something to turn back on.
    sync([&](Session& s) {
        EmployeesCompanion off;
        off.active = false;
        s.employees().update(off, QStringLiteral("id = ?"), {id});
    });
    // A save replaces every field: the phone left out here is cleared, not kept from the first
    // save.
    EXPECT_EQ(await(money->saveEmployee(id, QStringLiteral("Samir B"), QStringLiteral("month"), std::nullopt, 0,
                                        6000000)),
              id);
    e = employeeRow(id);
    EXPECT_EQ(e.name, QStringLiteral("Samir B"));
    EXPECT_EQ(e.salary, 6000000);
    EXPECT_FALSE(e.phone.has_value());
    EXPECT_TRUE(e.active);
    EXPECT_EQ(count(QStringLiteral("employees")), 1);

    EXPECT_EQ(stateErrorOf(money->saveEmployee(QStringLiteral("nope"), QStringLiteral("X"), QStringLiteral("month"),
                                               std::nullopt, 0, 0)),
              QStringLiteral("employee not found"));
}

TEST_F(MoneyServiceTest, StaffPayIsASalariesExpense) {
    const Employee samir = employeeRow(employee(QStringLiteral("Samir")));
    const Employee lina = employeeRow(employee(QStringLiteral("Lina")));
    await(cash->open(0, std::nullopt));
    // The flag marks an advance, which only adds a suffix to the note; the category stays
    // salaries.
    const QString advance = await(money->pay(samir, 5000, true, QStringLiteral("cash"), QStringLiteral("u1")));
    await(money->pay(samir, 20000, false, QStringLiteral("ccp"), std::nullopt));
    await(money->pay(lina, 30000, false, QStringLiteral("ccp"), std::nullopt));

    const Expense e = *sync([&](Session& s) { return s.expenses().byId(advance); });
    EXPECT_EQ(e.category, QStringLiteral("salaries"));
    EXPECT_EQ(e.note, QStringLiteral("Samir · avance"));
    EXPECT_EQ(e.employeeId, samir.id);
    EXPECT_EQ(e.userId, QStringLiteral("u1"));
    EXPECT_EQ(count(QStringLiteral("expenses"), QStringLiteral("note = 'Samir' AND method = 'ccp'")), 1);
    // Paid cash from an open drawer: the money left it.
    EXPECT_EQ(count(QStringLiteral("cash_movements"), QStringLiteral("kind = 'expense' AND amount = 5000")), 1);

    // The refused pay must leave no expense behind, so the count stays at the three made above.
    EXPECT_EQ(refusalOf(money->pay(lina, 0, false, QStringLiteral("cash"), std::nullopt)), Refusal::AmountNotPositive);
    EXPECT_EQ(count(QStringLiteral("expenses")), 3);

    // Any expense naming an employee counts in the month, whatever its category; not the next month.
    setNow(local(2025, 3, 31, 23, 59));
    await(cash->addExpense(100, QStringLiteral("transport"), QStringLiteral("cash"), std::nullopt, std::nullopt,
                           lina.id));
    // The first instant of April: these 7 must stay out of the March figures.
    setNow(local(2025, 4, 1));
    await(money->pay(lina, 7, false, QStringLiteral("cash"), std::nullopt));
    // Any date in the month selects it. Samir's advance and pay add up to 5000 + 20000; Lina's
    // transport expense joins her pay, 30000 + 100.
    const auto paid = await(money->paidThisMonth(local(2025, 3, 2)));
    EXPECT_EQ(paid.size(), 2);
    EXPECT_EQ(paid.value(samir.id), 25000);
    EXPECT_EQ(paid.value(lina.id), 30100);
}

}  // namespace
