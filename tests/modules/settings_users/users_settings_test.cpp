#include "app/users/users_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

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
