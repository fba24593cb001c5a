#pragma once
// "Forgot the PIN?": the recovery code given at setup sets a new PIN for the store's owner.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vantrel {

class AppScope;

class RecoverDialog : public QDialog {
    Q_OBJECT
public:
    RecoverDialog(AppScope* scope, QWidget* parent);

private:
    void confirm();

    AppScope* scope_;
    QPlainTextEdit* code_;
    QLineEdit* pin_;
    QLabel* error_;
};

}  // namespace vantrel
