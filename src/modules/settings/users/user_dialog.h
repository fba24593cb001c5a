#pragma once
// Adds a user or edits one: name, role, PIN (or an owner's password) and, for an existing
// user, the active flag. A new user is saved in one step (user, role, PIN);
// an edit runs update, then setPin when a PIN was typed.

#include <QDialog>

#include <optional>

#include "core/db/tables/users.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class AppScope;

class UserDialog : public QDialog {
    Q_OBJECT
public:
    // `user` none: a new user. `usesPassword`: the user's current mode.
    UserDialog(AppScope* scope, std::optional<db::User> user, bool usesPassword, QWidget* parent);

private:
    QString chosenRole() const;
    bool passwordMode() const;
    void updateMode();
    void save();
    // After a save refused because the user's row changed meanwhile (a restore, another PC):
    // shows the stored row and says so, or closes when the user is gone.
    void reloadStored();
    void showStored(const db::User& user);

    AppScope* scope_;
    std::optional<db::User> user_;
    QLineEdit* name_;
    QLabel* nameError_;
    QComboBox* role_;
    QLineEdit* pin_;
    QLabel* pinError_;
    QCheckBox* password_;
    QCheckBox* active_ = nullptr;
    QPushButton* saveButton_;
    int initialRoleIndex_ = -1;
};

}  // namespace vantrel
