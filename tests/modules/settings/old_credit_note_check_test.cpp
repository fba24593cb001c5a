// "Check the data" on the stores earlier versions wrote (tests/data/old_store, and
// tests/data/upgraded_store as the schema-14 version left it): the credit note with an empty note
// that two sales could have brought back is listed with those that can still hold it, and the
// owner links it from the check itself; the next check is clean.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/widgets/toast.h"
#include "report_lines.h"
#include "core/services/document_service.h"
#include "modules/settings/backup_section.h"
#include "settings_fixture.h"
#include "support/case_list_pointer.h"
#include "support/old_shop.h"
#include "core/services/credit_note_question.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

class OldCreditNoteCheck : public SettingsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(copyStoreFile(storeFile(), dir.path(), QStringLiteral("frame")));
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
    }
    virtual QString storeFile() const { return old_shop::store(); }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        SettingsTest::TearDown();
    }

    // The settings opened on their data care, then the check.
    QDialog* firstCheck() {
        open();
        in<QWidget>("data", "dataCare");
        return check();
    }
    QDialog* check() {
        click("dataCheck");
        return waitDialog<QDialog>(QStringLiteral("dataCheckDialog"));
    }
    // The buttons of the report's one case, as the list draws them.
    static std::vector<ReturnCaseList::ShownButton> links(QDialog* report) {
        ReturnCaseList* list = caseListOf(report);
        return list && list->model()->rowCount() == 1 ? list->buttonsOf(0) : std::vector<ReturnCaseList::ShownButton>();
    }
    static QStringList textsOf(const std::vector<ReturnCaseList::ShownButton>& buttons) {
        QStringList out;
        for (const auto& b : buttons) out << b.text;
        return out;
    }
    // Clicks the link where it is drawn, waits for its toast and closes the report; the row says it
    // is done and offers nothing more, and the next check is clean.
    void linkAndCheckAgain(QDialog* report, const ReturnCaseList::ShownButton& link, const QString& note,
                           const QString& sale) {
        ReturnCaseList* list = caseListOf(report);
        ASSERT_TRUE(clickWhenStill(list, link.rect.center()));
        ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
        EXPECT_EQ(Toast::current()->message(),
                  QStringLiteral("Credit note ") + note + QStringLiteral(" now counts against sale ") + sale + QLatin1Char('.'));
        EXPECT_TRUE(list->caseModel()->isSettled(0));
        EXPECT_TRUE(list->buttonsOf(0).empty());
        report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();

        QDialog* again = check();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(reportLines(again), QStringList{QStringLiteral("Everything is consistent.")});
        again->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
    }
};

// Fault: the upgraded store left both empty-noted credit notes unlinked, and "Check the data" said
// "Everything is consistent."
TEST_F(OldCreditNoteCheck, TheCheckListsTheCreditNoteOfNoSaleAndLinksIt) {
    QDialog* report = firstCheck();
    ASSERT_NE(report, nullptr);
    const QString tk2 = isolate(QStringLiteral("TK-2026-0002")), tk4 = isolate(QStringLiteral("TK-2026-0004"));
    EXPECT_EQ(reportLines(report),
              QStringList{QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0004")) +
                          QStringLiteral(" names no sale and could belong to sale ") + tk4 + QStringLiteral(" or ") +
                          tk2 +
                          QStringLiteral(": it counts against none of them until it is linked. Link it to the sale "
                                         "it was made for.")});
    EXPECT_EQ(textsOf(links(report)), (QStringList{QStringLiteral("Link to ") + tk4, QStringLiteral("Link to ") + tk2}));
    if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
        report->grab().save(QString::fromUtf8(shots) + QStringLiteral("/data_check_old_credit_note_en.png"));

    ASSERT_EQ(links(report).size(), 2u);
    linkAndCheckAgain(report, links(report)[0], isolate(QStringLiteral("AV-2026-0004")), tk4);
}

// The same shop once the schema-14 version had upgraded it (tests/data/upgraded_store), after
// TK-2026-0004's biscuit came back at the till, told AV-2026-0003 was not made for it: the check
// offers only TK-2026-0002, which can still hold AV-2026-0003, and links it there. Fault: it offered
// TK-2026-0004 too, which could not hold it. AV-2026-0004 (Lina's oil, which TK-2026-0003 and
// TK-2026-0001, whose oil came back already, could both hold) stays named.
class UpgradedCreditNoteCheck : public OldCreditNoteCheck {
protected:
    QString storeFile() const override { return upgraded_shop::store14(); }
};

TEST_F(UpgradedCreditNoteCheck, TheCheckOffersOnlyTheSaleThatCanStillHoldIt) {
    DocumentService docs = scope->documentService();
    const db::Document tk4 = await(docs.findByNumber(QStringLiteral("TK-2026-0004"))).value();
    const QString note = await(docs.findByNumber(QStringLiteral("AV-2026-0003"))).value().id;
    await(docs.creditNoteForReturn(tk4.id, {{await(docs.linesOf(tk4.id)).at(0).id, 1000}}, QStringLiteral("cash"),
                                   std::nullopt, false, {{note, CreditNoteAnswer::madeForAnotherSale}}));
    QDialog* report = firstCheck();
    ASSERT_NE(report, nullptr);
    const QString av = isolate(QStringLiteral("AV-2026-0003")), tk2 = isolate(QStringLiteral("TK-2026-0002"));
    const QString oil = QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0004")) +
                        QStringLiteral(" names no sale and may have been made for sale ") +
                        isolate(QStringLiteral("TK-2026-0001")) +
                        QStringLiteral(", whose goods already came back through another credit note: if so, they were "
                                       "paid back twice. It could also belong to sale ") +
                        isolate(QStringLiteral("TK-2026-0003")) +
                        QStringLiteral(", which can still hold it: link it there if it was made for that sale; "
                                       "otherwise cancel it and take back from the customer what it paid out.");
    EXPECT_EQ(reportLines(report),
              (QStringList{QStringLiteral("Credit note ") + av +
                               QStringLiteral(" names no sale, and of the sales it could belong to only ") + tk2 +
                               QStringLiteral(" can still hold it: it counts against no sale until it is linked. Link it "
                                              "to ") +
                               tk2 + QStringLiteral(" if it was made for that sale."),
                           oil}));
    // AV-2026-0003's case is the first row; its one button links it to TK-2026-0002.
    ReturnCaseList* list = caseListOf(report);
    ASSERT_NE(list, nullptr);
    const std::vector<ReturnCaseList::ShownButton> first = list->buttonsOf(0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].text, QStringLiteral("Link to ") + tk2);
    ASSERT_TRUE(clickWhenStill(list, first[0].rect.center()));
    ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
    EXPECT_EQ(Toast::current()->message(),
              QStringLiteral("Credit note ") + av + QStringLiteral(" now counts against sale ") + tk2 + QLatin1Char('.'));
    report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
    QDialog* again = check();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(reportLines(again), QStringList{oil});
    again->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
}

}  // namespace
}  // namespace vantrel::test
