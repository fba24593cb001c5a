#pragma once
// A further PC joins an existing business: by the shop code through the relay, or from the main
// PC on the same Wi-Fi. Writes the sync settings, then asks for a synchronisation at once.

#include <QDialog>

#include "core/services/join_settings.h"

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

    // Cancel (or Escape, or closing the window) while no Connect succeeded: the settings the
    // attempts wrote are put back as they were before the first one, so that the PC is joined to
    // nothing and "Start" makes a shop of its own. Refused while an attempt is under way.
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
    bool joining_ = false;  // from Connect until its sync is asked
    bool joined_ = false;   // a sync with the settings written succeeded
    bool wasBusy_ = false;  // a sync was running at the last status
    // The join settings as the store held them before the first Connect wrote them (none for a
    // key it did not hold); empty until then.
    HeldSettings before_;
};

}  // namespace vantrel
