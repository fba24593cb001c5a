#pragma once
// "Change my PIN": the signed-in user's own PIN, after his current one.

#include <QDialog>

#include "core/db/tables/users.h"

class QLabel;
class QLineEdit;

namespace vantrel {

class AppScope;

class ChangePinDialog : public QDialog {
    Q_OBJECT
public:
    ChangePinDialog(AppScope* scope, db::User user, bool usesPassword, QWidget* parent);

private:
    void save();

    AppScope* scope_;
    db::User user_;
    bool password_;
    QLineEdit* current_;
    QLineEdit* next_;
    QLabel* currentError_;
    QLabel* nextError_;
};

// Nothing with nobody signed in; otherwise asks the user's mode, then opens the dialog.
void changeMyPin(QWidget* context, AppScope* scope);

}  // namespace vantrel
