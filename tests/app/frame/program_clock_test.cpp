// The services and lists the shared state builds run on the program's clock (platform().now()),
// not on the computer's: with the program's clock a year away, what they stamp (dates, numbers,
// rows) and what they judge (days overdue, days to expiry) follows the program.
#include "frame_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/money_service.h"
#include "core/services/product_import.h"
#include "core/services/restaurant_settle.h"
#include "core/services/stock_service.h"
#include "modules/products/new_category_dialog.h"

#include "core/db/tables/audit_log.h"
#include "core/db/tables/categories.h"
#include "core/db/tables/dining_tables.h"
#include "core/db/tables/documents.h"
#include "core/db/tables/employees.h"
#include "core/db/tables/expenses.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/money_accounts.h"
#include "core/db/tables/money_transfers.h"
#include "core/db/tables/order_items.h"
#include "core/db/tables/orders.h"
#include "core/db/tables/parties.h"
#include "core/db/tables/products.h"
#include "core/db/tables/reservations.h"
#include "core/db/tables/stock_movements.h"

namespace vantrel::test {
namespace {

// The instant a UUID version 7 id was made at: its first 48 bits, in milliseconds since the epoch.
QDateTime idTime(const QString& id) {
    // The first 12 hex digits are the 48 bits, and mid(9, 4) steps over the dash at index 8. An id
    // starting 00000000-03e8 gives 0000000003e8, which is 1000 ms, one second after the epoch.
    // Text that is not hexadecimal gives a null date, which cannot equal the program's clock.
    bool ok = false;
    const qint64 ms = (id.left(8) + id.mid(9, 4)).toLongLong(&ok, 16);
    return ok ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime();
}

// Puts the program's clock a year back and offers helpers to read the rows a step has written and
// check their times. The clock is a fixed value that does not tick, so times are compared for
// equality, with no tolerance.
class ProgramClockTest : public FrameTest {
public:
    // The table's cases reach the fixture through a reference to it.
    using FrameTest::db;
    using FrameTest::platform;
    using FrameTest::scope;

protected:
    // The base set-up comes first because the platform and the store are used right after it. The
    // product and the customer are written straight to the tables, not through a service given the
    // program's clock, so the cases that check new products count the existing ones first and skip
    // them.
    void SetUp() override {
        FrameTest::SetUp();
        // A year behind the computer, at a whole second: the year of every number differs too.
        platform.clock = QDateTime(QDate::currentDate().addYears(-1), QTime(12, 0), Qt::LocalTime).toUTC();
        db::ProductsCompanion rest;
        rest.trackStock = false;
        rest.price = 10000;
        product = await(db->table<db::ProductsTable>().insertReturning(
            db::ProductsCompanion::insert(QStringLiteral("Tea"), std::move(rest))));
        customer = await(db->table<db::PartiesTable>().insertReturning(
            db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Ali"))));
    }

public:
    // Every row of `Table` (deleted ones too) in the order written, from the `from`th on.
    template <class Table>
    auto rowsOf(size_t from = 0) {
        // Sorting by rowid gives the order of insertion, so the rows after the first `from` are
        // those written since they were counted. The min keeps the erase within the vector: with 3
        // rows and a `from` of 5, all 3 are erased and the result is empty.
        auto rows = await(db->run([](db::Session& s) { return s.table<Table>().select({}, {}, QStringLiteral("rowid")); }));
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(from, rows.size())));
        return rows;
    }
    // Call it before the step under test and hand the result to rowsOf afterwards, which then
    // returns just the rows that step added.
    template <class Table>
    size_t countOf() {
        return rowsOf<Table>().size();
    }
    // The row was made on the program's clock: its created_at and the time in its id.
    template <class Row>
    void madeNow(const Row& row) const {
        // The two times are checked apart because a row could take its created_at from one clock
        // and its id from another. The trace names the row when this runs inside a loop.
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(row.createdAt, platform.clock);
        EXPECT_EQ(idTime(row.id), platform.clock);
    }

    // The clock is held in UTC, while the year is taken from the local date; near New Year the two
    // can differ.
    QString year() const { return QString::number(platform.clock.toLocalTime().date().year()); }

    std::vector<DocLine> oneLine() const {
        DocLine line;
        line.productId = product.id;
        line.label = product.name;
        line.qty = 1000;
        line.unitPrice = 10000;
        return {line};
    }

    // Goes through the scope's document service, so the document is dated by the program's clock.
    // The last test saves the same line through a DocumentService of its own to show the contrast.
    // Without a due date the invoice does not enter the overdue list.
    db::Document invoice(std::optional<QDateTime> due) {
        SaveOptions options;
        options.dueDate = due;
        return await(scope->documentService().save(QStringLiteral("invoice"), oneLine(), QStringLiteral("cash"),
                                                   std::nullopt, 0, customer.id, std::nullopt, options));
    }

    // Both are filled by SetUp before each test; the cases need their ids, which exist only once
    // the rows are inserted.
    db::Product product;
    db::Party customer;
};

// Faults: the till's receipts, the documents, the repair jobs, the batches list, the drawer, the
// expenses and the overdue invoices took the computer's clock; stamped a year away from the program, numbered with the
// computer's year, and judged "today" by it.
TEST_F(ProgramClockTest, WhatTheScopesServicesStampAndJudgeFollowsTheProgramsClock) {
    // The checks capture nothing and get the fixture as an argument; `what` names the case in a
    // failure message.
    struct Case {
        const char* what;
        std::function<void(ProgramClockTest&)> check;
    };
    // All cases run in this order on one store, so rows pile up from one to the next. A case that
    // writes to a table already in use counts its rows first; one that reads a table from the
    // start relies on no earlier case having written there. Keep this in mind when adding or
    // moving a case.
    const std::vector<Case> cases = {
        {"a receipt from the till",
         [](ProgramClockTest& t) {
             // The number is checked as well as the dates, since it carries a year of its own:
             // with the program's clock in 2024 it must start with TK-2024-, whatever year the
             // computer is in.
             Sale sale;
             sale.cart = {CartLine{t.product, 1000, 10000, 0}};
             const db::Document receipt = await(t.scope->shopService().checkout(sale));
             EXPECT_EQ(receipt.date, t.platform.clock);
             EXPECT_EQ(receipt.createdAt, t.platform.clock);
             EXPECT_TRUE(receipt.number.startsWith("TK-" + t.year() + "-")) << receipt.number.toStdString();
         }},
        {"an invoice from the documents",
         [](ProgramClockTest& t) {
             const db::Document document = t.invoice(std::nullopt);
             EXPECT_EQ(document.date, t.platform.clock);
             EXPECT_EQ(document.updatedAt, t.platform.clock);
             EXPECT_TRUE(document.number.startsWith("FA-" + t.year() + "-")) << document.number.toStdString();
         }},
        {"a repair job received",
         [](ProgramClockTest& t) {
             NewJob job;
             job.partyId = t.customer.id;
             job.device = QStringLiteral("Phone");
             job.issue = QStringLiteral("Screen");
             const db::Job made = await(t.scope->workshopService().createJob(job));
             EXPECT_EQ(made.createdAt, t.platform.clock);
             EXPECT_TRUE(made.number.startsWith("RP-" + t.year() + "-")) << made.number.toStdString();
             // Delivery stamps a second time on the job. `made` was returned before that, so the
             // row is read again to see it.
             await(t.scope->workshopService().deliver(made.id, std::nullopt));
             const auto delivered = await(t.db->table<db::JobsTable>().byId(made.id));
             EXPECT_EQ(delivered->deliveredAt, std::optional(t.platform.clock));
         }},
        {"a batch's days to expiry",
         [](ProgramClockTest& t) {
             // The expiry is set from the program's clock, so ten days must be left by the same
             // clock. The batches list fills in later, hence the wait before front() is used.
             await(t.scope->pharmacyService().receiveBatch(true, QStringLiteral("L1"), t.platform.clock.addDays(10),
                                                           t.product.id, 5000));
             // Ten days from the program's today; the computer's would say about 355 days gone.
             ASSERT_TRUE(waitUntil([&] { return t.scope->batches().value().size() == 1; }));
             EXPECT_EQ(t.scope->batches().value().front().daysLeft, 10);
         }},
        {"the drawer and an expense",
         [](ProgramClockTest& t) {
             // This service is built here and handed the scope's clock, unlike the ones above,
             // which the scope builds itself. The drawer's opening time and the expense's date are
             // stamped by separate calls, so each is checked.
             CashService cash(*t.db, QString(), t.scope->clock());
             EXPECT_EQ(await(cash.open(5000, std::nullopt)).openedAt, t.platform.clock);
             const QString id = await(cash.addExpense(2000, QStringLiteral("other"), QStringLiteral("cash"),
                                                      std::nullopt, std::nullopt));
             EXPECT_EQ(await(t.db->table<db::ExpensesTable>().byId(id))->date, t.platform.clock);
         }},
        {"a transfer, an owner's withdrawal and a staff payment",
         [](ProgramClockTest& t) {
             MoneyService money(*t.db, QStringLiteral("dev-1"), t.scope->clock());
             // The drawer case has already written an expense. Counting first leaves the staff
             // payment as the one row to look at further down.
             const size_t expenses = t.countOf<db::ExpensesTable>();
             // A new store's default accounts are made by this first read.
             const std::vector<db::MoneyAccount> accounts = await(money.accounts());
             ASSERT_GE(accounts.size(), 2u);
             for (const db::MoneyAccount& a : accounts) t.madeNow(a);
             // The first transfer goes from one account to another, which is why two accounts are
             // required above. The second names no destination: it is the withdrawal. Both are
             // stored as transfers, hence the two rows expected.
             await(money.transfer(1000, accounts[0].id, std::nullopt, accounts[1].id, std::nullopt));
             await(money.transfer(500, accounts[0].id, std::nullopt, std::nullopt, std::nullopt));
             const auto transfers = t.rowsOf<db::MoneyTransfersTable>();
             ASSERT_EQ(transfers.size(), 2u);
             for (const db::MoneyTransfer& m : transfers) {
                 t.madeNow(m);
                 EXPECT_EQ(m.date, t.platform.clock);
             }
             // saveEmployee returns only the id, while pay wants an employee, so one is put
             // together here with the id and name.
             db::Employee yacine;
             yacine.id = await(money.saveEmployee(std::nullopt, QStringLiteral("Yacine"), db::payTypes::month,
                                                  std::nullopt, 0, 300000));
             yacine.name = QStringLiteral("Yacine");
             // pay returns the id of the expense it writes, which ties the row found below to this
             // payment.
             const QString paid = await(money.pay(yacine, 20000, true, db::paymentMethods::ccp, std::nullopt));
             const auto expense = t.rowsOf<db::ExpensesTable>(expenses);
             ASSERT_EQ(expense.size(), 1u);
             EXPECT_EQ(expense.front().id, paid);
             t.madeNow(expense.front());
             EXPECT_EQ(expense.front().date, t.platform.clock);
             // Counted in the program's month, which the computer's clock would not see.
             EXPECT_EQ(await(money.paidThisMonth(t.platform.clock)).value(yacine.id), 20000);
         }},
        {"a loss and a stock count",
         [](ProgramClockTest& t) {
             StockService stock(*t.db, QString(), t.scope->clock());
             // Earlier cases have sold and received this product, so both tables are counted
             // before anything is done.
             const size_t moved = t.countOf<db::StockMovementsTable>();
             const size_t audited = t.countOf<db::AuditLogTable>();
             await(stock.recordLoss(t.product.id, 1000, QStringLiteral("broken"), std::nullopt));
             await(stock.applyCount({{t.product.id, 7000}}, std::nullopt));
             const auto moves = t.rowsOf<db::StockMovementsTable>(moved);
             // One movement comes from the loss and one from the count.
             ASSERT_EQ(moves.size(), 2u);
             for (const db::StockMovement& m : moves) t.madeNow(m);
             const auto audit = t.rowsOf<db::AuditLogTable>(audited);
             // The number of audit entries is left open: there must be at least one, and each must
             // carry the program's time.
             ASSERT_FALSE(audit.empty());
             for (const db::AuditLogData& a : audit) t.madeNow(a);
         }},
        {"a product list imported",
         [](ProgramClockTest& t) {
             const SheetData sheet{{QStringLiteral("name"), QStringLiteral("price"), QStringLiteral("stock"),
                                    QStringLiteral("category")},
                                   {{QStringLiteral("Coffee"), QStringLiteral("120"), QStringLiteral("4"),
                                     QStringLiteral("Drinks")}}};
             // Each field is mapped to its column index in the sheet, counted from 0, so the order
             // here must follow the header row above.
             const ImportMapping mapping{{ImportField::name, 0}, {ImportField::price, 1}, {ImportField::stock, 2},
                                         {ImportField::category, 3}};
             // The single sheet row writes to three tables: the product Coffee, the category
             // Drinks that did not exist yet, and a movement for its stock of 4. Each table is
             // counted so that its one new row can be checked alone.
             const size_t products = t.countOf<db::ProductsTable>();
             const size_t categories = t.countOf<db::CategoriesTable>();
             const size_t moved = t.countOf<db::StockMovementsTable>();
             const ImportResult done =
                 await(ImportService(*t.db, QStringLiteral("dev-1"), t.scope->clock()).importProducts(sheet, mapping, 0, std::nullopt));
             EXPECT_EQ(done.created, 1);
             const auto made = t.rowsOf<db::ProductsTable>(products);
             ASSERT_EQ(made.size(), 1u);
             t.madeNow(made.front());
             EXPECT_EQ(made.front().updatedAt, t.platform.clock);
             const auto category = t.rowsOf<db::CategoriesTable>(categories);
             ASSERT_EQ(category.size(), 1u);
             t.madeNow(category.front());
             const auto moves = t.rowsOf<db::StockMovementsTable>(moved);
             ASSERT_EQ(moves.size(), 1u);
             t.madeNow(moves.front());
         }},
        {"a category from the product form's dialog",
         [](ProgramClockTest& t) {
             const size_t categories = t.countOf<db::CategoriesTable>();
             QWidget host;
             host.resize(800, 600);
             host.show();
             QFuture<std::optional<db::ProductCategory>> asked = askNewCategory(&host, t.scope.get());
             QLineEdit* name = nullptr;
             // The single = is meant: each try looks the field up, stores the pointer and ends the
             // wait once it is not null. The dialog is searched for under the host widget, which
             // must therefore outlive it.
             ASSERT_TRUE(waitUntil([&] { return (name = host.findChild<QLineEdit*>(QStringLiteral("categoryName"))); }));
             QTest::keyClicks(name, QStringLiteral("Snacks"));
             QTest::mouseClick(host.findChild<QPushButton*>(QStringLiteral("dialogOk")), Qt::LeftButton);
             // The wait keeps events running until the dialog has answered. Calling result() on an
             // unfinished future would block this thread, which the dialog needs to finish.
             ASSERT_TRUE(waitUntil([&] { return asked.isFinished(); }));
             const std::optional<db::ProductCategory> made = asked.result();
             ASSERT_TRUE(made.has_value());
             // The category handed back to the caller and the one stored are checked separately,
             // so neither may carry another time.
             t.madeNow(*made);
             const auto stored = t.rowsOf<db::CategoriesTable>(categories);
             ASSERT_EQ(stored.size(), 1u);
             t.madeNow(stored.front());
         }},
        {"a restaurant order's rows",
         [](ProgramClockTest& t) {
             // The store already holds Tea and the imported Coffee; the only product added after
             // this count should be the hidden delivery one.
             const size_t products = t.countOf<db::ProductsTable>();
             RestaurantService restaurant = t.scope->restaurantService();
             const QString table = await(restaurant.saveTable(QStringLiteral("T1")));
             const QString order = await(restaurant.openOrder(table, std::nullopt));
             await(restaurant.addItem(order, t.product));
             // A delivery's bill makes the hidden delivery product the first time.
             const QString delivery = await(restaurant.openDelivery(QStringLiteral("Ali"), std::nullopt, std::nullopt,
                                                                    30000, std::nullopt));
             await(restaurant.addItem(delivery, t.product, QStringLiteral("no sugar")));
             // Billing is what brings in the delivery product, so it must come before the products
             // are read. The two lines are the item ordered and the delivery itself.
             const OrderBill bill = await(billOrder(*t.db, restaurant, delivery));
             ASSERT_EQ(bill.lines.size(), 2u);
             await(restaurant.saveReservation(std::nullopt, QStringLiteral("Sara"), t.platform.clock.addSecs(7200), 2,
                                              std::nullopt, std::nullopt, table));
             for (const auto& row : t.rowsOf<db::DiningTablesTable>()) t.madeNow(row);
             const auto orders = t.rowsOf<db::OrdersTable>();
             // One order is at the table and one is the delivery, with one item each.
             ASSERT_EQ(orders.size(), 2u);
             for (const db::Order& o : orders) t.madeNow(o);
             const auto items = t.rowsOf<db::OrderItemsTable>();
             ASSERT_EQ(items.size(), 2u);
             for (const db::OrderItem& i : items) t.madeNow(i);
             const auto delivered = t.rowsOf<db::ProductsTable>(products);
             ASSERT_EQ(delivered.size(), 1u);
             EXPECT_EQ(delivered.front().sku, std::optional<QString>(db::deliveryProductSku));
             t.madeNow(delivered.front());
             for (const auto& row : t.rowsOf<db::ReservationsTable>()) t.madeNow(row);
         }},
        {"the overdue invoices",
         [](ProgramClockTest& t) {
             // The extra minute puts the due time just past three full days, so the invoice is 3
             // days late and not on the edge of it.
             const db::Document late = t.invoice(t.platform.clock.addDays(-3).addSecs(-60));
             t.invoice(t.platform.clock.addDays(3));  // due in three days: overdue by the computer's clock only
             ASSERT_TRUE(waitUntil([&] { return !t.scope->overdueInvoices().value().empty(); }));
             // The list may have filled after the first invoice alone. Letting the store's work
             // and the waiting events finish gives a wrongly listed second invoice the chance to
             // appear before the count is checked.
             drain(*t.db);
             QCoreApplication::processEvents();
             const std::vector<Overdue> listed = t.scope->overdueInvoices().value();
             ASSERT_EQ(listed.size(), 1u);
             EXPECT_EQ(listed.front().document.id, late.id);
             EXPECT_EQ(listed.front().daysLate, 3);
         }},
    };
    // A failed ASSERT inside a check returns from that lambda only, so the remaining cases still
    // run; the trace tells which one failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(*this);
    }
}

// The services keep the store's clock when built without one (their callers outside the screens).
TEST_F(ProgramClockTest, AServiceBuiltWithoutAClockKeepsTheStoresClock) {
    // The exact time of saving cannot be known, so it is bracketed, with a second to spare on each
    // side. A date from the program's clock would lie a year below the lower bound.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const db::Document document = await(DocumentService(*db, QString()).save(
        QStringLiteral("invoice"), oneLine(), QStringLiteral("cash"), std::nullopt, 0, customer.id, std::nullopt));
    EXPECT_GE(document.date, before);
    EXPECT_LE(document.date, QDateTime::currentDateTimeUtc().addSecs(1));
    // And the program's clock lent to one unit of work does not stay with the next.
    const db::Document viaScope = invoice(std::nullopt);
    EXPECT_EQ(viaScope.date, platform.clock);
    // This session comes after the save through the scope, on the same store. Had the lent clock
    // stayed behind, now() would be a year early and fall below `before`.
    const QDateTime after = await(db->run([](db::Session& s) { return s.now(); }));
    EXPECT_GE(after, before);
}

}  // namespace
}  // namespace vantrel::test
