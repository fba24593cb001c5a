// A repair deposit and the invoice that delivers its job: the deposit pays toward that invoice,
// while the balances, the drawer and the day's takings stay as the deposit made them.
#include "restaurant_workshop_fixture.h"

#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/document_service.h"
#include "core/services/money_service.h"
#include "core/services/overdue_invoices.h"
#include "core/services/report_service.h"

#include <QStringList>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr int64_t kEstimate = 450000;  // 4 500,00
constexpr int64_t kPart = 250000;      // 2 500,00
constexpr int64_t kInvoice = kEstimate + kPart;

class WorkshopDeposit : public RestaurantWorkshopFixture {
protected:
    void SetUp() override {
        RestaurantWorkshopFixture::SetUp();
        documents = std::make_unique<DocumentService>(*db, QStringLiteral("dev-1"), clock());
        cash = std::make_unique<CashService>(*db, QStringLiteral("dev-1"), clock());
        client = customer();
    }

    // Received on the 7th in the day's drawer (closed that evening) with `deposit` in cash.
    db::Job receive(int64_t deposit, const QString& party) {
        setNow(local(2025, 3, 7, 9, 0));
        await(cash->open(0, std::nullopt));
        setNow(local(2025, 3, 7, 10, 0));
        NewJob j;
        j.partyId = party;
        j.device = QStringLiteral("Galaxy A12");
        j.issue = QStringLiteral("No power");
        j.estimate = kEstimate;
        j.deposit = deposit;
        const db::Job job = await(workshop->createJob(j));
        setNow(local(2025, 3, 7, 18, 0));
        await(cash->close(deposit, std::nullopt));
        return job;
    }

    // Invoiced on the 9th, due in 30 days, with `paidNow` paid in cash at saving.
    db::Document invoice(int64_t paidNow, const QString& party) {
        setNow(local(2025, 3, 9, 11, 0));
        DocLine repair;
        repair.label = QStringLiteral("Repair: Galaxy A12");
        repair.qty = 1000;
        repair.unitPrice = kEstimate;
        DocLine part;
        part.label = QStringLiteral("Screen");
        part.qty = 1000;
        part.unitPrice = kPart;
        SaveOptions options;
        options.dueDate = now().addDays(30);
        return await(documents->save(QStringLiteral("invoice"), {repair, part}, QStringLiteral("cash"), std::nullopt,
                                     paidNow, party, std::nullopt, options));
    }

    // Every figure a payment's document could have moved: the balance by each of its readings, the
    // reception day's closed drawer, the takings by method of both days, the day journal's amounts
    // and the money accounts.
    QStringList figures() {
        return sync([&](db::Session& s) {
            QStringList out;
            out << QStringLiteral("balance %1").arg(s.balances().value(client));
            const auto row = s.queryOne(QStringLiteral("SELECT balance FROM (") + db::balancesSql() +
                                            QStringLiteral(") WHERE id = ?"),
                                        {client});
            out << QStringLiteral("balance by documents %1").arg(row ? row->integer(QStringLiteral("balance")) : 0);
            const auto sessions = s.cashSessions().select({}, {}, QStringLiteral("\"opened_at\""));
            for (const db::CashSession& session : sessions) {
                const CashSummary sum = CashService(*db, QStringLiteral("dev-1")).summaryIn(s, session);
                out << QStringLiteral("drawer %1 cash %2 expected %3")
                           .arg(session.openedAt.toString(Qt::ISODate))
                           .arg(sum.cash)
                           .arg(sum.expectedCash());
            }
            ReportService reports(*db);
            for (int day : {7, 9}) {
                for (const MethodTotal& m :
                     reports.paymentsByMethodIn(s, local(2025, 3, day, 0, 0), local(2025, 3, day + 1, 0, 0)))
                    out << QStringLiteral("day %1 %2 %3").arg(day).arg(m.method).arg(m.amount);
                for (const JournalEntry& e : MoneyService(*db, QStringLiteral("dev-1")).journalIn(s, local(2025, 3, day, 12, 0)))
                    out << QStringLiteral("journal %1 %2 %3").arg(day).arg(e.method).arg(e.amount);
            }
            const QHash<QString, int64_t> accounts = MoneyService(*db, QStringLiteral("dev-1")).balancesIn(s);
            QStringList held;
            for (auto it = accounts.begin(); it != accounts.end(); ++it) held << it.key() + QLatin1Char('=') + QString::number(it.value());
            held.sort();
            out << held;
            return out;
        });
    }

    std::vector<db::Payment> payments() {
        return sync([&](db::Session& s) { return s.payments().select({}, {}, QStringLiteral("\"created_at\", \"id\"")); });
    }

    // The invoices past due today and what is left on each.
    QStringList overdue() {
        QStringList out;
        for (const Overdue& o : await(OverdueInvoices(*db, clock()).overdue()))
            out << o.document.number + QLatin1Char(' ') + QString::number(o.left);
        return out;
    }

    std::unique_ptr<DocumentService> documents;
    std::unique_ptr<CashService> cash;
    QString client;
};

struct DepositCase {
    const char* name;
    int64_t deposit;
    int64_t paidNow;  // what the sheet said was left, paid at saving
    int64_t balance;  // the customer's afterwards (below 0: owed to the customer)
};

class DepositAgainstInvoice : public WorkshopDeposit, public ::testing::WithParamInterface<DepositCase> {};

// Fault: the deposit stayed on no document, so an invoice paid for what the job sheet said was left
// stayed owed the deposit forever and came up in the overdue list. Delivering the job puts the
// deposit on its invoice; nothing else a payment counts in moves.
TEST_P(DepositAgainstInvoice, PaysTowardTheInvoiceAndMovesNoOtherFigure) {
    const DepositCase& c = GetParam();
    const db::Job job = receive(c.deposit, client);
    const db::Document bill = invoice(c.paidNow, client);
    const std::vector<db::Payment> before = payments();
    const QStringList figuresBefore = figures();

    await(workshop->deliver(job.id, bill.id));
    EXPECT_EQ(figures().join(QLatin1Char('\n')).toStdString(), figuresBefore.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(figuresBefore.contains(QStringLiteral("balance %1").arg(c.balance)))
        << figuresBefore.join(QLatin1Char('\n')).toStdString();
    const std::vector<db::Payment> after = payments();
    ASSERT_EQ(after.size(), size_t(c.deposit > 0) + size_t(c.paidNow > 0));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // Each payment keeps its party, amount, direction, method and date; only the deposit's
        // document changes.
        EXPECT_EQ(after[i].partyId, before[i].partyId);
        EXPECT_EQ(after[i].amount, before[i].amount);
        EXPECT_EQ(after[i].direction, before[i].direction);
        EXPECT_EQ(after[i].method, before[i].method);
        EXPECT_EQ(after[i].date, before[i].date);
        EXPECT_EQ(after[i].deletedAt, std::nullopt);
        EXPECT_EQ(after[i].documentId.value_or(QString()).toStdString(), bill.id.toStdString());
    }

    // Past its due date nothing is owed on it.
    setNow(local(2025, 4, 10, 12, 0));
    EXPECT_EQ(overdue().join(QLatin1Char(',')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    WorkshopDeposit, DepositAgainstInvoice,
    ::testing::Values(DepositCase{"Smaller", 100050, 599950, 0}, DepositCase{"Equal", kInvoice, 0, 0},
                      // The rest stays the customer's credit, as the balance had it.
                      DepositCase{"Larger", 900000, 0, kInvoice - 900000},
                      DepositCase{"None", 0, kInvoice, 0}),
    [](const ::testing::TestParamInfo<DepositCase>& info) { return std::string(info.param.name); });

// The deposit only settles the customer's own invoice; cancelling that invoice gives the deposit back
// to the customer's account, where it was taken, instead of undoing it with the invoice's payment.
TEST_F(WorkshopDeposit, ItStaysOnTheCustomersAccountOffTheirOwnInvoice) {
    const db::Job job = receive(100050, client);
    const QString other = customer();
    const db::Document theirs = invoice(0, other);
    await(workshop->deliver(job.id, theirs.id));
    ASSERT_EQ(payments().size(), 1u);
    EXPECT_FALSE(payments()[0].documentId.has_value());

    const db::Document own = invoice(599950, client);
    await(workshop->deliver(job.id, own.id));
    EXPECT_EQ(payments()[0].documentId.value_or(QString()).toStdString(), own.id.toStdString());
    const QStringList delivered = figures();
    EXPECT_TRUE(delivered.contains(QStringLiteral("balance 0")));

    await(documents->cancel(own.id, std::nullopt));
    const std::vector<db::Payment> left = payments();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].amount, 100050);
    EXPECT_EQ(left[0].deletedAt, std::nullopt);
    EXPECT_FALSE(left[0].documentId.has_value());
    EXPECT_NE(left[1].deletedAt, std::nullopt);  // what was paid at saving goes with the invoice
    const QStringList cancelled = figures();
    EXPECT_TRUE(cancelled.contains(QStringLiteral("balance -100050")));
    EXPECT_TRUE(cancelled.contains(QStringLiteral("day 7 cash 100050")));

    // Delivered again without an invoice: the deposit is on no document.
    await(workshop->deliver(job.id, own.id));
    EXPECT_FALSE(payments()[0].documentId.has_value());  // a cancelled invoice takes nothing
    const db::Document again = invoice(0, client);
    await(workshop->deliver(job.id, again.id));
    EXPECT_EQ(payments()[0].documentId.value_or(QString()).toStdString(), again.id.toStdString());
    await(workshop->deliver(job.id, std::nullopt));
    EXPECT_FALSE(payments()[0].documentId.has_value());
}

}  // namespace
