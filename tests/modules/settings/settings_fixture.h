#pragma once
// The settings screen on a temporary store with fake platform services, signed in under a chosen
// role; what the store holds is read back with the sqlite3 program.

#include <QApplication>
#include <QProcess>
#include <QScrollArea>

#include "app/users/users_fixture.h"
#include "core/auth/permission.h"
#include "modules/settings/settings_group.h"
#include "modules/settings/settings_screen.h"
#include "modules/settings/users/role_rights.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"

namespace vantrel::test {

class SettingsTest : public UsersTest {
protected:
    void TearDown() override {
        screen.reset();
        UsersTest::TearDown();
    }

    // Signs in a new user of `role` ("owner", "manager", "cashier").
    db::User signInAs(const QString& role) {
        const db::User u = addUser(QStringLiteral("User ") + role, role);
        scope->signIn(u);
        return u;
    }

    // Gives `role` the right or takes it away, through the stored role permissions.
    void setRight(const QString& role, Permission p, bool held) {
        setSetting(QStringLiteral("role_perms"), encodeRolePermissions(withRight(scope->rolePerms().value(), role, p, held)));
    }

    SettingsScreen* open(int width = 1280, int height = 720) {
        screen = std::make_unique<SettingsScreen>(scope.get());
        screen->resize(width, height);
        screen->show();
        QApplication::processEvents();
        return screen.get();
    }

    SettingsGroup* group(const char* id) const { return screen->group(QString::fromLatin1(id)); }

    // Opens the group (its sections are made on first opening) and gives the child named `name`.
    template <class T>
    T* in(const char* groupId, const char* name) {
        group(groupId)->setExpanded(true);
        QApplication::processEvents();
        return group(groupId)->findChild<T*>(QString::fromLatin1(name));
    }

    // Clicks the button `name` once it shows and takes a click: a panel follows its settings a
    // moment after they are stored.
    void click(const char* name) {
        QPushButton* b = nullptr;
        waitUntil([&] {
            b = screen->findChild<QPushButton*>(QString::fromLatin1(name));
            return b && b->isVisible() && b->isEnabled();
        });
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        b->click();
    }

    // "Restore" in the backup panel, the file `path` chosen and the replacement confirmed.
    void restoreFromThePanel(const QString& path) {
        platform.files->openAnswer = path;
        open();
        in<QWidget>("data", "backupSection");
        click("backupRestore");
        auto* confirm = waitDialog(QStringLiteral("confirmDialog"));
        ASSERT_NE(confirm, nullptr);
        confirm->findChild<QPushButton*>(QStringLiteral("confirmOk"))->click();
    }

    // The stored value as the sqlite3 program reads it from the store file; "(absent)" without a row.
    QString stored(const QString& key) const {
        return sqliteTool(db->filePath(),
                          QStringLiteral("SELECT coalesce((SELECT value FROM settings WHERE key = '%1'), '(absent)')").arg(key));
    }

    // Waits until the scope holds `value` for `key` (the write went through and was announced).
    bool settled(const QString& key, const QString& value) {
        return waitUntil([&] { return scope->settingsMap().value(key) == value && scope->settingsMap().contains(key); });
    }

    std::unique_ptr<SettingsScreen> screen;
};

}  // namespace vantrel::test
