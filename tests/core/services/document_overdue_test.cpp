// Overdue invoices: which invoices are listed, what is left to pay and how late they are.
#include "document_fixture.h"

#include "core/db/live_query.h"
#include "core/services/overdue_invoices.h"

#include <memory>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class DocumentOverdue : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        client = party();
        p = product(QStringLiteral("P"), 10000);
    }
    // An unpaid invoice of 100,00 falling due `secsAgo` seconds before now.
    db::Document invoiceDue(int64_t secsAgo, int64_t paid = 0, const QString& kind = QStringLiteral("invoice")) {
        SaveOptions options;
        options.dueDate = clock->addSecs(-secsAgo);
        return save(kind, {line(p, 1000, 10000)}, client, options, paid, QStringLiteral("card"));
    }
    std::vector<Overdue> overdue() { return await(docs->overdueInvoices().overdue()); }

    QString client;
    db::Product p;
};

TEST_F(DocumentOverdue, ListsUnpaidInvoicesPastTheCurrentSecondByDueDate) {
    const db::Document hourAgo = invoiceDue(3600);
    invoiceDue(0);            // due this very second: not yet late
    invoiceDue(-86400);       // due tomorrow
    const db::Document longAgo = invoiceDue(3 * 86400 + 3600);
    const db::Document dayAgo = invoiceDue(86400);
    invoiceDue(7200, 0, QStringLiteral("quote"));  // only invoices fall due
    save(QStringLiteral("invoice"), {line(p, 1000, 10000)}, client);  // no due date

    const auto list = overdue();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].document.id, longAgo.id);
    EXPECT_EQ(list[0].daysLate, 3);
    EXPECT_EQ(list[1].document.id, dayAgo.id);
    EXPECT_EQ(list[1].daysLate, 1);
    EXPECT_EQ(list[2].document.id, hourAgo.id);
    EXPECT_EQ(list[2].daysLate, 0);
    EXPECT_EQ(list[2].left, 10000);
    EXPECT_EQ(list[2].document, document(hourAgo.id));

    // One second later the invoice due "now" is late by 0 days.
    *clock = clock->addSecs(1);
    EXPECT_EQ(overdue().size(), 4u);
}

TEST_F(DocumentOverdue, OnlyPaymentsReceivedForTheInvoiceReduceWhatIsLeft) {
    const db::Document partly = invoiceDue(3600, 4000);
    const db::Document paid = invoiceDue(3600, 10000);
    const db::Document refunded = invoiceDue(3600);
    const db::Document cancelled = invoiceDue(3600);
    await(docs->cancel(cancelled.id, std::nullopt));
    sync([&](db::Session& s) {
        // Money paid out against the invoice, and a payment on the account without a document.
        db::PaymentsCompanion out = db::PaymentsCompanion::insert(3000);
        out.direction = QStringLiteral("out");
        out.documentId = std::optional<QString>(refunded.id);
        s.payments().insert(out);
        db::PaymentsCompanion onAccount = db::PaymentsCompanion::insert(10000);
        onAccount.partyId = std::optional<QString>(client);
        s.payments().insert(onAccount);
        // A payment deleted afterwards no longer counts.
        db::PaymentsCompanion deleted = db::PaymentsCompanion::insert(10000);
        deleted.documentId = std::optional<QString>(refunded.id);
        deleted.deletedAt = std::optional<QDateTime>(*clock);
        s.payments().insert(deleted);
    });
    const auto list = overdue();
    ASSERT_EQ(list.size(), 2u);
    QHash<QString, int64_t> left;
    for (const Overdue& o : list) left.insert(o.document.id, o.left);
    EXPECT_EQ(left.value(partly.id), 6000);
    EXPECT_EQ(left.value(refunded.id), 10000);
    EXPECT_FALSE(left.contains(paid.id));
}

TEST_F(DocumentOverdue, ConvertedInvoicesHaveNoDueDate) {
    const db::Document quote = save(QStringLiteral("quote"), {line(p, 1000, 10000)}, client);
    await(docs->convertQuote(quote.id, std::nullopt));
    *clock = clock->addDays(400);
    EXPECT_TRUE(overdue().empty());
}

// The list is read from the dues still owed, never by walking every invoice ever due (most of a
// busy store's, long paid) through the documents' due-date index.
TEST_F(DocumentOverdue, TheListIsReadFromTheDuesStillOwed) {
    for (int i = 0; i < 6; ++i) invoiceDue(86400 * (i + 2), i % 3 == 0 ? 0 : 10000);
    auto ran = std::make_shared<QStringList>();
    sync([ran](db::Session& s) {
        s.observeStatements([ran](const QString& sql, const std::vector<db::SqlValue>&) {
            if (sql.contains(QStringLiteral("invoice_dues"))) ran->push_back(sql);
        });
    });
    ASSERT_EQ(overdue().size(), 2u);
    sync([](db::Session& s) { s.observeStatements({}); });
    ASSERT_EQ(ran->size(), 1);
    QStringList steps;
    sync([&](db::Session& s) {
        for (const db::ResultRow& row : s.query(QStringLiteral("EXPLAIN QUERY PLAN ") + ran->front(), {int64_t(0)}))
            steps << row.text(QStringLiteral("detail"));
    });
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.front().startsWith(QStringLiteral("SCAN u"))) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(steps.join(QLatin1Char(' ')).contains(QStringLiteral("idx_doc_due"))) << steps.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DocumentOverdue, LiveListFollowsPayments) {
    const db::Document invoice = invoiceDue(86400);
    QObject owner;
    auto* live = docs->overdueInvoices().watchOverdue(&owner);
    ASSERT_EQ(await(live->first()).size(), 1u);
    await(shop->recordPayment(client, 1, std::nullopt, QStringLiteral("cash"), std::nullopt, std::nullopt));
    sync([&](db::Session& s) {
        db::PaymentsCompanion pay = db::PaymentsCompanion::insert(10000);
        pay.documentId = std::optional<QString>(invoice.id);
        s.payments().insert(pay);
    });
    EXPECT_TRUE(waitUntil([&] { return live->hasValue() && live->value().empty(); }));
}

}  // namespace
