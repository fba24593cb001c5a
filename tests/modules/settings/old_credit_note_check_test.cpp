// "Check the data" on the store the previous version wrote (tests/data/old_store): the credit note
// with an empty note that two sales could have brought back is listed with both, and the owner
// links it from the check itself; the next check is clean.
#include <QLabel>
#include <QPushButton>

#include "app/widgets/toast.h"
#include "modules/settings/backup_section.h"
#include "settings_fixture.h"
#include "support/old_shop.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

class OldCreditNoteCheck : public SettingsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(old_shop::copyStore(dir.path(), QStringLiteral("frame")));
        SettingsTest::SetUp();
        signInAs(QStringLiteral("owner"));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        SettingsTest::TearDown();
    }

    QDialog* check() {
        click("dataCheck");
        return waitDialog<QDialog>(QStringLiteral("dataCheckDialog"));
    }
    static QStringList textsOf(QDialog* report, const char* name) {
        QStringList out;
        for (QWidget* w : report->findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
            else if (auto* b = qobject_cast<QPushButton*>(w)) out << b->text();
        }
        return out;
    }
};

// Fault: the upgraded store left both empty-noted credit notes unlinked, and "Check the data" said
// "Everything is consistent."
TEST_F(OldCreditNoteCheck, TheCheckListsTheCreditNoteOfNoSaleAndLinksIt) {
    open();
    in<QWidget>("data", "dataCare");
    QDialog* report = check();
    ASSERT_NE(report, nullptr);
    const QString tk2 = isolate(QStringLiteral("TK-2026-0002")), tk4 = isolate(QStringLiteral("TK-2026-0004"));
    EXPECT_EQ(textsOf(report, "dataCheckLine"),
              QStringList{QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0004")) +
                          QStringLiteral(" names no sale and could belong to sale ") + tk2 + QStringLiteral(" or ") +
                          tk4 +
                          QStringLiteral(": it counts against none of them until it is linked. Link it to the sale "
                                         "it was made for.")});
    EXPECT_EQ(textsOf(report, "creditNoteLink"),
              (QStringList{QStringLiteral("Link to ") + tk2, QStringLiteral("Link to ") + tk4}));
    if (const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR"); !shots.isEmpty())
        report->grab().save(QString::fromUtf8(shots) + QStringLiteral("/data_check_old_credit_note_en.png"));

    const auto links = report->findChildren<QPushButton*>(QStringLiteral("creditNoteLink"));
    ASSERT_EQ(links.size(), 2);
    links[1]->click();
    ASSERT_TRUE(waitUntil([] { return Toast::current() != nullptr; }));
    EXPECT_EQ(Toast::current()->message(), QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0004")) +
                                               QStringLiteral(" now counts against sale ") + tk4 + QLatin1Char('.'));
    report->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();

    QDialog* again = check();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(textsOf(again, "dataCheckLine"), QStringList{QStringLiteral("Everything is consistent.")});
    again->findChild<QPushButton*>(QStringLiteral("dataCheckClose"))->click();
}

}  // namespace
}  // namespace vantrel::test
