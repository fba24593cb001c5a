#include "app/users/users_fixture.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/db/app_database.h"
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
};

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

    QCheckBox* sell = nullptr;
    for (QWidget* row : roles->findChildren<QWidget*>(QStringLiteral("roleRow")))
        if (row->property("role").toString() == QStringLiteral("cashier"))
            sell = row->findChild<QCheckBox*>(QStringLiteral("right_sell"));
    ASSERT_TRUE(sell);
    sell->setChecked(false);
    ASSERT_TRUE(waitUntil([&] { return !can(QStringLiteral("cashier"), Permission::sell, scope->rolePerms().value()); }));
    const QString stored = *await(db->setting(QStringLiteral("role_perms")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\"waiter\":[\"sell\"]"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("owner")));
}

}  // namespace
}  // namespace vantrel::test
