// The hub: which groups each user sees, live as rights change; open states and typed text kept
// across setting writes; and every group open, looked at in Arabic and French.
#include "settings_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPainter>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/widgets/section.h"
#include "modules/settings/business_sections.h"

namespace vantrel::test {
namespace {

// Drives a settings screen on a temporary store and compares the shown groups, the section titles
// in them and the state of single widgets with what is expected after a sign-in, a change of
// rights, a setting write or a change of language. Each test signs its user in first and then
// opens the screen. Sections exist only once their group has been opened, so the tests go through
// in() or setExpanded() before they look for a widget inside. Widget pointers are held across the
// changes on purpose: reading them afterwards also shows that the screen kept its widgets.
QStringList visibleSectionTitles(SettingsGroup* g) {
    QStringList titles;
    // findChildren walks the whole tree, so the parent check keeps only the sections that sit
    // directly on the widget carrying the sections layout. isVisibleTo(g) leaves out sections
    // hidden within the group.
    for (Section* s : g->findChildren<Section*>())
        if (s->isVisibleTo(g) && s->parentWidget() == g->sectionsLayout()->parentWidget()) titles << s->title();
    // A section without a title stays in the list as an empty string, so the expected lists below
    // count the untitled ones too.
    return titles;
}

TEST_F(SettingsTest, EachUserSeesTheGroupsOfHisRights) {
    signInAs(QStringLiteral("cashier"));
    open();
    EXPECT_EQ(screen->shownGroups(), QStringList({"look", "users", "about"}));
    EXPECT_TRUE(group("look")->isExpanded());
    // Groups the cashier isn't shown are still objects that group() returns: "business",
    // "checkout" and "data" are in this loop although shownGroups() leaves them out.
    for (const char* id : {"business", "checkout", "users", "data", "about"}) EXPECT_FALSE(group(id)->isExpanded()) << id;
    // "Users & security" holds "Change my PIN" alone.
    auto* users = in<QWidget>("users", "usersSection");
    // in() has just opened the group, so null means the user list wasn't made for a cashier, not
    // that the sections were still to come.
    EXPECT_EQ(users, nullptr);
    EXPECT_TRUE(group("users")->findChild<QPushButton*>(QStringLiteral("changeMyPin"))->isVisibleTo(screen.get()));
    EXPECT_EQ(group("users")->findChild<QWidget*>(QStringLiteral("securitySection")), nullptr);
    // One empty entry, not an empty list: a single section without a title.
    EXPECT_EQ(visibleSectionTitles(group("users")), QStringList({QString()}));

    // The cashier's screen goes before the owner signs in, so the checks below read a screen built
    // for the owner.
    screen.reset();
    signInAs(QStringLiteral("owner"));
    open();
    EXPECT_EQ(screen->shownGroups(), QStringList({"look", "business", "checkout", "users", "data", "about"}));
    EXPECT_EQ(group("checkout")->title(), QStringLiteral("Checkout & printing"));
    // Called for its effect of opening the group; without it there would be no sections to list.
    in<QWidget>("users", "usersSection");
    EXPECT_EQ(visibleSectionTitles(group("users")), QStringList({"Users", "Roles and permissions", "", ""}));
    EXPECT_TRUE(group("users")->findChild<QPushButton*>(QStringLiteral("newRecoveryCode"))->isVisibleTo(screen.get()));
    in<QWidget>("checkout", "printingSection");
    EXPECT_EQ(visibleSectionTitles(group("checkout")), QStringList({"Checkout", "", "", "Printing", "Keyboard shortcuts"}));
}

// Without a store host (no list of stores to show) the group has no "Stores" title over an empty card.
TEST_F(SettingsTest, NoStoresSectionWithoutAStoreHost) {
    // The test's precondition: with a store host in the scope, a missing section would mean
    // something else.
    ASSERT_EQ(scope->storeHost(), nullptr);
    signInAs(QStringLiteral("owner"));
    open();
    in<QLineEdit>("business", "company_name");
    EXPECT_EQ(visibleSectionTitles(group("business")), QStringList({"Business", "Invoicing", "", "Business type"}));
    EXPECT_EQ(group("business")->findChild<QWidget*>(QStringLiteral("storesSection")), nullptr);
}

TEST_F(SettingsTest, RevokingSettingsRightRemovesItsGroupsLiveAndOpenStatesSurvive) {
    // The right is stored before the sign-in, so the first list of groups already holds all six.
    setRight(QStringLiteral("manager"), Permission::manageSettings, true);
    signInAs(QStringLiteral("manager"));
    open();
    ASSERT_EQ(screen->shownGroups(), QStringList({"look", "business", "checkout", "users", "data", "about"}));
    // Opened by hand: checkout and about; look shut by hand.
    auto* name = in<QLineEdit>("business", "company_name");
    // in() opened this group to reach the field. Shutting it again gives a closed group with typed
    // text, whose two states are checked separately at the end.
    group("business")->setExpanded(false);
    in<QWidget>("checkout", "printingSection");
    group("about")->setExpanded(true);
    group("look")->setExpanded(false);
    name->setText(QStringLiteral("typed, not saved"));

    // There is no wait before the next check: the list of groups has to have followed by the time
    // setRight() returns.
    setRight(QStringLiteral("manager"), Permission::manageSettings, false);
    EXPECT_EQ(screen->shownGroups(), QStringList({"look", "users", "about"}));
    // Any setting write leaves every group as the user left it.
    setSetting(QStringLiteral("currency"), QStringLiteral("€"));
    // "look" starts open, as the first test shows, so finding it shut proves the write didn't put
    // the groups back to their starting state.
    EXPECT_FALSE(group("look")->isExpanded());
    EXPECT_TRUE(group("about")->isExpanded());

    setRight(QStringLiteral("manager"), Permission::manageSettings, true);
    EXPECT_EQ(screen->shownGroups(), QStringList({"look", "business", "checkout", "users", "data", "about"}));
    // Open before the right was taken away, hidden meanwhile, and open again now: hiding a group
    // doesn't reset it.
    EXPECT_TRUE(group("checkout")->isExpanded());
    EXPECT_FALSE(group("business")->isExpanded());
    EXPECT_EQ(name->text(), QStringLiteral("typed, not saved"));  // nothing was rebuilt
}

TEST_F(SettingsTest, SettingWritesKeepTypedTextFocusAndScroll) {
    signInAs(QStringLiteral("owner"));
    // A low window, so that the two groups opened next make the column taller than the view and
    // leave something to scroll.
    open(1280, 500);
    auto* name = in<QLineEdit>("business", "company_name");
    in<QWidget>("checkout", "printingSection");
    QApplication::processEvents();
    name->setFocus();
    // Key events rather than setText(), so the text arrives in the focused field the way a user's
    // typing does.
    QTest::keyClicks(name, QStringLiteral("Épicerie"));
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // setValue() clamps to the maximum: with a range of 60, asking for 100 would give 60 and the
    // comparison at the end would fail for the wrong reason.
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    setSetting(QStringLiteral("currency"), QStringLiteral("TND"));
    // This write hits the very field being typed in, with another value; the typed text has to
    // win.
    setSetting(QStringLiteral("company_name"), QStringLiteral("From another PC"));
    QApplication::processEvents();
    EXPECT_EQ(name->text(), QStringLiteral("Épicerie"));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(bar->value(), 100);
    // The counterpart: a field nobody touched does take the stored value, so the writes really
    // reached the screen.
    EXPECT_EQ(group("business")->findChild<QComboBox*>(QStringLiteral("currency"))->currentText(), QStringLiteral("TND"));
}

// With VANTREL_SCREENSHOT_DIR set, every group open is saved in Arabic and French, the whole
// column at once (the screen is made as tall as its content).
TEST_F(SettingsTest, EveryGroupOpenInArabicAndFrench) {
    signInAs(QStringLiteral("owner"));
    platform.printer->installed = {{QStringLiteral("EPSON-TM-T20"), QStringLiteral("EPSON TM-T20 Receipt"), true, true},
                                   {QStringLiteral("HP-A4"), QStringLiteral("HP LaserJet"), false, true}};
    setSetting(QStringLiteral("company_name"), QStringLiteral("Épicerie du coin"));
    QImage logo(300, 120, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter paint(&logo);
    paint.setBrush(QColor(14, 159, 110));
    paint.drawEllipse(10, 10, 100, 100);
    paint.fillRect(130, 30, 160, 60, QColor(200, 200, 60));
    // Painting has to be finished before the image is encoded below.
    paint.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Settings are stored as text, so the PNG bytes go in as base64.
    setSetting(QStringLiteral("company_logo"), QString::fromLatin1(png.toBase64()));
    struct Case {
        Lang lang;
        const char* title;
        const char* look;
    } cases[] = {{Lang::Ar, "الإعدادات", "المظهر واللغة"}, {Lang::Fr, "Paramètres", "Apparence et langue"}};
    for (const Case& c : cases) {
        useLook(c.lang);
        // The stored language is set along with the running one, so both agree when the screen is
        // built.
        setSetting(QStringLiteral("lang"), langCode(c.lang));
        open(1280, 720);
        for (const char* id : {"look", "business", "checkout", "users", "data", "about"}) group(id)->setExpanded(true);
        // The printer list may come a moment after its group opens, so the checks and pictures
        // wait for it.
        ASSERT_TRUE(waitUntil([&] { return screen->findChild<QComboBox*>(QStringLiteral("receipt_printer")) != nullptr; }));
        QApplication::processEvents();
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("settingsTitle"))->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(group("look")->title(), QString::fromUtf8(c.look));
        // Mirrored in Arabic: the group's icon stands at the right.
        QWidget* header = group("look")->header();
        const QRect iconAt = group("look")->findChild<QLabel*>(QStringLiteral("settingsGroupIcon"))->geometry();
        // One comparison serves both languages: in a header 1000 wide, an icon centred at 980
        // gives true, as Arabic wants, and one centred at 20 gives false, as French wants.
        EXPECT_EQ(iconAt.center().x() > header->width() / 2, c.lang == Lang::Ar);
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(200);
            screen->grab().save(QString::fromUtf8(dir) + QStringLiteral("/settings_%1.png").arg(langCode(c.lang)));
            // Taken from the content's size hint, since its present height depends on the window,
            // with 80 pixels to spare.
            const int tall = screen->scrollArea()->widget()->sizeHint().height() + 80;
            screen->resize(1280, tall);
            QApplication::processEvents();
            QTest::qWait(200);
            screen->grab().save(QString::fromUtf8(dir) + QStringLiteral("/settings_all_%1.png").arg(langCode(c.lang)));
        }
        // The next language gets a newly built screen; relabelling an open one is the next test's
        // matter.
        screen.reset();
    }
    useLook(Lang::En);
}

// The language switch on this screen relabels it in place: nothing typed is lost.
TEST_F(SettingsTest, ChangingTheLanguageRelabelsInPlace) {
    signInAs(QStringLiteral("owner"));
    open();
    auto* name = in<QLineEdit>("business", "company_name");
    name->setText(QStringLiteral("Typed"));
    auto* rounding = in<QComboBox>("checkout", "cash_rounding");
    useLook(Lang::Fr);
    QApplication::processEvents();
    EXPECT_EQ(group("business")->title(), QStringLiteral("Entreprise"));
    // The same combo box, fetched before the switch, now gives French items: its entries are
    // renamed, not just the titles around it.
    EXPECT_EQ(rounding->itemText(0), QStringLiteral("Pas d'arrondi"));
    EXPECT_EQ(rounding->itemText(1), QStringLiteral("5 DA"));
    EXPECT_EQ(name->text(), QStringLiteral("Typed"));
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
