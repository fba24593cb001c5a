/*
 * Checks the workshop's helper functions on jobs and parts built in memory, with no store or
 * screen. Each test passes plain values to a helper and compares the result with literals. Two
 * scales run through the numbers: quantities are in thousandths, so 1000 is one piece, and money
 * is in hundredths, so 150000 prints as 1 500 DA.
 */
#include <gtest/gtest.h>

#include "core/services/workshop_service.h"
#include "l10n/l10n.h"
#include "modules/workshop/invoice_job.h"
#include "modules/workshop/job_message.h"
#include "modules/workshop/job_status.h"

namespace vantrel::test {
namespace {

db::Job jobIn(const QString& status) {
    db::Job j;
    j.status = status;
    j.device = QStringLiteral("Phone X");
    return j;
}

TEST(WorkshopHelpers, EachStatusHasOneTabLabelAndColourAndAnUnknownOneNone) {
    struct Case {
        const char* status;
        std::optional<JobTab> tab;
        const char* label;
    };
    // The last row is a status the helpers do not know: it belongs to no tab, yet its label falls
    // back to "Received".
    const Case cases[] = {
        {"received", JobTab::active, "Received"},        {"in_progress", JobTab::active, "In progress"},
        {"waiting_parts", JobTab::active, "Waiting for parts"}, {"ready", JobTab::ready, "Ready"},
        {"delivered", JobTab::history, "Delivered"},      {"cancelled", JobTab::history, "Cancelled"},
        {"xyz", std::nullopt, "Received"},
    };
    for (const Case& c : cases) {
        const db::Job j = jobIn(QString::fromLatin1(c.status));
        // An empty optional equals no tab, so for the unknown status this expects false from all
        // three.
        for (JobTab t : {JobTab::active, JobTab::ready, JobTab::history})
            EXPECT_EQ(inTab(t, j), c.tab == t) << c.status;
        EXPECT_EQ(jobStatusLabel(L(Lang::En), j.status), QString::fromUtf8(c.label)) << c.status;
    }
    EXPECT_EQ(jobStatusColor(QStringLiteral("xyz")), QColor::fromRgba(0xFF22D3C5));
    EXPECT_EQ(jobStatusColor(QStringLiteral("delivered")), QColor::fromRgba(0xFF5B8BFF));
    EXPECT_EQ(jobStatusLabel(L(Lang::Fr), QStringLiteral("ready")), "Prêt");
}

TEST(WorkshopHelpers, PartsAreCountedTruncated) {
    db::JobPart p;
    // 2500 thousandths at 3 is 7500 / 1000 = 7.5, and the fraction is dropped rather than rounded
    // up to 8.
    p.qty = 2500;
    p.unitPrice = 3;
    EXPECT_EQ(jobPartAmount(p), 7);
}

TEST(WorkshopHelpers, InvoiceLinesCarryTheRepairWhenPricedOrAloneThenThePartsWithoutTax) {
    const db::Job job = jobIn(QStringLiteral("ready"));
    const L en(Lang::En);
    // With neither a price nor parts the invoice still gets a repair line, one piece at zero, so
    // it is not empty.
    auto lines = jobInvoiceLines(en, job, 0, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].label, "Repair: Phone X");
    EXPECT_EQ(lines[0].qty, 1000);
    EXPECT_EQ(lines[0].unitPrice, 0);
    EXPECT_FALSE(lines[0].productId);
    EXPECT_FALSE(lines[0].trackStock);

    db::JobPart screen;
    screen.productId = QStringLiteral("p1");
    screen.label = QStringLiteral("Screen");
    screen.qty = 1000;
    screen.unitPrice = 250000;
    db::JobPart labour;
    labour.label = QStringLiteral("Glue");
    labour.qty = 2000;
    labour.unitPrice = 500;
    // Once there are parts, an unpriced repair gets no line, so these two are the parts in the
    // order given. Stock is tracked for the one with a product id and not for the free-text one.
    lines = jobInvoiceLines(en, job, 0, {screen, labour});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].productId, QStringLiteral("p1"));
    EXPECT_TRUE(lines[0].trackStock);
    EXPECT_FALSE(lines[1].trackStock);
    EXPECT_EQ(lines[1].qty, 2000);
    EXPECT_EQ(lines[1].taxRate, 0);

    // A priced repair comes first, ahead of its parts: one repair and one screen make two lines.
    lines = jobInvoiceLines(L(Lang::Fr), job, 300000, {screen});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].label, "Réparation : Phone X");
    EXPECT_EQ(lines[0].unitPrice, 300000);
}

TEST(WorkshopHelpers, TheMessageLinkKeepsTypedTextInItsQuery) {
    // The device name holds characters that would change the path, start a query or begin a
    // fragment if they reached the link unescaped.
    const QString message = jobReadyMessage(L(Lang::En), QStringLiteral("Ali"), QStringLiteral("Phone/../x?y#z"),
                                            QStringLiteral("Shop"), 150000);
    EXPECT_EQ(message, QStringLiteral("Hello Ali, your Phone/../x?y#z is ready at Shop. Amount: 1\u00A0500\u00A0DA."));
    const auto url = jobMessageUrl(QStringLiteral("https://wa.example.net"), QStringLiteral("213550123456"), message);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "wa.example.net");
    EXPECT_EQ(url->path(), "/213550123456");
    const QString encoded = QString::fromLatin1(url->toEncoded());
    // The no-break space in the amount is two bytes in UTF-8, hence %C2%A0.
    EXPECT_TRUE(encoded.contains("Amount%3A%201%C2%A0500%C2%A0DA.")) << encoded.toStdString();
    EXPECT_TRUE(encoded.contains("Phone%2F..%2Fx%3Fy%23z")) << encoded.toStdString();
    EXPECT_EQ(url->query(QUrl::FullyDecoded), "text=" + message);

    // Only an http(s) base with a host and an all-digit number make a link.
    EXPECT_FALSE(jobMessageUrl(QString(), QStringLiteral("213"), message));
    EXPECT_FALSE(jobMessageUrl(QStringLiteral("javascript:alert(1)"), QStringLiteral("213"), message));
    // A slash in the number would add a second path segment.
    EXPECT_FALSE(jobMessageUrl(QStringLiteral("https://wa.example.net"), QStringLiteral("21/3"), message));
    EXPECT_FALSE(jobMessageUrl(QStringLiteral("https://wa.example.net"), QString(), message));
}

}  // namespace
}  // namespace vantrel::test
