#pragma once
// "Sync": how this PC takes part in replication (off, online through the relay, main PC of the
// shop's network, client of a main PC), and below the choice the panel of the chosen role. The
// section only writes settings and asks for a sync; the background runner starts and stops the
// server and the periodic sync when those settings change.

#include <QStringList>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class QrView;
class SyncStatusLine;

class SyncSection : public QWidget {
    Q_OBJECT
public:
    SyncSection(AppScope* scope, QWidget* parent = nullptr);

    // Writes the settings of `role` ("" off, "hub", "device", "cloud") in their order.
    void setRole(const QString& role);
    QWidget* panel() const { return panel_; }

    // Where the main PC's panel reads this PC's addresses (the machine's own by default; tests
    // set their own).
    static std::function<QStringList()>& addressSource();

private:
    void onSettings();
    void showPanel();

    AppScope* scope_;
    QButtonGroup* roles_;
    QVBoxLayout* panelBox_;
    QWidget* panel_ = nullptr;
    QString panelKey_;
};

// The main PC's panel: the server's state, this PC's addresses, the join link as a QR code and
// the pairing code with "New code".
class _HubPanel : public QWidget {
    Q_OBJECT
public:
    _HubPanel(AppScope* scope, QWidget* parent);
    QrView* qr() const { return qr_; }

private:
    void showState();
    AppScope* scope_;
    QLabel* stateIcon_;
    QLabel* stateText_;
    QrView* qr_ = nullptr;
};

// The client's panel: the main PC's address, the pairing code and this PC's letter.
class _DevicePanel : public QWidget {
    Q_OBJECT
public:
    _DevicePanel(AppScope* scope, QWidget* parent);
    void _connect();

private:
    // Writes what was typed and connects, this PC's data being the shop's.
    void connectWithItsData();
    void showStatus();
    AppScope* scope_;
    QLineEdit* host_;
    QLineEdit* code_;
    QLineEdit* letter_;
    QString storedLetter_;  // the letter stored when the field last matched the store
    QPushButton* button_;
    bool writing_ = false;
};

// The online panel: creating or joining a shop code, or the stored code with its QR code.
class _CloudPanel : public QWidget {
    Q_OBJECT
public:
    _CloudPanel(AppScope* scope, QWidget* parent);
    // Stores the shop code (`created`: this PC has just made it) and asks for a sync.
    void _use(const QString& code, bool created);

private:
    // Stores the code and asks for a sync, this PC's data going to the shop.
    void useWithItsData(const QString& code, bool created);
    void showStatus();
    AppScope* scope_;
    QLineEdit* field_ = nullptr;
    QPushButton* syncButton_ = nullptr;
};

}  // namespace vantrel
