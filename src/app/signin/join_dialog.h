#pragma once
// A further PC joins an existing business: by the shop code through the relay, or from the main
// PC on the same Wi-Fi. Each Connect is a JoinAttempt: the store takes the sync settings and the
// shop's rows together, once a sync with them went through, and nothing before.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel {

class AppScope;
class JoinAttempt;
class SyncStatusLine;

class JoinDialog : public QDialog {
    Q_OBJECT
public:
    JoinDialog(AppScope* scope, QWidget* parent);
    // An attempt still under way is given up first, while the dialog that shows it is whole.
    ~JoinDialog() override;

    // Cancel (or Escape, or closing the window): no Connect has changed the store, so the PC is
    // joined to nothing and "Start" makes a shop of its own. Refused while an attempt is under way:
    // its sync may be putting the shop in place.
    void reject() override;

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
    // An attempt runs, or has joined and the dialog is about to close.
    bool busy() const;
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
    QPushButton* cancel_;
    JoinAttempt* attempt_ = nullptr;  // the latest, from Connect until its outcome was taken
};

}  // namespace vantrel
