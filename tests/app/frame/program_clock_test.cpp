// The services and lists the shared state builds run on the program's clock (platform().now()),
// not on the computer's: with the program's clock a year away, what they stamp (dates, numbers,
// rows) and what they judge (days overdue, days to expiry) follows the program.
#include "frame_fixture.h"

#include "core/services/cash_service.h"

#include "core/db/tables/documents.h"
#include "core/db/tables/expenses.h"
#include "core/db/tables/jobs.h"
#include "core/db/tables/parties.h"
#include "core/db/tables/products.h"

namespace vantrel::test {
namespace {

class ProgramClockTest : public FrameTest {
public:
    // The table's cases reach the fixture through a reference to it.
    using FrameTest::db;
    using FrameTest::platform;
    using FrameTest::scope;

protected:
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
    QString year() const { return QString::number(platform.clock.toLocalTime().date().year()); }

    std::vector<DocLine> oneLine() const {
        DocLine line;
        line.productId = product.id;
        line.label = product.name;
        line.qty = 1000;
        line.unitPrice = 10000;
        return {line};
    }

    db::Document invoice(std::optional<QDateTime> due) {
        SaveOptions options;
        options.dueDate = due;
        return await(scope->documentService().save(QStringLiteral("invoice"), oneLine(), QStringLiteral("cash"),
                                                   std::nullopt, 0, customer.id, std::nullopt, options));
    }

    db::Product product;
    db::Party customer;
};

// Faults: the till's receipts, the documents, the repair jobs, the batches list, the drawer, the
// expenses and the overdue invoices took the computer's clock; stamped a year away from the program, numbered with the
// computer's year, and judged "today" by it.
TEST_F(ProgramClockTest, WhatTheScopesServicesStampAndJudgeFollowsTheProgramsClock) {
    struct Case {
        const char* what;
        std::function<void(ProgramClockTest&)> check;
    };
    const std::vector<Case> cases = {
        {"a receipt from the till",
         [](ProgramClockTest& t) {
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
             await(t.scope->workshopService().deliver(made.id, std::nullopt));
             const auto delivered = await(t.db->table<db::JobsTable>().byId(made.id));
             EXPECT_EQ(delivered->deliveredAt, std::optional(t.platform.clock));
         }},
        {"a batch's days to expiry",
         [](ProgramClockTest& t) {
             await(t.scope->pharmacyService().receiveBatch(true, QStringLiteral("L1"), t.platform.clock.addDays(10),
                                                           t.product.id, 5000));
             // Ten days from the program's today; the computer's would say about 355 days gone.
             ASSERT_TRUE(waitUntil([&] { return t.scope->batches().value().size() == 1; }));
             EXPECT_EQ(t.scope->batches().value().front().daysLeft, 10);
         }},
        {"the drawer and an expense",
         [](ProgramClockTest& t) {
             CashService cash(*t.db, QString(), t.scope->clock());
             EXPECT_EQ(await(cash.open(5000, std::nullopt)).openedAt, t.platform.clock);
             const QString id = await(cash.addExpense(2000, QStringLiteral("other"), QStringLiteral("cash"),
                                                      std::nullopt, std::nullopt));
             EXPECT_EQ(await(t.db->table<db::ExpensesTable>().byId(id))->date, t.platform.clock);
         }},
        {"the overdue invoices",
         [](ProgramClockTest& t) {
             const db::Document late = t.invoice(t.platform.clock.addDays(-3).addSecs(-60));
             t.invoice(t.platform.clock.addDays(3));  // due in three days: overdue by the computer's clock only
             ASSERT_TRUE(waitUntil([&] { return !t.scope->overdueInvoices().value().empty(); }));
             drain(*t.db);
             QCoreApplication::processEvents();
             const std::vector<Overdue> listed = t.scope->overdueInvoices().value();
             ASSERT_EQ(listed.size(), 1u);
             EXPECT_EQ(listed.front().document.id, late.id);
             EXPECT_EQ(listed.front().daysLate, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(*this);
    }
}

// The services keep the store's clock when built without one (their callers outside the screens).
TEST_F(ProgramClockTest, AServiceBuiltWithoutAClockKeepsTheStoresClock) {
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const db::Document document = await(DocumentService(*db, QString()).save(
        QStringLiteral("invoice"), oneLine(), QStringLiteral("cash"), std::nullopt, 0, customer.id, std::nullopt));
    EXPECT_GE(document.date, before);
    EXPECT_LE(document.date, QDateTime::currentDateTimeUtc().addSecs(1));
    // And the program's clock lent to one unit of work does not stay with the next.
    const db::Document viaScope = invoice(std::nullopt);
    EXPECT_EQ(viaScope.date, platform.clock);
    const QDateTime after = await(db->run([](db::Session& s) { return s.now(); }));
    EXPECT_GE(after, before);
}

}  // namespace
}  // namespace vantrel::test
