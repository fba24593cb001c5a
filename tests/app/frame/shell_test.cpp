/*
 * Drives a real AppShell at chosen window sizes and checks what it offers: the rail or the bottom
 * bar, the sheet behind "…", the avatar, global keys, signing out and the fit of labels. Each test
 * signs a user in on the fixture's scope first, since the modules shown follow from the role, and
 * then calls open() to build and show the shell. Buttons are mostly found by object name, so a
 * renamed widget breaks these tests. Geometry is read only once events have run, as Qt lays out
 * lazily. Tests that switch the language destroy the shell and go back to English at the end.
 */
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "app/router/module_table.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/widgets/elided_text.h"
#include "frame_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Matching goes by object name alone, over the whole subtree of the area, and the prefix is cut
// off: "bar_more" comes out as "more". The order of the children is kept, so a caller can compare
// the result with the order of the modules.
QStringList visibleButtons(QWidget* area, const QString& prefix) {
    QStringList out;
    for (auto* b : area->findChildren<QToolButton*>()) {
        if (b->objectName().startsWith(prefix)) out << b->objectName().mid(prefix.size());
    }
    return out;
}

}  // namespace

class ShellTest : public FrameTest {
protected:
    // The base goes first because the router is built on its scope.
    void SetUp() override {
        FrameTest::SetUp();
        router = std::make_unique<Router>(scope.get());
    }
    // The reverse of the set-up: the shell was given plain pointers to the router and the scope,
    // so it goes before both.
    void TearDown() override {
        shell.reset();
        router.reset();
        FrameTest::TearDown();
    }
    // The page is an empty widget, as only its location matters here. Events are run before
    // returning so that the show and the first layout are done. When a shell is already open, the
    // new one is built before the old one is destroyed, so tests that call this in a loop reset
    // the shell first.
    void open(int width, const QString& location) {
        shell = std::make_unique<AppShell>(scope.get(), router.get());
        shell->resize(width, 700);
        shell->setPage(location, new QWidget);
        shell->show();
        QCoreApplication::processEvents();
    }
    // Declared before the shell, so that even plain member destruction takes the shell first.
    std::unique_ptr<Router> router;
    std::unique_ptr<AppShell> shell;
};

// Checks both sides of the limit, one pixel apart: 899 gives the bottom bar, 900 the rail.
TEST_F(ShellTest, RailFromNineHundredPixelsBottomBarBelow) {
    scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
    open(899, QStringLiteral("/pos"));
    EXPECT_FALSE(shell->isWide());
    EXPECT_TRUE(shell->bottomBar()->isVisible());
    EXPECT_FALSE(shell->rail()->isVisible());
    // The same shell is widened, so the change of layout has to happen live and not only at
    // construction.
    shell->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shell->isWide());
    EXPECT_TRUE(shell->rail()->isVisible());
    EXPECT_FALSE(shell->bottomBar()->isVisible());
}

// The bar has four modules and "more" as its fifth entry; the sheet takes the modules at indexes 4
// to 6, then search, notices and sign-out.
TEST_F(ShellTest, SevenModulesShowFourAndMore) {
    // A custom role: checkout, cash, products, stock, sales, purchases and settings.
    setSetting(QStringLiteral("role_perms"), QStringLiteral(R"({"clerk":["sell","manageProducts","viewSales"]})"));
    scope->signIn(addUser(QStringLiteral("Clerk"), QStringLiteral("clerk")));
    const auto& mods = scope->activeModules().value();
    // Stops the test here on another count, as the indexes up to 6 used below would run past the
    // end of a shorter list.
    ASSERT_EQ(mods.size(), 7u);
    // 600 is under the 900 px limit, so the bottom bar is in use, and index 5 is a module that has
    // no button of its own there.
    open(600, mods[5]->route);
    const QStringList bar = visibleButtons(shell->bottomBar(), QStringLiteral("bar_"));
    EXPECT_EQ(bar, (QStringList{mods[0]->id, mods[1]->id, mods[2]->id, mods[3]->id, QStringLiteral("more")}));
    auto* more = shell->bottomBar()->findChild<QToolButton*>(QStringLiteral("bar_more"));
    EXPECT_TRUE(more->isChecked());  // the sixth module is under "…"
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_NE(shell->moreSheet(), nullptr);
    const QStringList sheet = visibleButtons(shell->moreSheet(), QStringLiteral("sheet_"));
    EXPECT_EQ(sheet, (QStringList{mods[4]->id, mods[5]->id, mods[6]->id, QStringLiteral("search"),
                                  QStringLiteral("notices"), QStringLiteral("signout")}));
    shell->moreSheet()->close();
}

// The sheet is a child of the shell's window, here the shell itself: closed, it is gone and "…"
// opens a new one; left open, it goes with the shell without touching the shell being destroyed.
TEST_F(ShellTest, TheMoreSheetOpensAgainAfterClosingAndGoesWithItsShell) {
    setSetting(QStringLiteral("role_perms"), QStringLiteral(R"({"clerk":["sell","manageProducts","viewSales"]})"));
    scope->signIn(addUser(QStringLiteral("Clerk"), QStringLiteral("clerk")));
    open(600, QStringLiteral("/pos"));
    auto* more = shell->bottomBar()->findChild<QToolButton*>(QStringLiteral("bar_more"));
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, which tells a deleted sheet from one
    // that is merely hidden.
    QPointer<QDialog> first = shell->moreSheet();
    ASSERT_NE(first, nullptr);
    first->close();
    // A deferred deletion is only a posted event; naming its type here delivers it at once,
    // without waiting for an event loop to do so.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shell->moreSheet(), nullptr);

    QTest::mouseClick(more, Qt::LeftButton);
    QPointer<QDialog> second = shell->moreSheet();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // No events are run after this: the open sheet has to be destroyed together with its parent,
    // not some time later.
    shell.reset();
    EXPECT_TRUE(second.isNull());
}

// Five modules fit the bar's five places, so the fifth is shown itself instead of giving way to
// "more".
TEST_F(ShellTest, FiveModulesHaveNoMoreEntry) {
    scope->signIn(addUser(QStringLiteral("Sara"), QStringLiteral("cashier")));
    ASSERT_EQ(scope->activeModules().value().size(), 5u);
    open(600, QStringLiteral("/pos"));
    EXPECT_EQ(visibleButtons(shell->bottomBar(), QStringLiteral("bar_")).size(), 5);
    EXPECT_EQ(shell->bottomBar()->findChild<QToolButton*>(QStringLiteral("bar_more")), nullptr);
}

TEST_F(ShellTest, AvatarAndContentWidth) {
    EXPECT_EQ(AppShell::avatarText(QString()), QStringLiteral("?"));
    EXPECT_EQ(AppShell::avatarText(QStringLiteral("élodie")), QStringLiteral("É"));
    // Here the accent is a separate combining character after the "e". The avatar must take both
    // code units as one letter; cutting after the first would give a bare "E".
    EXPECT_EQ(AppShell::avatarText(QStringLiteral("e\u0301va")), QStringLiteral("E\u0301"));
    db::User nameless;  // a name the users table would not take, as a row read from a peer might carry
    nameless.id = QStringLiteral("u1");
    nameless.role = QStringLiteral("owner");
    scope->signIn(nameless);
    open(1600, QStringLiteral("/products"));
    EXPECT_EQ(shell->avatar()->text(), QStringLiteral("?"));
    // At 1600 px the products page is held to the content limit, while the same shell lifts it for
    // "/pos" below: QWIDGETSIZE_MAX is Qt's value for no maximum.
    EXPECT_EQ(shell->page()->maximumWidth(), AppShell::kMaxContentWidth);
    shell->setPage(QStringLiteral("/pos"), new QWidget);
    EXPECT_EQ(shell->page()->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(ShellTest, GlobalKeysNeedExactModifiersAndNoDialog) {
    scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
    open(1280, QStringLiteral("/pos"));
    int searches = 0;
    QObject::connect(shell.get(), &AppShell::searchRequested, [&] { ++searches; });
    QTest::keyClick(shell->page(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(searches, 1);
    // Ctrl+Shift+K contains Ctrl+K but is another shortcut, so the count stays at 1.
    QTest::keyClick(shell->page(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(searches, 1);
    QTest::keyClick(shell->page(), Qt::Key_F11);
    EXPECT_EQ(platform.fullScreenToggles, 1);
    // The dialog lives on the stack with the shell as parent. It is destroyed at the end of the
    // test body, before TearDown() resets the shell, so the shell never tries to delete it.
    QDialog dialog(shell.get());
    dialog.setModal(true);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(searches, 1);
}

TEST_F(ShellTest, SwitchUserSignsOutWithAnAuditRow) {
    const db::User owner = addUser(QStringLiteral("Owner"), QStringLiteral("owner"));
    scope->signIn(owner);
    open(1280, QStringLiteral("/pos"));
    QTest::mouseClick(shell->findChild<QToolButton*>(QStringLiteral("switchUserButton")), Qt::LeftButton);
    // The session must be over as soon as the click returns; the audit row is awaited below
    // because it may reach the database later.
    EXPECT_FALSE(scope->session().value().has_value());
    ASSERT_TRUE(waitUntil([&] {
        return await(db->table<db::AuditLogTable>().select(QStringLiteral("action = 'sign_out'"))).size() == 1;
    }));
}

// At 1280 × 720 an owner's rail holds more entries than the window: the foot stays in view, a
// fade with an arrow shows that more lies below, and its arrow brings Settings, Activity and
// Reports into view; no label is cut, and a long company name takes two lines.
TEST_F(ShellTest, EveryRailEntryIsReachableAndTheFootStaysInView) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("مؤسسة الإخوة بن علي للمواد الغذائية العامة"));
    scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        // The look is set before open(), so the shell is built in this language, right to left for
        // Arabic.
        useLook(lang);
        open(1280, QStringLiteral("/pos"));
        shell->resize(1280, 720);
        QCoreApplication::processEvents();
        const QRect window = shell->rect();
        // The widget's corner is mapped into the shell's coordinates and its full rectangle must
        // lie inside: a button cut by one pixel at the edge fails.
        const auto inShell = [&](QWidget* w) {
            return w->isVisible() && window.contains(QRect(w->mapTo(shell.get(), QPoint(0, 0)), w->size()));
        };
        EXPECT_TRUE(inShell(shell->findChild<QToolButton*>(QStringLiteral("switchUserButton")))) << int(lang);
        EXPECT_TRUE(inShell(shell->avatar())) << int(lang);

        QWidget* viewport = shell->railScroll()->viewport();
        // Purely geometric, relative to what the scroll area shows now. In a viewport 500 px high,
        // an entry 60 px high at y = 480 ends at 540 and is not in view; after scrolling, the same
        // call gives a new answer.
        const auto inView = [&](QWidget* w) {
            return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
        };
        // Every label whole (a line break at most in place of a space), within the room the
        // button gives it, also at the selected entry's extra-bold weight.
        for (QToolButton* entry : shell->rail()->findChildren<QToolButton*>()) {
            if (!entry->objectName().startsWith(QStringLiteral("rail_"))) continue;
            const auto module = std::find_if(scope->activeModules().value().begin(), scope->activeModules().value().end(),
                                              [&](const VantrelModule* m) { return QStringLiteral("rail_") + m->id == entry->objectName(); });
            // Must hold before the iterator is dereferenced: each "rail_" button has to belong to
            // an active module.
            ASSERT_NE(module, scope->activeModules().value().end());
            EXPECT_EQ(QString(entry->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')), (*module)->titleIn(currentL()));
            QFont heaviest = entry->font();
            heaviest.setWeight(QFont::ExtraBold);
            for (const QString& line : entry->text().split(QLatin1Char('\n'))) {
                // Each line is measured alone, since the lines stand one above the other: one 70
                // px wide needs a button of at least 78 px.
                EXPECT_LE(entry->fontMetrics().horizontalAdvance(line) + 8, entry->width()) << int(lang) << " " << line.toStdString();
                EXPECT_LE(QFontMetrics(heaviest).horizontalAdvance(line) + 8, entry->width()) << int(lang) << " " << line.toStdString();
            }
            EXPECT_LE(entry->sizeHint().width(), entry->width()) << int(lang) << " " << entry->text().toStdString();
        }
        auto* settings = shell->rail()->findChild<QToolButton*>(QStringLiteral("rail_settings"));
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(inView(settings)) << int(lang);
        EXPECT_TRUE(shell->railMoreBelow()->isVisible()) << int(lang);
        EXPECT_FALSE(shell->railMoreAbove()->isVisible()) << int(lang);
        // Clicks until the arrow hides, which marks the end of the list. The cap of 20 makes an
        // arrow that does not scroll fail the checks below instead of looping forever.
        for (int i = 0; i < 20 && shell->railMoreBelow()->isVisible(); ++i) {
            QTest::mouseClick(shell->railMoreBelow(), Qt::LeftButton);
        }
        EXPECT_FALSE(shell->railMoreBelow()->isVisible()) << int(lang);
        EXPECT_TRUE(shell->railMoreAbove()->isVisible()) << int(lang);
        for (const char* id : {"rail_settings", "rail_activity", "rail_reports"}) {
            auto* entry = shell->rail()->findChild<QToolButton*>(QLatin1String(id));
            ASSERT_NE(entry, nullptr) << id;
            EXPECT_TRUE(inView(entry)) << int(lang) << " " << id;
        }
        QLabel* company = shell->findChild<QLabel*>(QStringLiteral("companyName"));
        // The height of one line plus one line spacing is what two lines need: with 15 and 16 px,
        // at least 31, which a label of one line does not reach.
        EXPECT_GE(company->height(), company->fontMetrics().height() + company->fontMetrics().lineSpacing()) << int(lang);
        const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
        // Pictures are saved only when the variable names a directory. This comes after the checks
        // because it scrolls back to the top and resizes the window.
        if (!shots.isEmpty()) {
            shell->railScroll()->verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
            shell->grab().save(QString::fromUtf8(shots) + QStringLiteral("/shell_rail_%1.png").arg(langCode(lang)));
            shell->resize(1920, 1080);
            QCoreApplication::processEvents();
            shell->grab().save(QString::fromUtf8(shots) + QStringLiteral("/shell_rail_%1_1920.png").arg(langCode(lang)));
        }
        // Gone before the next round, so that no old shell lives through the change of language or
        // beside its successor.
        shell.reset();
    }
    useLook(Lang::En);
}

// The company name under the logo takes its two lines whatever script it is in, in both languages,
// however it arrives: with the store before the shell is shown, or changed while it is shown.
TEST_F(ShellTest, TheCompanyNameTakesItsTwoLinesUnderTheLogo) {
    setSetting(QStringLiteral("company_name"), QStringLiteral("Epicerie El Baraka"));
    scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        open(1280, QStringLiteral("/pos"));
        shell->resize(1280, 720);
        QCoreApplication::processEvents();
        auto* company = shell->findChild<QLabel*>(QStringLiteral("companyName"));
        ASSERT_NE(company, nullptr);
        // Both parts are needed: the name has to break into two lines at the label's present
        // width, and the label has to be tall enough to show the second.
        const auto twoLines = [&] {
            const QStringList lines = nameLines(company->text(), company->font(), company->width(), 2);
            const QFontMetrics fm(company->font());
            return lines.size() == 2 && company->height() >= fm.height() + fm.lineSpacing();
        };
        // The name wants two lines in 88 px: "Epicerie El" over "Baraka".
        EXPECT_TRUE(twoLines()) << int(lang) << " height " << company->height();
        setSetting(QStringLiteral("company_name"), QStringLiteral("Le Petit Marché de la Gare"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(twoLines()) << int(lang) << " height " << company->height();
        // Puts the first name back, so the next language also starts with it stored before its
        // shell is built.
        setSetting(QStringLiteral("company_name"), QStringLiteral("Epicerie El Baraka"));
        shell.reset();
    }
    useLook(Lang::En);
}

// Switching the language rebuilds the rail in the other direction and with other words: the
// chosen entry, far down the rail, stays in view.
TEST_F(ShellTest, TheChosenRailEntryStaysInViewAcrossALanguageSwitch) {
    scope->signIn(addUser(QStringLiteral("Owner"), QStringLiteral("owner")));
    useLook(Lang::Fr);
    open(1280, QStringLiteral("/settings"));
    shell->resize(1280, 720);
    QCoreApplication::processEvents();
    // Held across all the switches below, so the scroll area itself has to survive a rebuild of
    // the rail's entries.
    QWidget* viewport = shell->railScroll()->viewport();
    // Looked up anew on each call, because a language switch replaces the buttons and a kept
    // pointer could dangle. Null when no such entry is visible.
    const auto chosenEntry = [&]() -> QToolButton* {
        for (QToolButton* entry : shell->rail()->findChildren<QToolButton*>())
            if (entry->objectName() == QLatin1String("rail_settings") && entry->isVisible()) return entry;
        return nullptr;
    };
    const auto chosenInView = [&] {
        const QToolButton* entry = chosenEntry();
        return entry && viewport->rect().contains(QRect(entry->mapTo(viewport, QPoint(0, 0)), entry->size()));
    };
    // Scrolled down to it, as the user did to choose it.
    shell->railScroll()->verticalScrollBar()->setValue(shell->railScroll()->verticalScrollBar()->maximum());
    // The starting point has to be right, or the checks after the switch would prove nothing about
    // keeping the entry in view.
    ASSERT_TRUE(chosenInView());
    // The shell starts in French, so each step is a real change; repeating a language would leave
    // the text equal to `before` and the wait below would fail.
    for (const Lang lang : {Lang::Ar, Lang::Fr, Lang::Ar}) {
        const QString before = chosenEntry()->text();
        useLook(lang);
        // The entry built again in the other language, not the one it replaces.
        EXPECT_TRUE(waitUntil([&] { return chosenInView() && chosenEntry()->text() != before; })) << int(lang);
        // Lets late layout or scrolling happen, then checks again: being in view for one moment
        // during the rebuild is not enough.
        QTest::qWait(50);
        EXPECT_TRUE(chosenInView()) << int(lang);
    }
    // Destroyed first, so the return to English does not rebuild this rail once more.
    shell.reset();
    useLook(Lang::En);
}
