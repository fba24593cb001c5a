#include "app/users/users_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include "app/theme/ui_language.h"
#include "core/auth/permission.h"
#include "l10n/common_texts.h"
#include "core/db/app_database.h"
#include "modules/settings/users/change_pin_dialog.h"
#include "modules/settings/users/role_rights.h"
#include "modules/settings/users/roles_section.h"
#include "modules/settings/users/user_dialog.h"

namespace vantrel::test {
namespace {

class UsersSettingsTest : public UsersTest {
protected:
    UserDialog* openDialog(std::optional<db::User> user, bool password = false) {
        auto* host = new QWidget;
        host->show();
        auto* dialog = new UserDialog(scope.get(), std::move(user), password, host);
        dialog->open();
        return dialog;
    }
    template <class T>
    static T* child(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // The shown row of `role` in the roles section (a rebuild leaves the old rows hidden a while).
    static QWidget* roleRow(QWidget* roles, const QString& role) {
        for (QWidget* row : roles->findChildren<QWidget*>(QStringLiteral("roleRow")))
            if (row->property("role").toString() == role && row->isVisible()) return row;
        return nullptr;
    }
    static QToolButton* head(QWidget* roles, const QString& role) {
        QWidget* row = roleRow(roles, role);
        return row ? row->findChild<QToolButton*>(QStringLiteral("roleHead")) : nullptr;
    }
    // The tick of `p` under the role's name as the user sees it: shown, laid out inside the role's
    // row below its name and count, and no other tick over it; null otherwise.
    static QCheckBox* shownTick(QWidget* roles, const QString& role, Permission p) {
        QWidget* row = roleRow(roles, role);
        if (!row) return nullptr;
        auto* tick = row->findChild<QCheckBox*>(QStringLiteral("right_") + permissionName(p));
        if (!tick || !tick->isVisible()) return nullptr;
        const QRect inRow(tick->mapTo(row, QPoint(0, 0)), tick->size());
        const QWidget* count = row->findChild<QWidget*>(QStringLiteral("roleCount"));
        if (!row->rect().contains(inRow) || inRow.top() < count->geometry().bottom()) return nullptr;
        for (QCheckBox* other : row->findChildren<QCheckBox*>())
            if (other != tick && other->isVisible() && QRect(other->mapTo(row, QPoint(0, 0)), other->size()).intersects(inRow))
                return nullptr;
        return tick;
    }
    // A click on the tick's box, where the user clicks.
    static void clickTick(QCheckBox* tick) {
        QStyleOptionButton option;
        option.initFrom(tick);
        const QRect box = tick->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, tick);
        QTest::mouseClick(tick, Qt::LeftButton, {}, box.center());
    }
};

// Fault: the new-user dialog read "Enregistrer | Annuler" ("حفظ | إلغاء"), and "Change my PIN" the
// same. "Cancel" comes first in the reading order, in French and in Arabic, and closes the dialog.
TEST_F(UsersSettingsTest, CancelComesBeforeSaveInTheUserAndPinDialogs) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    for (const Lang lang : {Lang::Fr, Lang::Ar}) {
        useLook(lang);
        auto* host = new QWidget;
        host->resize(800, 600);
        host->show();
        auto* userDialog = new UserDialog(scope.get(), std::nullopt, false, host);
        userDialog->open();
        changeMyPin(host, scope.get());
        auto* pinDialog = waitDialog(QStringLiteral("changePinDialog"));
        ASSERT_NE(pinDialog, nullptr);
        for (const auto& [dialog, save] : {std::pair<QDialog*, const char*>{userDialog, "userSave"}, {pinDialog, "changePinSave"}}) {
            QPushButton* cancel = nullptr;
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && b->text() == currentL()(texts::cancel)) cancel = b;
            ASSERT_NE(cancel, nullptr) << save;
            const int cancelX = cancel->mapTo(dialog, cancel->rect().center()).x();
            QPushButton* ok = child<QPushButton>(dialog, save);
            const int okX = ok->mapTo(dialog, ok->rect().center()).x();
            if (lang == Lang::Ar) EXPECT_GT(cancelX, okX) << save;
            else EXPECT_LT(cancelX, okX) << save;
        }
        QPointer<QDialog> closing(pinDialog);
        for (QPushButton* b : pinDialog->findChildren<QPushButton*>())
            if (b->text() == currentL()(texts::cancel)) b->click();
        EXPECT_TRUE(waitUntil([&] { return closing.isNull() || !closing->isVisible(); }));
        delete host;
    }
    useLook(Lang::En);
}

TEST_F(UsersSettingsTest, NewOwnerWithPasswordSignsInWithLetters) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    UserDialog* dialog = openDialog(std::nullopt);
    type(child<QLineEdit>(dialog, "userName"), QStringLiteral("Nadia"));
    auto* role = child<QComboBox>(dialog, "userRole");
    role->setCurrentIndex(role->findData(QStringLiteral("owner")));
    ASSERT_TRUE(child<QCheckBox>(dialog, "userPassword")->isVisibleTo(dialog));
    child<QCheckBox>(dialog, "userPassword")->setChecked(true);
    type(child<QLineEdit>(dialog, "userPin"), QStringLiteral("open sesame"));
    child<QPushButton>(dialog, "userSave")->click();
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("audit_log"), QStringLiteral("action = 'pin_reset'")) == 1; }));
    const auto nadia = await(db->table<db::UsersTable>().selectOne(QStringLiteral("name = 'Nadia'")));
    ASSERT_TRUE(nadia);
    EXPECT_EQ(nadia->role, QStringLiteral("owner"));
    EXPECT_TRUE(await(scope->userService().usesPassword(nadia->id)));
    EXPECT_TRUE(std::holds_alternative<SignedIn>(await(scope->userService().signIn(*nadia, QStringLiteral("open sesame")))));
}

TEST_F(UsersSettingsTest, DemotingTheOnlyOwnerIsRefusedWithItsMessage) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    UserDialog* dialog = openDialog(omar);
    auto* role = child<QComboBox>(dialog, "userRole");
    role->setCurrentIndex(role->findData(QStringLiteral("manager")));
    child<QPushButton>(dialog, "userSave")->click();
    ASSERT_TRUE(waitUntil([&] { return toastText() == QStringLiteral("There must always be at least one active owner."); }));
    EXPECT_EQ(await(db->table<db::UsersTable>().byId(omar.id))->role, QStringLiteral("owner"));
    // A three-character reset is refused before anything is written.
    type(child<QLineEdit>(dialog, "userPin"), QStringLiteral("123"));
    child<QPushButton>(dialog, "userSave")->click();
    EXPECT_EQ(child<QLabel>(dialog, "userPinError")->text(), QStringLiteral("PIN is too short"));
}

// Fault: the user dialog open while its user was replaced underneath (a restore, another PC's
// change applied by replication) wrote the name, role and active flag it had read over the new row.
// Save now writes nothing and shows the stored user, or closes when the user is gone.
TEST_F(UsersSettingsTest, ASaveOverAUserReplacedOrDeletedMeanwhileWritesNothing) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    const auto stored = [&](const QString& id) {
        const auto row = await(db->table<db::UsersTable>().byId(id));
        return row->name + QLatin1Char('|') + row->role + QLatin1Char('|') + (row->deletedAt ? "deleted" : "live");
    };
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "replaced");
        if (Toast* t = Toast::current()) t->dismiss();
        ASSERT_TRUE(waitUntil([] { return Toast::current() == nullptr; }));
        const db::User sara = userWithPin(deleted ? QStringLiteral("Lina") : QStringLiteral("Sara"),
                                          QStringLiteral("cashier"), QStringLiteral("2222"));
        QPointer<UserDialog> dialog = openDialog(sara);
        type(child<QLineEdit>(dialog, "userName"), QStringLiteral(" Haddad"));
        // As replication applies another PC's row: written whole, with its later updated_at.
        await(db->transaction([id = sara.id, later = sara.updatedAt.addSecs(600), deleted](db::Session& s) {
            db::UsersCompanion other;
            other.name = QStringLiteral("Sara B.");
            other.role = QStringLiteral("manager");
            if (deleted) other.deletedAt = std::optional<QDateTime>(later);
            other.updatedAt = later;
            s.users().update(other, QStringLiteral("\"id\" = ?"), {id});
        }));
        const QString replaced = stored(sara.id);
        child<QPushButton>(dialog, "userSave")->click();
        ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
        EXPECT_EQ(stored(sara.id), replaced);
        if (deleted) {
            EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
            continue;
        }
        ASSERT_TRUE(dialog && dialog->isVisible());
        ASSERT_TRUE(waitUntil([&] { return child<QPushButton>(dialog, "userSave")->isEnabled(); }));
        EXPECT_EQ(child<QLineEdit>(dialog, "userName")->text(), "Sara B.");
        EXPECT_EQ(child<QComboBox>(dialog, "userRole")->currentData().toString(), "manager");
        type(child<QLineEdit>(dialog, "userName"), QStringLiteral(" Haddad"));
        child<QPushButton>(dialog, "userSave")->click();
        EXPECT_TRUE(waitUntil([&] { return stored(sara.id) == "Sara B. Haddad|manager|live"; })) << stored(sara.id).toStdString();
    }
}

TEST_F(UsersSettingsTest, RolesSaveAtOnceAndANewRoleMaySell) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    auto* roles = new RolesSection(scope.get());
    roles->show();
    roles->findChild<QPushButton*>(QStringLiteral("newRole"))->click();
    auto* dialog = waitDialog(QStringLiteral("newRoleDialog"));
    ASSERT_TRUE(dialog);
    type(child<QLineEdit>(dialog, "newRoleName"), QStringLiteral("  waiter "));
    child<QPushButton>(dialog, "newRoleSave")->click();
    ASSERT_TRUE(waitUntil([&] { return scope->rolePerms().value().contains(QStringLiteral("waiter")); }));
    EXPECT_TRUE(can(QStringLiteral("waiter"), Permission::sell, scope->rolePerms().value()));

    // The new role rebuilds the list: the cashier's row shows again once it is laid out.
    ASSERT_TRUE(waitUntil([&] { return head(roles, QStringLiteral("cashier")) != nullptr; }));
    QTest::mouseClick(head(roles, QStringLiteral("cashier")), Qt::LeftButton);
    QCheckBox* sell = shownTick(roles, QStringLiteral("cashier"), Permission::sell);
    ASSERT_TRUE(sell);
    clickTick(sell);
    ASSERT_TRUE(waitUntil([&] { return !can(QStringLiteral("cashier"), Permission::sell, scope->rolePerms().value()); }));
    const QString stored = *await(db->setting(QStringLiteral("role_perms")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\"waiter\":[\"sell\"]"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("owner")));
}

// Fault: a role clicked took the chosen look and showed nothing: its ticks were made but never laid
// out, so no right could be seen, given or taken. Clicked open, it lists the 16 rights in their order
// with their labels and what it holds; a tick clicked is stored, the role stays open with the count
// updated, and a user of that role holds the right (and loses it with the next click).
TEST_F(UsersSettingsTest, AClickedRoleListsItsRightsAndATickClickedGivesTheRightToItsUsers) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    const db::User sara = userWithPin(QStringLiteral("Sara"), QStringLiteral("cashier"), QStringLiteral("2222"));
    scope->signIn(omar);
    const QString cashier = QStringLiteral("cashier");
    auto* roles = new RolesSection(scope.get());
    roles->resize(700, 500);
    roles->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(roles));
    ASSERT_TRUE(head(roles, cashier));
    EXPECT_EQ(shownTick(roles, cashier, Permission::sell), nullptr);  // folded until clicked
    QTest::mouseClick(head(roles, cashier), Qt::LeftButton);
    int above = -1;
    for (Permission p : allPermissions()) {
        QCheckBox* tick = shownTick(roles, cashier, p);
        ASSERT_TRUE(tick) << permissionName(p).toStdString();
        EXPECT_EQ(tick->text(), permissionLabel(QStringLiteral("en"), p));
        EXPECT_EQ(tick->isChecked(), can(cashier, p)) << permissionName(p).toStdString();
        const int top = tick->mapTo(roles, QPoint(0, 0)).y();
        EXPECT_GT(top, above) << permissionName(p).toStdString();  // in the rights' order, down the row
        above = top;
    }
    // Only one role is open: the manager's opens and the cashier's folds.
    QTest::mouseClick(head(roles, QStringLiteral("manager")), Qt::LeftButton);
    EXPECT_TRUE(shownTick(roles, QStringLiteral("manager"), Permission::viewReports));
    EXPECT_EQ(shownTick(roles, cashier, Permission::viewReports), nullptr);
    QTest::mouseClick(head(roles, cashier), Qt::LeftButton);

    const auto stored = [&] { return rolePermissionsFrom(await(db->setting(QStringLiteral("role_perms")))); };
    for (const bool give : {true, false}) {
        SCOPED_TRACE(give ? "given" : "taken");
        QCheckBox* reports = shownTick(roles, cashier, Permission::viewReports);
        ASSERT_TRUE(reports);
        clickTick(reports);
        ASSERT_TRUE(waitUntil([&] { return can(cashier, Permission::viewReports, stored()) == give; }));
        // Read again from the store, the section shows the role still open with the tick as clicked.
        ASSERT_TRUE(waitUntil([&] {
            QCheckBox* again = shownTick(roles, cashier, Permission::viewReports);
            return again && again != reports && again->isChecked() == give;
        }));
        const auto* count = roleRow(roles, cashier)->findChild<QLabel*>(QStringLiteral("roleCount"));
        EXPECT_TRUE(count->text().contains(give ? QStringLiteral("5/16") : QStringLiteral("4/16"))) << count->text().toStdString();
        scope->signIn(sara);
        EXPECT_EQ(scope->can(Permission::viewReports), give);
        EXPECT_TRUE(scope->can(Permission::sell));
        scope->signIn(omar);
    }
}

// Fault: each tick (and a new role) wrote the section's copy of the rights with its one change, over
// rights stored meanwhile that had not reached the section yet (a restore, another PC's change): the
// old rights came back. The change is now made to the rights stored when it is written; on a role
// the store no longer has, it is refused with a notice and nothing is written.
TEST_F(UsersSettingsTest, ARoleChangeIsMadeToTheStoredRightsNeverToTheSectionsOldCopy) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    const QString waiter = QStringLiteral("waiter");
    const QString cashier = QStringLiteral("cashier");
    // As the section reads and the store writes them: what a text of the rights means.
    const auto norm = [](const RolePermissions& m) { return rolePermissionsFrom(encodeRolePermissions(m)); };
    const auto stored = [&] { return rolePermissionsFrom(await(db->setting(QStringLiteral("role_perms")))); };
    RolePermissions start = defaultRolePermissions();
    start.set(waiter, PermissionSet{Permission::sell});
    const RolePermissions cashierSeesReports = withRight(start, cashier, Permission::viewReports, true);
    auto* roles = new RolesSection(scope.get());
    roles->show();
    const auto tick = [&](const QString& role, Permission p) -> QCheckBox* {
        for (QWidget* row : roles->findChildren<QWidget*>(QStringLiteral("roleRow")))
            if (row->property("role").toString() == role && row->isVisible())
                return row->findChild<QCheckBox*>(QStringLiteral("right_") + permissionName(p));
        return nullptr;
    };
    struct Case {
        const char* name;
        RolePermissions meanwhile;  // what another PC (or a restore) stores as the change is made
        std::function<void()> change;
        std::optional<RolePermissions> expected;  // none: refused
    };
    QDialog* newRole = nullptr;
    const std::vector<Case> cases = {
        {"a right taken from the cashier while another PC gave him the reports", cashierSeesReports,
         [&] { tick(cashier, Permission::sell)->setChecked(false); },
         withRight(cashierSeesReports, cashier, Permission::sell, false)},
        {"a new role while another PC gave the cashier the reports", cashierSeesReports,
         [&] { newRole->findChild<QPushButton*>(QStringLiteral("newRoleSave"))->click(); },
         withNewRole(cashierSeesReports, QStringLiteral("chef")).first},
        {"a right given to a role a restore took away", defaultRolePermissions(),
         [&] { tick(waiter, Permission::viewSales)->setChecked(true); }, std::nullopt},
    };
    const QString message = QStringLiteral(
        "These details changed meanwhile (a restore or another PC). The stored values are shown again: check "
        "them, then save.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (Toast* t = Toast::current()) t->dismiss();
        await(db->setSetting(QStringLiteral("role_perms"), encodeRolePermissions(start)));
        ASSERT_TRUE(waitUntil([&] { return scope->rolePerms().value() == norm(start) && tick(waiter, Permission::sell); }));
        if (QString(c.name).contains(QStringLiteral("new role"))) {
            roles->findChild<QPushButton*>(QStringLiteral("newRole"))->click();
            newRole = waitDialog(QStringLiteral("newRoleDialog"));
            ASSERT_TRUE(newRole);
            type(child<QLineEdit>(newRole, "newRoleName"), QStringLiteral("chef"));
        }
        // The other write goes to the store first; the section has not been told of it when the
        // change is made.
        const QFuture<void> other = db->setSetting(QStringLiteral("role_perms"), encodeRolePermissions(c.meanwhile));
        c.change();
        await(other);
        if (c.expected) {
            EXPECT_TRUE(waitUntil([&] { return stored() == norm(*c.expected); })) << encodeRolePermissions(stored()).toStdString();
            EXPECT_TRUE(waitUntil([&] { return scope->rolePerms().value() == norm(*c.expected); }));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return toastText() == message; })) << toastText().toStdString();
        drain(*db);
        EXPECT_EQ(stored(), norm(c.meanwhile)) << encodeRolePermissions(stored()).toStdString();
        // The section shows the stored roles: the waiter is gone from it.
        EXPECT_TRUE(waitUntil([&] { return tick(waiter, Permission::sell) == nullptr && tick(cashier, Permission::sell); }));
    }
}

// The new role's dialog takes a new language while open: its title, hint and buttons, with the
// name typed kept.
TEST_F(UsersSettingsTest, TheNewRoleDialogFollowsTheLanguage) {
    const db::User omar = userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    scope->signIn(omar);
    auto* roles = new RolesSection(scope.get());
    roles->show();
    roles->findChild<QPushButton*>(QStringLiteral("newRole"))->click();
    QDialog* dialog = waitDialog(QStringLiteral("newRoleDialog"));
    ASSERT_TRUE(dialog);
    QLineEdit* name = child<QLineEdit>(dialog, "newRoleName");
    const auto texts = [&] {
        QStringList out{dialog->windowTitle(), name->placeholderText()};
        for (QLabel* l : dialog->findChildren<QLabel*>()) out << l->text();
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) out << b->text();
        return out;
    };
    const QStringList english = {"New role", "Role name (e.g. waiter)", "New role", "Cancel", "Save"};
    for (const QString& t : english) EXPECT_TRUE(texts().contains(t)) << t.toStdString();
    type(name, QStringLiteral("chef"));
    applyLanguage(Lang::Fr);
    ASSERT_TRUE(waitUntil([&] { return dialog->windowTitle() == QStringLiteral("Nouveau rôle"); }));
    for (const QString& t : english) EXPECT_FALSE(texts().contains(t)) << t.toStdString();
    for (const char* t : {"Nom du rôle (ex. serveur)", "Annuler", "Enregistrer"})
        EXPECT_TRUE(texts().contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(name->text(), "chef");
    applyLanguage(Lang::En);
    EXPECT_TRUE(waitUntil([&] { return dialog->windowTitle() == QStringLiteral("New role"); }));
}

}  // namespace
}  // namespace vantrel::test
