// The stores section and the store chip on a store list of their own in a temporary folder: a
// single store offers no deletion; deleting another store wants its label exactly and the open
// store owner's real PIN, whose wrong attempts lock the owner as failed sign-ins do.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/scope/app_scope.h"
#include "app/signin/login_screen.h"
#include "app/stores/store_flows.h"
#include "app/stores/store_picker_chip.h"
#include "app/widgets/toast.h"
#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/tables/all_tables.h"
#include "core/services/user_service.h"
#include "core/stores/store_host.h"
#include "modules/settings/stores_section.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

// Runs the store list, its section, the chip and the delete dialog on real store files in a
// temporary folder, with fake platform services. The host holds the list and the open database;
// the scope is built on that database and the section on the scope. So a test that switches store
// has to call openScope() again, and only then add an owner or show the section. Dialogs are found
// by object name among the top-level windows, and results are read from the registry, the files on
// disk and the widgets.
class StoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLook(Lang::En);
        // The folder is new for each test, so the list starts without a stores.json and holds one
        // unnamed store, which the tests below build on.
        host = std::make_unique<StoreHost>(StoreRegistry::load(dir.filePath(QStringLiteral("stores.json"))), dir.path());
        openScope();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() != QLatin1String("keep") && !w->parentWidget()) w->deleteLater();
        QApplication::processEvents();
        // Users go before what they use: the section holds the scope, and the scope was built on
        // the host and its database.
        section.reset();
        scope.reset();
        host.reset();
    }
    // Takes whichever database the host has open at the time of the call. It also drops the
    // section, which belonged to the old scope, so showSection() has to come after it.
    void openScope() {
        section.reset();
        scope.reset();
        scope = std::make_unique<AppScope>(host->db(), platform, host.get());
        // Both loads finish in the background; without the wait a test could read settings or
        // users that are still empty.
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    // Writes into the store that is open now, so it has to follow switchTo() for the owner to land
    // in the right one. Only the hash of the PIN is stored; the role goes in through the companion
    // of optional columns.
    db::User owner(const QString& pin) {
        db::UsersCompanion rest;
        rest.role = QStringLiteral("owner");
        return await(host->db().table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(QStringLiteral("Owner"), hashPin(pin), rest)));
    }
    // The fixture keeps ownership: the pointer is good until the next showSection(), openScope()
    // or TearDown().
    StoresSection* showSection() {
        section = std::make_unique<StoresSection>(scope.get());
        section->resize(600, 400);
        section->show();
        QApplication::processEvents();
        return section.get();
    }
    // Gives null when the wait runs out, or when the window of that name is no QDialog, so callers
    // assert on the result before using it.
    QDialog* waitDialog(const QString& name) {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible()) found = qobject_cast<QDialog*>(w);
            return found != nullptr;
        });
        return found;
    }
    // The row menu of the store `id` in the section.
    QMenu* rowMenu(const QString& id) {
        // Rows are told apart by their storeId property, since a label may be translated or
        // changed. An unknown id gives null.
        for (QPushButton* row : section->findChildren<QPushButton*>(QStringLiteral("storeRow")))
            if (row->property("storeId").toString() == id) return row->findChild<QToolButton*>(QStringLiteral("storeMenu"))->menu();
        return nullptr;
    }
    // Entries without an object name, such as separators, are left out; the rest keep the menu's
    // order, so the lists can be compared as they are.
    static QStringList actionNames(QMenu* menu) {
        QStringList names;
        for (QAction* a : menu->actions())
            if (!a->objectName().isEmpty()) names << a->objectName();
        return names;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after the host that has files in it.
    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<StoreHost> host;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<StoresSection> section;
};

TEST_F(StoresTest, OneStoreOffersNoDeletionAndAnUnnamedStoreIsTheMainStore) {
    showSection();
    StorePickerChip chip(scope.get());
    EXPECT_EQ(chip.text(), QStringLiteral("Main store  ▾"));
    EXPECT_FALSE(actionNames(chip.menu()).contains(QStringLiteral("storeDelete")));
    // The row of the open store has no storeOpen either; renaming is all that is left.
    EXPECT_EQ(actionNames(rowMenu(host->registry().current)), QStringList{QStringLiteral("storeRename")});
    // An entry with an empty name gets its label from the language passed in, not from the one the
    // screens are using.
    EXPECT_EQ(storeLabel(L(Lang::Fr), StoreEntry{QStringLiteral("x"), QString()}), QStringLiteral("Magasin principal"));
    EXPECT_EQ(storeLabel(L(Lang::Ar), StoreEntry{QStringLiteral("x"), QString()}), QStringLiteral("المحل الرئيسي"));

    // The delete flow itself says why not.
    deleteStoreFlow(section.get(), scope.get(), host.get());
    // No wait here: with a single store the flow answers at once with a toast instead of opening
    // its dialog.
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->message(), QStringLiteral("Open another business first: the one in use can't be deleted."));
}

// The Arabic "المحل الرئيسي" ends in a "ي" whose dots reach below the font's line: its label keeps
// room for them, and its row shows the whole label, in use or not.
TEST_F(StoresTest, AnArabicStoreNameShowsItsLettersWhole) {
    // This makes two stores, the unnamed first one and the new one now in use, so the loop below
    // covers a row of each kind.
    host->addAndSwitch(QStringLiteral("الفرع الثاني"));
    openScope();
    useLook(Lang::Ar);
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(640, 300);
    auto* column = new QVBoxLayout(&page);
    column->addWidget(new StoresSection(scope.get(), &page));
    column->addStretch(1);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QList<QLabel*> names = page.findChildren<QLabel*>(QStringLiteral("storeLabel"));
    // Without this count, a renamed label would leave the loop nothing to check and the test would
    // pass.
    ASSERT_EQ(names.size(), 2);
    for (QLabel* name : names) {
        SCOPED_TRACE(name->text().toStdString());
        const QFontMetrics fm(name->font());
        // Where QLabel draws its one line: centred in its contents; the letters' ink from there.
        const QRect room = name->contentsRect();
        // With contents from 0, 30 high, and a font height of 20, the line starts at 5.
        const int lineTop = room.top() + (room.height() - fm.height()) / 2;
        // boundingRect() measures from the baseline, so letters above it have negative y. With the
        // line at 5 and an ascent of 15 the baseline is at 20, and ink from -12 to 4 lands at 8 to
        // 24 in the label.
        const QRect ink = fm.boundingRect(name->text()).translated(0, lineTop + fm.ascent());
        // What of the label shows inside its row.
        const QRect shown = name->rect().intersected(QRect(name->mapFrom(name->parentWidget(), QPoint(0, 0)),
                                                           name->parentWidget()->size()));
        // Both rectangles are in the label's coordinates. The shown one is also cut to the parent,
        // so a label taller than its row fails here even if the ink fits the label itself.
        EXPECT_GE(ink.top(), shown.top());
        EXPECT_LE(ink.bottom(), shown.bottom()) << "letters reach " << ink.bottom() << ", the label shows to " << shown.bottom();
    }
    useLook(Lang::En);
}

TEST_F(StoresTest, DeletingAnotherStoreWantsItsLabelAndTheOwnersPinAndFiveWrongPinsLockTheOwner) {
    const QString first = host->registry().current;
    host->addAndSwitch(QStringLiteral("Annexe"));
    // addAndSwitch() made the new store current, so its id and file path are read here, before
    // switching back.
    const QString other = host->registry().current;
    const QString otherFile = host->db().filePath();
    await(host->db().setting(QStringLiteral("company_name")));  // the file exists once opened
    ASSERT_TRUE(QFile::exists(otherFile));
    // The store to delete must not be the one in use, so the first is opened again and the scope
    // rebuilt on it.
    host->switchTo(first);
    openScope();
    const db::User boss = owner(QStringLiteral("1234"));
    showSection();
    StorePickerChip chip(scope.get());
    // With a second store the chip offers the deletion it withheld in the one-store test.
    EXPECT_TRUE(actionNames(chip.menu()).contains(QStringLiteral("storeDelete")));
    EXPECT_EQ(actionNames(rowMenu(other)),
              (QStringList{QStringLiteral("storeOpen"), QStringLiteral("storeRename"), QStringLiteral("storeDelete")}));

    // Goes through the row's own menu entry, so the link from the entry to the dialog is tested
    // too.
    for (QAction* a : rowMenu(other)->actions())
        if (a->objectName() == QLatin1String("storeDelete")) a->trigger();
    QDialog* dialog = waitDialog(QStringLiteral("deleteStoreDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("deleteStoreTypeLabel"))->text(),
              QStringLiteral("Type \"Annexe\" to confirm"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("deleteStoreName"));
    auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("deleteStorePin"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("deleteStoreOk"));
    auto* error = dialog->findChild<QLabel*>(QStringLiteral("deleteStoreError"));

    // The PIN is right here, so the refusal can only come from the name.
    name->setText(QStringLiteral("annexe"));  // case counts
    pin->setText(QStringLiteral("1234"));
    ok->click();
    EXPECT_EQ(error->text(), QStringLiteral("The name doesn't match"));

    // Spaces around the name are forgiven: the errors that follow are about the PIN, so the name
    // got through.
    name->setText(QStringLiteral("  Annexe "));
    for (int i = 0; i < 5; ++i) {
        // Cleared before each attempt; otherwise the wait below would be met by the text of the
        // attempt before.
        error->clear();
        pin->setText(QStringLiteral("9999"));
        ok->click();
        // The button has to be enabled again as well, since a click on a disabled one does nothing
        // and the attempt wouldn't count.
        ASSERT_TRUE(waitUntil([&] { return error->text() == QStringLiteral("Wrong PIN") && ok->isEnabled(); }));
    }
    // Locked now: even the right PIN fails, exactly as at the sign-in screen.
    error->clear();
    // The message stays "Wrong PIN", so the dialog doesn't say that the owner is locked.
    pin->setText(QStringLiteral("1234"));
    ok->click();
    ASSERT_TRUE(waitUntil([&] { return error->text() == QStringLiteral("Wrong PIN") && ok->isEnabled(); }));
    // The dialog and the sign-in share one lock. boss was read before the attempts, so the lockout
    // is found although this copy predates it.
    const SignInResult again = await(scope->userService().signIn(boss, QStringLiteral("1234")));
    EXPECT_TRUE(std::holds_alternative<LockedOut>(again));
    EXPECT_TRUE(QFile::exists(otherFile));
    EXPECT_EQ(host->registry().stores.size(), 2u);
    EXPECT_FALSE(scope->session().value().has_value());  // nobody was signed in by the attempts
}

TEST_F(StoresTest, TheRightLabelAndPinDeleteTheOtherStoreAndItsFile) {
    const QString first = host->registry().current;
    host->addAndSwitch(QStringLiteral("Annexe"));
    const QString otherFile = host->db().filePath();
    await(host->db().setting(QStringLiteral("company_name")));  // the file exists once opened
    ASSERT_TRUE(QFile::exists(otherFile));
    host->switchTo(first);
    openScope();
    owner(QStringLiteral("1234"));
    showSection();
    // Calls the flow directly, since the way through the row's menu is covered by the test before.
    deleteStoreFlow(section.get(), scope.get(), host.get());
    QDialog* dialog = waitDialog(QStringLiteral("deleteStoreDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("deleteStoreName"))->setText(QStringLiteral("Annexe"));
    dialog->findChild<QLineEdit*>(QStringLiteral("deleteStorePin"))->setText(QStringLiteral("1234"));
    dialog->findChild<QPushButton*>(QStringLiteral("deleteStoreOk"))->click();
    // The PIN check and the deletion finish after the click returns, so the result is waited for.
    ASSERT_TRUE(waitUntil([&] { return host->registry().stores.size() == 1; }));
    EXPECT_EQ(host->registry().current, first);
    // The file gets a wait of its own: its removal need not coincide with the entry leaving the
    // list.
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(otherFile); }));
    // The section is still the one shown before the deletion, so it has to drop the row by itself.
    EXPECT_TRUE(waitUntil([&] { return section->findChildren<QPushButton*>(QStringLiteral("storeRow")).size() == 1; }));
}

// With VANTREL_SCREENSHOT_DIR set, the section and the chip with its menu in Arabic and French.
TEST_F(StoresTest, SectionAndChipInArabicAndFrench) {
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "screenshots only when asked";
    const QString first = host->registry().current;
    host->rename(first, QStringLiteral("Épicerie du centre"));
    host->addAndSwitch(QStringLiteral("Annexe"));
    host->switchTo(first);
    openScope();
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        QWidget page;
        // The page lives on the stack; its name keeps it out of TearDown()'s sweep, which calls
        // deleteLater() on parentless windows.
        page.setObjectName(QStringLiteral("keep"));
        page.resize(640, 260);
        auto* column = new QVBoxLayout(&page);
        auto* chip = new StorePickerChip(scope.get(), &page);
        column->addWidget(chip, 0, Qt::AlignLeading);
        column->addWidget(new StoresSection(scope.get(), &page));
        column->addStretch(1);
        page.show();
        QTest::qWait(150);
        page.grab().save(QString::fromUtf8(shots) + QStringLiteral("/stores_%1.png").arg(langCode(lang)));
        // popup() returns at once, where exec() would block until the menu closed and leave
        // nothing to grab. The point is the chip's lower left corner.
        chip->menu()->popup(chip->mapToGlobal(QPoint(0, chip->height())));
        QTest::qWait(150);
        chip->menu()->grab().save(QString::fromUtf8(shots) + QStringLiteral("/store_chip_menu_%1.png").arg(langCode(lang)));
        chip->menu()->hide();
        // Made anew in each round, after the language is set, so the sign-in screen is built in
        // that language.
        LoginScreen login(scope.get());
        login.setObjectName(QStringLiteral("keep"));
        login.resize(1280, 720);
        login.show();
        QTest::qWait(150);
        login.grab().save(QString::fromUtf8(shots) + QStringLiteral("/login_chip_%1.png").arg(langCode(lang)));
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel::test
