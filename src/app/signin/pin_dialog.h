#pragma once
// The PIN (or password) of one user on the sign-in screen. On success the user becomes the
// signed-in user; a wrong PIN or a lock is shown under the field and the field is emptied.

#include <QDialog>

#include "core/db/tables/users.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class AppScope;

class PinDialog : public QDialog {
    Q_OBJECT
public:
    PinDialog(AppScope* scope, db::User user, bool password, QWidget* parent);

private:
    void tryPin();

    AppScope* scope_;
    db::User user_;
    QLineEdit* pin_;
    QLabel* error_;
    QPushButton* confirm_;
};

}  // namespace vantrel
