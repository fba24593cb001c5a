#pragma once
// The users and roles part of the settings: "Change my PIN" for everyone signed in; the
// recovery code, the users and the roles for a user who holds manageUsers. The settings screen
// hosts it; until that screen exists it is the settings module's page.

#include <QWidget>

namespace vantrel {

class AppScope;

class UsersSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit UsersSettingsPage(AppScope* scope, QWidget* parent = nullptr);
};

}  // namespace vantrel
