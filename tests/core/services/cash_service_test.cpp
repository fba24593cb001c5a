// The cash register: sessions, their figures, drawer movements and expenses.
#include "cash_money_fixture.h"

#include "core/db/live_query.h"
#include "core/money/stored_bound.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::test;

namespace {

// Calls the register through `cash` and compares both what it returns and the rows it leaves in
// the tables. The tests share the fixture's clock: openings, closes and expenses take their time
// from `now`, so setNow has to come before the call whose time matters. Rows the service would not
// write itself, such as a second open session, go in directly through sync. In a summary, payments
// and documents count by their date but drawer movements by their session id.
class CashServiceTest : public CashMoneyFixture {};

TEST_F(CashServiceTest, OpeningWhileOpenGivesTheSessionBackUnchanged) {
    const CashSession first = await(cash->open(10000, QStringLiteral("u1")));
    EXPECT_EQ(first.openingFloat, 10000);
    EXPECT_EQ(first.openedBy, QStringLiteral("u1"));
    EXPECT_EQ(first.deviceId, QStringLiteral("dev-1"));
    EXPECT_FALSE(first.closedAt.has_value());

    // The running session answers the second call, so the float of 99900 and u2 are dropped, and
    // the row count shows that no second session was stored behind it.
    const CashSession again = await(cash->open(99900, QStringLiteral("u2")));
    EXPECT_EQ(again, first);
    EXPECT_EQ(count(QStringLiteral("cash_sessions")), 1);
    EXPECT_EQ(await(cash->current()), first);
}

TEST_F(CashServiceTest, TheNewestOpenSessionIsTheOpenOne) {
    // Two PCs opened a session each before they replicated.
    sync([&](Session& s) {
        // Inserted directly, because open() hands back the running session and can't produce a
        // second one. Neither row has a closing time, so both count as open and the later opening
        // decides.
        CashSessionsCompanion a;
        a.openedAt = local(2025, 3, 12, 8, 0);
        a.id = QStringLiteral("older");
        s.cashSessions().insert(a);
        CashSessionsCompanion b;
        b.openedAt = local(2025, 3, 12, 9, 0);
        b.id = QStringLiteral("newer");
        s.cashSessions().insert(b);
    });
    EXPECT_EQ(await(cash->current())->id, QStringLiteral("newer"));
}

TEST_F(CashServiceTest, ClosingTwiceFailsTheSecondTimeAndWritesNothing) {
    await(cash->open(5000, std::nullopt));
    const CashSummary closed = await(cash->close(5000, QStringLiteral("u1")));
    EXPECT_TRUE(closed.session.closedAt.has_value());
    EXPECT_EQ(closed.session.closedBy, QStringLiteral("u1"));
    EXPECT_EQ(closed.session.countedCash, 5000);
    EXPECT_EQ(closed.session.expectedCash, 5000);

    // The second close differs in time, count and user, so a write to the row by that call would
    // show up in the comparison with the first close.
    setNow(now->addSecs(30));
    EXPECT_EQ(stateErrorOf(cash->close(100, QStringLiteral("u2"))), QStringLiteral("no open session"));
    const auto row = sync([&](Session& s) { return s.cashSessions().byId(closed.session.id); });
    EXPECT_EQ(*row, closed.session);
    EXPECT_FALSE(await(cash->current()).has_value());
}

// Fault: takings at the bound put the expected cash past what the store keeps, and the close was
// refused with nothing saved. The session closes with its count; the expected cash stays empty
// and the report still gives the figure.
TEST_F(CashServiceTest, AnExpectedCashPastTheBoundStillCloses) {
    // The float tips the sum over: takings of kMaxStoredMagnitude plus 500000 pass the bound,
    // while the count sits exactly on it and is kept.
    await(cash->open(500000, std::nullopt));
    payment({.amount = kMaxStoredMagnitude, .date = *now});
    const CashSummary report = await(cash->close(kMaxStoredMagnitude, QStringLiteral("u1")));
    EXPECT_TRUE(report.session.closedAt.has_value());
    EXPECT_EQ(report.session.countedCash, kMaxStoredMagnitude);
    EXPECT_FALSE(report.session.expectedCash.has_value());
    EXPECT_EQ(report.expectedCash(), kMaxStoredMagnitude + 500000);
    EXPECT_FALSE(await(cash->current()).has_value());
}

TEST_F(CashServiceTest, ThePaymentOfTheClosingSecondCountsInTheClosingReportOnly) {
    const QDateTime opened = *now;
    await(cash->open(10000, std::nullopt));
    payment({.amount = 2000, .date = opened.addSecs(600)});
    const QDateTime closing = opened.addSecs(3600);
    // All three payments are stored before the close, so only their dates tell them apart. The
    // closing second is taken in, 2000 + 300 = 2300, and the 7000 one second later is not.
    payment({.amount = 300, .date = closing});
    payment({.amount = 7000, .date = closing.addSecs(1)});  // after the close
    setNow(closing);

    const CashSummary report = await(cash->close(12000, std::nullopt));
    EXPECT_EQ(report.cash, 2300);
    EXPECT_EQ(report.session.expectedCash, 10000 + 2300);
    EXPECT_EQ(report.session.closedAt, closing);

    // Read again later, the window ends at closed_at and leaves the closing second out.
    const CashSummary later = await(cash->summary(report.session));
    // Without the 300 of the closing second, float plus cash now gives 12000, while the session
    // still holds the 12300 saved at the close. The two figures aren't interchangeable.
    EXPECT_EQ(later.cash, 2000);
    EXPECT_EQ(later.session, report.session);
}

TEST_F(CashServiceTest, TheOpenSessionCountsPaymentsUpToAMinuteAhead) {
    const CashSession session = await(cash->open(0, std::nullopt));
    // Each amount is double the one before, so a sum names its payments: 600 can only be 200 +
    // 400. The opening second is inside the window; the end, 60 seconds past now, is not, which
    // drops the 800.
    payment({.amount = 100, .date = now->addSecs(-1)});  // before the opening
    payment({.amount = 200, .date = *now});
    payment({.amount = 400, .date = now->addSecs(59)});
    payment({.amount = 800, .date = now->addSecs(60)});
    EXPECT_EQ(await(cash->summary(session)).cash, 600);
    // An end passed by the caller replaces the minute of allowance, so the 400 dated 59 seconds
    // ahead falls out.
    EXPECT_EQ(await(cash->summary(session, now->addSecs(30))).cash, 200);
}

TEST_F(CashServiceTest, SummaryFigures) {
    const CashSession session = await(cash->open(5000, std::nullopt));
    const QString supplier = party(QStringLiteral("supplier"));
    const QString customer = party(QStringLiteral("customer"));
    const QDateTime t = now->addSecs(10);
    payment({.amount = 10000, .date = t, .partyId = customer});
    payment({.amount = 1500, .direction = QStringLiteral("out"), .date = t, .partyId = supplier});
    payment({.amount = 3000, .method = QStringLiteral("cheque"), .date = t, .cleared = false});
    payment({.amount = 700, .method = QStringLiteral("card"), .date = t});
    payment({.amount = 200, .method = QStringLiteral("card"), .direction = QStringLiteral("out"), .date = t});
    sync([&](Session& s) {  // a deleted payment counts nowhere
        PaymentsCompanion p = PaymentsCompanion::insert(99999);
        p.date = t;
        p.deletedAt = std::optional<QDateTime>(t);
        s.payments().insert(p);
    });
    // Movements count by session, whatever their time; none without a session.
    await(cash->move(400, true, QStringLiteral("deposit"), std::nullopt, std::nullopt));
    await(cash->move(150, false, QStringLiteral("withdrawal"), QStringLiteral("change"), std::nullopt));
    sync([&](Session& s) {
        // The 111 stays out of the deposits for want of a session id. The 50 carries the id and
        // counts in spite of its 2020 time, giving 400 + 50 = 450.
        CashMovementsCompanion other = CashMovementsCompanion::insert(111, QStringLiteral("in"));
        s.cashMovements().insert(other);  // no session
        CashMovementsCompanion old = CashMovementsCompanion::insert(50, QStringLiteral("in"));
        old.sessionId = std::optional<QString>(session.id);
        old.createdAt = local(2020, 1, 1);
        s.cashMovements().insert(old);
    });
    // Sales: final receipts and invoices of the window.
    document({.kind = QStringLiteral("receipt"), .total = 1, .date = t});
    document({.kind = QStringLiteral("invoice"), .total = 1, .date = t});
    document({.kind = QStringLiteral("receipt"), .total = 1, .date = t, .status = QStringLiteral("cancelled")});
    document({.kind = QStringLiteral("receipt"), .total = 1, .date = t, .deleted = true});
    document({.kind = QStringLiteral("quote"), .total = 1, .date = t});
    document({.kind = QStringLiteral("receipt"), .total = 1, .date = now->addSecs(-5)});

    const CashSummary sum = await(cash->summary(session));
    EXPECT_EQ(sum.cash, 10000 - 1500);
    EXPECT_EQ(sum.byMethod.value(QStringLiteral("cheque")), 3000);
    EXPECT_EQ(sum.byMethod.value(QStringLiteral("card")), 500);
    EXPECT_EQ(sum.byMethod.size(), 3);
    EXPECT_EQ(sum.deposits, 450);
    EXPECT_EQ(sum.withdrawals, 150);
    // The first receipt and the invoice count. The other four each miss on one point: cancelled,
    // deleted, a quote, or dated 5 seconds before the opening.
    EXPECT_EQ(sum.sales, 2);
    // This comes to 13800. The card's 500 and the uncleared cheque's 3000 appear under their
    // methods but never enter the drawer's figure.
    EXPECT_EQ(sum.expectedCash(), 5000 + 8500 + 450 - 150);
}

TEST_F(CashServiceTest, MovementsAreRefusedBelowOneAndWrittenWithoutASession) {
    for (int64_t amount : {0, -5})
        EXPECT_EQ(refusalOf(cash->move(amount, true, QStringLiteral("deposit"), std::nullopt, std::nullopt)),
                  Refusal::AmountNotPositive);
    EXPECT_EQ(count(QStringLiteral("cash_movements")), 0);

    // No session is open here, so the movement is kept with an empty session id and belongs to no
    // session's summary. The flag false becomes the direction "out"; the amount itself stays
    // positive.
    await(cash->move(250, false, QStringLiteral("withdrawal"), QStringLiteral("bank"), QStringLiteral("u1")));
    const auto m = sync([&](Session& s) { return s.cashMovements().select(); });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FALSE(m[0].sessionId.has_value());
    EXPECT_EQ(m[0].direction, QStringLiteral("out"));
    EXPECT_EQ(m[0].kind, QStringLiteral("withdrawal"));
    EXPECT_EQ(m[0].reason, QStringLiteral("bank"));
    EXPECT_EQ(m[0].userId, QStringLiteral("u1"));
    EXPECT_EQ(m[0].deviceId, QStringLiteral("dev-1"));
}

// A drawer movement needs both an open session and the method "cash". The 900 comes before the
// opening and the 3000 is paid by "ccp", so of four expenses only the 5000 and the 700 leave the
// drawer, 5700 in all.
TEST_F(CashServiceTest, ExpensesTakeCashOutOfTheOpenDrawerOnly) {
    // Without a session nothing leaves the drawer.
    const QString before = await(cash->addExpense(900, QStringLiteral("water"), QStringLiteral("cash"), std::nullopt,
                                                  std::nullopt));
    EXPECT_EQ(count(QStringLiteral("cash_movements")), 0);

    const CashSession session = await(cash->open(0, std::nullopt));
    const QString rent = await(cash->addExpense(5000, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt,
                                                QStringLiteral("u1")));
    const QString noted = await(cash->addExpense(700, QStringLiteral("other"), QStringLiteral("cash"),
                                                 QStringLiteral("bulbs"), std::nullopt));
    await(cash->addExpense(3000, QStringLiteral("rent"), QStringLiteral("ccp"), std::nullopt, std::nullopt));

    // The clock isn't moved between the expenses, so a time could not order them; rowid gives the
    // order of insertion and makes moves[0] the rent.
    const auto moves = sync([&](Session& s) { return s.cashMovements().select({}, {}, QStringLiteral("rowid")); });
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].kind, QStringLiteral("expense"));
    EXPECT_EQ(moves[0].direction, QStringLiteral("out"));
    EXPECT_EQ(moves[0].amount, 5000);
    EXPECT_EQ(moves[0].reason, QStringLiteral("rent"));  // no note: the category key
    EXPECT_EQ(moves[0].expenseId, rent);
    EXPECT_EQ(moves[0].sessionId, session.id);
    EXPECT_EQ(moves[0].userId, QStringLiteral("u1"));
    EXPECT_EQ(moves[1].reason, QStringLiteral("bulbs"));
    EXPECT_EQ(moves[1].expenseId, noted);

    const Expense e = *sync([&](Session& s) { return s.expenses().byId(rent); });
    EXPECT_EQ(e.category, QStringLiteral("rent"));
    EXPECT_EQ(e.method, QStringLiteral("cash"));
    EXPECT_EQ(e.date, *now);
    EXPECT_EQ(e.deviceId, QStringLiteral("dev-1"));
    EXPECT_NE(before, rent);
    EXPECT_EQ(await(cash->summary(session)).withdrawals, 5700);
}

TEST_F(CashServiceTest, ARefusedExpenseWritesNothing) {
    await(cash->open(0, std::nullopt));
    EXPECT_EQ(refusalOf(cash->addExpense(0, QStringLiteral("rent"), QStringLiteral("cash"), std::nullopt, std::nullopt)),
              Refusal::AmountNotPositive);
    EXPECT_EQ(count(QStringLiteral("expenses")), 0);
    EXPECT_EQ(count(QStringLiteral("cash_movements")), 0);
}

TEST_F(CashServiceTest, DeletingAndRestoringAnExpenseMovesItsPayout) {
    const CashSession session = await(cash->open(0, std::nullopt));
    const QString id = await(cash->addExpense(1200, QStringLiteral("supplies"), QStringLiteral("cash"), std::nullopt,
                                              std::nullopt));
    // Both ends are fixed before the clock moves and the expense keeps its own date, so the totals
    // below change through the deletion alone, not through a shifted window.
    const QDateTime from = now->addSecs(-60);
    const QDateTime to = now->addSecs(60);
    EXPECT_EQ(await(cash->summary(session)).withdrawals, 1200);

    setNow(now->addSecs(5));
    await(cash->deleteExpense(id));
    EXPECT_EQ(await(cash->summary(session)).withdrawals, 0);
    EXPECT_EQ(await(cash->expensesTotal(from, to)), 0);
    // The row is marked, not removed, which is what lets restoreExpense bring it back. The five
    // seconds added before the call tell updatedAt apart from the time of creation.
    const Expense deleted = *sync([&](Session& s) { return s.expenses().byId(id); });
    EXPECT_EQ(deleted.deletedAt, *now);
    EXPECT_EQ(deleted.updatedAt, *now);
    // The payout is marked along with its expense; otherwise the drawer would stay 1200 short for
    // an expense that no longer counts.
    EXPECT_EQ(count(QStringLiteral("cash_movements"), QStringLiteral("deleted_at IS NOT NULL")), 1);

    setNow(now->addSecs(5));
    await(cash->restoreExpense(id));
    EXPECT_EQ(await(cash->summary(session)).withdrawals, 1200);
    EXPECT_EQ(await(cash->expensesTotal(from, to)), 1200);
    EXPECT_EQ(count(QStringLiteral("cash_movements"), QStringLiteral("deleted_at IS NULL")), 1);

    EXPECT_EQ(stateErrorOf(cash->deleteExpense(QStringLiteral("nope"))), QStringLiteral("expense not found"));
}

TEST_F(CashServiceTest, ExpenseListsAndTotalsUseAHalfOpenWindow) {
    const QDateTime from = local(2025, 3, 1);
    const QDateTime to = local(2025, 4, 1);
    auto expenseAt = [&](const QDateTime& at, int64_t amount) {
        // addExpense takes no date and uses the clock, so the clock is set first to place each
        // expense in time.
        setNow(at);
        return await(cash->addExpense(amount, QStringLiteral("other"), QStringLiteral("ccp"), std::nullopt, std::nullopt));
    };
    // Amounts in powers of ten let a wrong total show which expense slipped in or out. The first
    // instant (10) and the last second (100) count; 1 is a second early, 1000 falls on the
    // excluded end and 10000 is deleted.
    expenseAt(from.addSecs(-1), 1);
    const QString first = expenseAt(from, 10);
    const QString last = expenseAt(to.addSecs(-1), 100);
    expenseAt(to, 1000);
    const QString gone = expenseAt(local(2025, 3, 15), 10000);
    await(cash->deleteExpense(gone));

    EXPECT_EQ(await(cash->expensesTotal(from, to)), 110);
    auto* live = cash->watchExpenses(from, to, db.get());
    const auto listed = await(live->first());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, last);  // newest first
    EXPECT_EQ(listed[1].id, first);
}

TEST_F(CashServiceTest, HistoryListsClosedSessionsNewestFirstUpToSixty) {
    sync([&](Session& s) {
        for (int i = 0; i < 62; ++i) {
            CashSessionsCompanion c;
            // Sessions 0 to 61 open an hour apart. With 60 listed from the newest down, number 61
            // leads and numbers 0 and 1 drop off.
            c.openedAt = local(2025, 1, 1).addSecs(i * 3600);
            c.closedAt = std::optional<QDateTime>(local(2025, 1, 1).addSecs(i * 3600 + 60));
            s.cashSessions().insert(c);
        }
    });
    // Gives the list an open session to leave out; without it the closedAt check below could not
    // fail.
    await(cash->open(0, std::nullopt));
    auto* history = cash->watchHistory(db.get());
    const auto listed = await(history->first());
    ASSERT_EQ(listed.size(), 60u);
    EXPECT_EQ(listed.front().openedAt, local(2025, 1, 1).addSecs(61 * 3600));
    for (const CashSession& c : listed) EXPECT_TRUE(c.closedAt.has_value());
}

TEST_F(CashServiceTest, LiveViewsFollowTheRegister) {
    auto* open = cash->watchOpen(db.get());
    EXPECT_FALSE(await(open->first()).has_value());
    const CashSession session = await(cash->open(100, std::nullopt));
    // A view may take up a change only after the write has finished, so the test waits for the
    // value instead of reading it at once.
    ASSERT_TRUE(waitUntil([&] { return open->value().has_value(); }));

    auto* summary = cash->watchSummary(session, db.get());
    EXPECT_EQ(await(summary->first()).cash, 0);
    payment({.amount = 450});
    ASSERT_TRUE(waitUntil([&] { return summary->value().cash == 450; }));

    auto* moves = cash->watchMovements(session.id, db.get());
    await(cash->move(10, true, QStringLiteral("deposit"), std::nullopt, std::nullopt));
    // One second apart, so that newest first has a definite answer for the two movements.
    setNow(now->addSecs(1));
    await(cash->move(20, false, QStringLiteral("withdrawal"), std::nullopt, std::nullopt));
    // The first value of this view was not awaited, hence hasValue() before value(). ASSERT ends
    // the test if the wait fails, before the list is indexed.
    ASSERT_TRUE(waitUntil([&] { return moves->hasValue() && moves->value().size() == 2; }));
    EXPECT_EQ(moves->value()[0].amount, 20);  // newest first

    // Expected is 100 + 450 + 10 - 20 = 540 against a count of 550; a difference doesn't keep the
    // session open.
    await(cash->close(550, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return !open->value().has_value(); }));
}

}  // namespace
