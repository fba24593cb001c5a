#pragma once
// A further PC joins an existing business: by the shop code through the relay, or from the main
// PC on the same Wi-Fi. Writes the sync settings, then asks for a synchronisation at once.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel {

class AppScope;
class SyncStatusLine;

class JoinDialog : public QDialog {
    Q_OBJECT
public:
    JoinDialog(AppScope* scope, QWidget* parent);

protected:
    bool event(QEvent* event) override;

private:
    // Gives the dialog the height its contents take at its width (the wrapped explanation and the
    // list of what to check take more lines than a window's minimum counts): always when `exact`,
    // else only when it is too low.
    void fitHeight(bool exact);
    void showMode();
    void showStatus();
    void connectNow();
    // Whether every field of the chosen way is filled; each empty one gets its message.
    bool checkFilled();

    AppScope* scope_;
    QRadioButton* byCode_;
    QRadioButton* byWifi_;
    QWidget* codeBox_;
    QWidget* wifiBox_;
    QLineEdit* shopCode_;
    QLineEdit* host_;
    QLineEdit* pairing_;
    QLineEdit* letter_;
    QLabel* shopCodeError_;
    QLabel* hostError_;
    QLabel* pairingError_;
    SyncStatusLine* status_;
    QPushButton* connect_;
    bool joining_ = false;  // from Connect until its sync is asked
};

}  // namespace vantrel
