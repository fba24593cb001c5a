// "Check the data" on a store where two PCs returned goods before they synced: it lists each case
// with the sale, its credit notes and what to do, instead of "Everything is consistent."
#include <QLabel>
#include <QPushButton>

#include "report_lines.h"
#include "modules/settings/backup_section.h"
#include "settings_fixture.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

class ReturnCaseCheckTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
    }
    void exec(const QString& sql) {
        await(db->run([&](db::Session& s) { s.execute(sql); }));
    }
    QStringList checkLines(const char* shot) {
        auto* b = screen->findChild<QPushButton*>(QStringLiteral("dataCheck"));
        EXPECT_TRUE(b && b->isVisible() && b->isEnabled());
        if (!b) return {};
        b->click();
        auto* report = waitDialog(QStringLiteral("dataCheckDialog"));
        EXPECT_NE(report, nullptr);
        if (!report) return {};
        const QStringList lines = reportLines(report);
        if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
            report->grab().save(QString::fromUtf8(shots) + QStringLiteral("/%1.png").arg(QLatin1String(shot)));
        report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
        return lines;
    }
};

// Fault: after the sync, a credit note live against a cancelled sale and three padlocks back of
// two sold, and "Check the data" said "Everything is consistent."
TEST_F(ReturnCaseCheckTest, TheCheckListsReturnsTwoPcsMadeApart) {
    // TK-2026-0006 cancelled on the main PC, AVB-2026-0001 made against it on another; TK-2026-0007
    // (two padlocks) returned in full on both PCs: AV-2026-0002 and AVB-2026-0002.
    exec(QStringLiteral(
        "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, date, status, total, sale_id) "
        "VALUES ('s-6', 10, 20, 'pc-a', 'receipt', 'TK-2026-0006', 10, 'cancelled', 90000, NULL), "
        "('c-1', 15, 15, 'pc-b', 'credit_note', 'AVB-2026-0001', 15, 'final', 90000, 's-6'), "
        "('s-7', 30, 30, 'pc-a', 'receipt', 'TK-2026-0007', 30, 'final', 100000, NULL), "
        "('c-2', 40, 40, 'pc-a', 'credit_note', 'AV-2026-0002', 40, 'final', 100000, 's-7'), "
        "('c-3', 41, 41, 'pc-b', 'credit_note', 'AVB-2026-0002', 41, 'final', 100000, 's-7')"));
    exec(QStringLiteral(
        "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, line_total, "
        "source_line_id) VALUES "
        "('l-6', 10, 10, 's-6', 'Cadenas', 1000, 90000, 90000, NULL), "
        "('l-c1', 15, 15, 'c-1', 'Cadenas', 1000, 90000, 90000, 'l-6'), "
        "('l-7', 30, 30, 's-7', 'Cadenas', 2000, 50000, 100000, NULL), "
        "('l-c2', 40, 40, 'c-2', 'Cadenas', 2000, 50000, 100000, 'l-7'), "
        "('l-c3', 41, 41, 'c-3', 'Cadenas', 2000, 50000, 100000, 'l-7')"));
    open();
    in<QWidget>("data", "dataCare");
    const QString av1 = isolate(QStringLiteral("AVB-2026-0001"));
    EXPECT_EQ(checkLines("data_check_returns_en"),
              (QStringList{QStringLiteral("Sale ") + isolate(QStringLiteral("TK-2026-0006")) +
                               QStringLiteral(" was cancelled on one PC while credit note ") + av1 +
                               QStringLiteral(" took goods back from it on another. Cancel ") + av1 +
                               QStringLiteral(": its goods and money came back twice."),
                           QStringLiteral("More came back of sale ") + isolate(QStringLiteral("TK-2026-0007")) +
                               QStringLiteral(" than was sold: credit notes ") + isolate(QStringLiteral("AV-2026-0002")) +
                               QStringLiteral(" and ") + isolate(QStringLiteral("AVB-2026-0002")) +
                               QStringLiteral(" were made on two PCs before they synced. Cancel the one too many and "
                                              "take back from the customer what it paid out.")}));
    useLook(Lang::Fr);
    const QStringList fr = checkLines("data_check_returns_fr");
    ASSERT_EQ(fr.size(), 2);
    EXPECT_TRUE(fr[0].startsWith(QStringLiteral("La vente ") + isolate(QStringLiteral("TK-2026-0006")) +
                                 QString::fromUtf8(" a été annulée sur un PC")))
        << fr[0].toStdString();
    useLook(Lang::Ar);
    const QStringList ar = checkLines("data_check_returns_ar");
    ASSERT_EQ(ar.size(), 2);
    EXPECT_TRUE(ar[1].contains(QString::fromUtf8("على جهازين قبل مزامنتهما"))) << ar[1].toStdString();
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
