// The cash, expenses and money screens on a busy store: 200 000 receipts with a payment each over
// the last year, 20 000 expenses, 50 000 drawer movements over 400 sessions (one still open),
// 50 employees with 100 000 shifts. Each screen is measured from its construction to its first
// painted frame with its data in it; the money tabs' reads as the tab's live list runs them; and
// a checkout with each money tab open, the tab's list following the sale.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/lists/row_model.h"
#include "app/lists/row_view.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_fonts.h"
#include "app/widgets/money_text.h"
#include "bench_screen_main.h"
#include "bench_support.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/shop_service.h"
#include "core/services/staff_month.h"
#include "core/services/workers_service.h"
#include "modules/cash/cash_screen.h"
#include "modules/expenses/expenses_screen.h"
#include "modules/money/accounts_tab.h"
#include "modules/money/journal_tab.h"
#include "modules/money/money_screen.h"
#include "modules/money/profit_loss_tab.h"
#include "modules/money/staff_tab.h"

using namespace vantrel;

namespace {

// The row counts makeStore binds into its statements. Some checks rest on them: 200 000 receipts
// over a year come to about 548 a day, and the journal benchmark reports an error below 400
// entries. The staff benchmark compares its result with kEmployees.
constexpr int kDocuments = 200000;
constexpr int kExpenses = 20000;
constexpr int kMovements = 50000;
constexpr int kSessions = 400;
constexpr int kEmployees = 50;
constexpr int kShifts = 100000;
constexpr int64_t kYear = 365 * 86400;

// One directory for the whole process, created at the first call and removed when the static is
// destroyed at exit. makeStore and OpenStore must use the same directory and database name, or a
// benchmark would not find the rows.
QTemporaryDir& storeDir() {
    static QTemporaryDir dir;
    return dir;
}

// Fills the store with generated rows: a recursive WITH counts i upwards and the SELECT derives
// ids, dates and amounts from it. The ids have a fixed width, so one statement can name a row of
// an earlier one without looking it up, as d0000007 for receipt 7.
void makeStore() {
    db::AppDatabase db(QStringLiteral("cash"), storeDir().path());
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    const int64_t start = now - kYear;
    // One transaction commits all the rows together. The lambda holds now and start by reference,
    // which works only because waitForFinished keeps this function from returning before it has
    // run.
    db.transaction([&](db::Session& s) {
          // The one product of the store, inserted first because the document lines and the
          // checkout benchmark refer to it by the id 'item'.
          s.execute(QStringLiteral("INSERT INTO products (id, created_at, updated_at, name, price, cost) "
                                   "VALUES ('item', ?, ?, 'Item', 1000, 600)"),
                    {start, start});
          // Receipts evenly over the year, the newest a minute ago; a payment for each.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, "
                        "subtotal, tax, discount, total) "
                        "SELECT printf('d%07d', i), ?, ?, 'receipt', printf('TK-%07d', i), ? + i * ? / ?, 'final', "
                        "5000, 950, 0, 5950 + i % 100 FROM n"),
                    {int64_t{kDocuments}, start, start, start, kYear - 60, int64_t{kDocuments}});
          // One line per receipt, matched by number: l0000007 belongs to d0000007. Quantities are
          // in thousandths, so 1000 is one piece, which is why the plain SQL benchmark divides
          // quantity times cost by 1000.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < ? - 1) "
                        "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, "
                        "qty, unit_price, tax_rate, line_total, position) "
                        "SELECT printf('l%07d', j), ?, ?, printf('d%07d', j), 'item', 'Item', 1000, 5950, 1900, "
                        "5950, 0 FROM n"),
                    {int64_t{kDocuments}, start, start});
          // Each payment is derived from its receipt: d0000007 gives pay0000007 with the same date
          // and total. CASE takes the first branch that holds, so rowid 77, divisible by both 7
          // and 11, is paid by card.
          s.execute(QStringLiteral(
              "INSERT INTO payments (id, created_at, updated_at, document_id, amount, direction, method, date) "
              "SELECT 'pay' || substr(id, 2), date, date, id, total, 'in', "
              "CASE WHEN rowid % 7 = 0 THEN 'card' WHEN rowid % 11 = 0 THEN 'ccp' ELSE 'cash' END, date "
              "FROM documents"));
          // An expense falls about every 1577 seconds, some 55 a day. The date offset multiplies
          // before it divides, because i / 20000 in integers would be 0 for every row. Odd rows
          // get a null note, as that CASE has no ELSE.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO expenses (id, created_at, updated_at, category, amount, date, method, note) "
                        "SELECT printf('e%06d', i), ?, ?, CASE i % 5 WHEN 0 THEN 'rent' WHEN 1 THEN 'water' "
                        "WHEN 2 THEN 'transport' WHEN 3 THEN 'salaries' ELSE 'other' END, 1000 + i % 900, "
                        "? + i * ? / ?, CASE WHEN i % 3 = 0 THEN 'cash' ELSE 'ccp' END, "
                        "CASE WHEN i % 2 = 0 THEN 'Note ' || i END FROM n"),
                    {int64_t{kExpenses}, start, start, start, kYear - 60, int64_t{kExpenses}});
          // Sessions of a day each, the last one open since this morning.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO cash_sessions (id, created_at, updated_at, opened_at, opening_float, closed_at, "
                        "expected_cash, counted_cash) "
                        "SELECT printf('s%04d', i), ?, ?, ? - (? - 1 - i) * 86400 - 3600, 1000000, "
                        "CASE WHEN i < ? - 1 THEN ? - (? - 1 - i) * 86400 + 36000 END, "
                        "CASE WHEN i < ? - 1 THEN 1500000 END, CASE WHEN i < ? - 1 THEN 1500000 - i % 3 * 100 END "
                        "FROM n"),
                    {int64_t{kSessions}, start, start, now, int64_t{kSessions}, int64_t{kSessions}, now,
                     int64_t{kSessions}, int64_t{kSessions}, int64_t{kSessions}});
          // Movement i goes to session i % 400, so each session gets 125. As 400 is even, i and
          // its session number are both even or both odd: even sessions hold only deposits, odd
          // ones only withdrawals. The open session, s0399, gets 125 withdrawals of 599, which
          // gives the register movements to list.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO cash_movements (id, created_at, updated_at, session_id, amount, direction, kind, "
                        "reason) "
                        "SELECT printf('m%06d', i), ? - (? - i) * 600, ?, printf('s%04d', i % ?), 500 + i % 100, "
                        "CASE WHEN i % 2 = 0 THEN 'in' ELSE 'out' END, "
                        "CASE WHEN i % 2 = 0 THEN 'deposit' ELSE 'withdrawal' END, 'Reason ' || i FROM n"),
                    {int64_t{kMovements}, now, int64_t{kMovements}, start, int64_t{kSessions}});
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO employees (id, created_at, updated_at, name, pay_type, rate, salary) "
                        "SELECT printf('w%02d', i), ?, ?, 'Employee ' || i, CASE i % 3 WHEN 0 THEN 'hour' "
                        "WHEN 1 THEN 'day' ELSE 'month' END, 25000, 3000000 FROM n"),
                    {int64_t{kEmployees}, start, start});
          // 2 000 shifts each, one a day going back from today.
          s.execute(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                        "INSERT INTO attendance (id, created_at, updated_at, employee_id, clock_in, clock_out) "
                        "SELECT printf('a%06d', i), ?, ?, printf('w%02d', i % ?), "
                        "? - (i / ?) * 86400 - 30000, ? - (i / ?) * 86400 - 3000 FROM n"),
                    {int64_t{kShifts}, start, start, int64_t{kEmployees}, now, int64_t{kEmployees}, now,
                     int64_t{kEmployees}});
          // Comes last so that the statistics for SQLite's query planner describe the filled
          // tables. They are stored in the database file and so also serve the connections opened
          // later.
          s.execute(QStringLiteral("ANALYZE"));
      }).waitForFinished();
    db.close().waitForFinished();
}

// The store opened afresh with the application's shared state on it. db is declared before scope
// because scope is built from it and must be destroyed first. The file is common to all runs, so
// payments and sales written by one benchmark are still there for the next.
struct OpenStore {
    db::AppDatabase db{QStringLiteral("cash"), storeDir().path()};
    AppScope scope{db, systemPlatformServices()};
    OpenStore() {
        bench::waitFor([&] {
            return scope.settings().isLoaded() && scope.parties(db::partyKinds::customer).isLoaded() &&
                   scope.parties(db::partyKinds::supplier).isLoaded();
        });
        MoneyService(db, QString()).accounts().waitForFinished();
    }
};

void BM_CashScreenFirstPaint(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        CashScreen screen(&store.scope);
        screen.resize(1280, 720);
        screen.show();
        // Ready means the summary is visible, the history shows exactly 60 of the 400 sessions and
        // at least one movement is listed. The 60 is compared for equality, so it must follow the
        // number of rows the list loads at first, or the wait fails.
        if (!bench::waitFor([&] {
                return screen.summaryPanel()->isVisible() && screen.historyList()->rowModel()->rowCount() == 60 &&
                       screen.movementList()->rowModel()->rowCount() > 0;
            }))
            state.SkipWithError("the register did not load");
        // repaint paints at once instead of queueing an update, which puts the frame inside the
        // measured time.
        screen.repaint();
    }
}
BENCHMARK(BM_CashScreenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ExpensesMonthFirstPaint(benchmark::State& state) {
    OpenStore store;
    for (auto _ : state) {
        ExpensesScreen screen(&store.scope);
        screen.resize(1280, 720);
        screen.show();
        if (!bench::waitFor([&] { return screen.loaded(); })) state.SkipWithError("the month did not load");
        screen.repaint();
        if (screen.list()->rowModel()->rowCount() < 100) state.SkipWithError("the month is nearly empty");
    }
}
BENCHMARK(BM_ExpensesMonthFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A payment is written; the time until the accounts tab shows the new balances.
void BM_BalancesAfterSale(benchmark::State& state) {
    OpenStore store;
    MoneyScreen screen(&store.scope);
    screen.resize(1280, 720);
    screen.show();
    AccountsTab* tab = screen.accounts();
    bench::waitFor([&] { return tab->loaded(); });
    int n = 0;
    for (auto _ : state) {
        // The wait below ends when the shown total differs from this one. The amount paid starts
        // at 1000 and grows by one, so it is never zero, which would leave the total as it was.
        const int64_t before = tab->totalText()->amount();
        db::PaymentsCompanion p = db::PaymentsCompanion::insert(1000 + n++);
        store.db.table<db::PaymentsTable>().insert(p).waitForFinished();
        if (!bench::waitFor([&] { return tab->totalText()->amount() != before; })) state.SkipWithError("no update");
    }
}
BENCHMARK(BM_BalancesAfterSale)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BusyDayJournal(benchmark::State& state) {
    OpenStore store;
    MoneyService money(store.db, QString());
    // Yesterday is a whole day, where today holds only the part that has passed. A receipt about
    // every 158 seconds gives some 548 payments in it, well over the 400 asked for below.
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    for (auto _ : state) {
        const auto entries = money.journal(yesterday).result();
        if (entries.size() < 400) state.SkipWithError("a quiet day");
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_BusyDayJournal)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the staff tab's list runs.
void BM_StaffMonth(benchmark::State& state) {
    OpenStore store;
    db::AppDatabase* db = &store.db;
    for (auto _ : state) {
        const QDateTime now = QDateTime::currentDateTime();
        const auto months = db->run([db, now](db::Session& s) { return staffMonthIn(*db, s, now, now); }).result();
        if (months.size() != kEmployees) state.SkipWithError("employees missing");
        benchmark::DoNotOptimize(months);
    }
}
BENCHMARK(BM_StaffMonth)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ProfitAndLoss(benchmark::State& state) {
    OpenStore store;
    MoneyService money(store.db, QString());
    for (auto _ : state) benchmark::DoNotOptimize(money.profitAndLoss(QDateTime::currentDateTime()).result());
}
BENCHMARK(BM_ProfitAndLoss)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The yardstick of profit and loss: the twelve months' sales, returns and cost of the lines and
// their expenses, each month added up by plain SQL over the documents, lines, products and
// expenses themselves, on the store's worker.
void BM_ProfitAndLossPlainSql(benchmark::State& state) {
    OpenStore store;
    // The range starts on the first of the month eleven months back and ends a month from today.
    // On 15 March it runs from 1 April of last year to 15 April, which takes in twelve calendar
    // months up to the current one. The generated rows begin before that start, so the first month
    // is filled as a whole.
    const QDate first = QDate::currentDate().addMonths(-11);
    const int64_t from = QDateTime(QDate(first.year(), first.month(), 1), QTime(0, 0)).toSecsSinceEpoch();
    const int64_t to = QDateTime(QDate::currentDate().addMonths(1), QTime(0, 0)).toSecsSinceEpoch();
    for (auto _ : state) {
        const auto months = store.db.run([from, to](db::Session& s) {
                                 // Credit notes count as returns, and their cost is taken off
                                 // instead of added. One generated line costs 1000 * 600 / 1000 =
                                 // 600. The LEFT JOIN keeps a line whose product is gone: its cost
                                 // is null, which SUM passes over, while its revenue still counts.
                                 const auto sales = s.query(
                                     QStringLiteral(
                                         "SELECT strftime('%Y-%m', d.date, 'unixepoch', 'localtime') AS month, "
                                         "SUM(CASE WHEN d.kind = 'credit_note' THEN 0 ELSE l.line_total END) AS revenue, "
                                         "SUM(CASE WHEN d.kind = 'credit_note' THEN l.line_total ELSE 0 END) AS returns, "
                                         "SUM(CASE WHEN d.kind = 'credit_note' THEN -1 ELSE 1 END * (l.qty * p.cost / 1000)) "
                                         "AS cost FROM documents d JOIN document_lines l ON l.document_id = d.id "
                                         "AND l.deleted_at IS NULL LEFT JOIN products p ON p.id = l.product_id "
                                         "WHERE d.deleted_at IS NULL AND d.status = 'final' "
                                         "AND d.kind IN ('receipt', 'invoice', 'credit_note') AND d.date >= ? AND d.date < ? "
                                         "GROUP BY month"),
                                     {from, to});
                                 const auto spent = s.query(
                                     QStringLiteral("SELECT strftime('%Y-%m', date, 'unixepoch', 'localtime') AS month, "
                                                    "SUM(amount) AS amount FROM expenses WHERE deleted_at IS NULL "
                                                    "AND date >= ? AND date < ? GROUP BY month"),
                                     {from, to});
                                 // One row per month from each query, so 24 when all twelve months
                                 // have both sales and expenses.
                                 return sales.size() + spent.size();
                             }).result();
        if (months < 12) state.SkipWithError("months missing");
        benchmark::DoNotOptimize(months);
    }
}
BENCHMARK(BM_ProfitAndLossPlainSql)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A checkout while a money tab (0 accounts, 1 journal, 2 profit and loss, 3 staff; -1 none) is
// open and follows it: from the call to the receipt in hand.
void BM_CheckoutWithTabOpen(benchmark::State& state) {
    OpenStore store;
    const int tab = static_cast<int>(state.range(0));
    // Stays null for -1, which gives the time of a checkout with no screen to update; the other
    // cases can be read against it.
    std::unique_ptr<MoneyScreen> screen;
    if (tab >= 0) {
        screen = std::make_unique<MoneyScreen>(&store.scope);
        screen->resize(1280, 720);
        screen->show();
        screen->setCurrentTab(tab);
        bench::waitFor([&] {
            // The numbers must match the tab order setCurrentTab uses, since the wait asks the
            // chosen tab itself whether its data is in.
            switch (tab) {
            case 0: return screen->accounts()->loaded();
            case 1: return screen->journal()->loaded();
            case 2: return screen->profitLoss()->loaded();
            default: return screen->staff()->loaded();
            }
        });
    }
    // Relies on makeStore having inserted 'item', as the lookup is dereferenced directly.
    db::Product item = store.db.run([](db::Session& s) { return *s.products().byId(QStringLiteral("item")); }).result();
    ShopService shop = store.scope.shopService();
    for (auto _ : state) {
        Sale sale;
        sale.cart.push_back(CartLine{item, 1000, 5950, 0});
        // makeStore writes no stock movements, so the sale has to be allowed for a product without
        // stock.
        sale.allowWithoutStock = true;
        auto done = shop.checkout(sale);
        // The screen keeps following the store meanwhile, as it would on the UI thread.
        bench::waitFor([&] { return done.isFinished(); });
        benchmark::DoNotOptimize(done.result());
    }
    // Let the lists catch up before the next case.
    bench::waitFor([] { return false; }, 300);
}
BENCHMARK(BM_CheckoutWithTabOpen)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)
    ->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// makeStore has to finish before the first benchmark runs, since OpenStore reads the file it
// fills.
int main(int argc, char** argv) { return vantrel::bench::screenBenchMain(argc, argv, [] { makeStore(); }); }
