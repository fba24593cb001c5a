#pragma once
// The cash register: opens a session with a float, shows what the drawer should hold while it is
// open, records cash put in and taken out, closes against the counted cash and prints the closing
// report; lists the session's movements, the cheques not cashed yet and the last closings. All
// the arithmetic is the cash service's; the screen shows, asks and calls.

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/db/tables/cash_movements.h"
#include "core/db/tables/cash_sessions.h"
#include "core/db/tables/payments.h"
#include "core/services/cash_types.h"
#include "app/widgets/section.h"
#include "modules/cash/cash_dialogs.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vantrel {

class AppScope;
class LiveWhileShown;
class MoneyRowList;
class MoneyText;

class CashScreen : public QWidget {
    Q_OBJECT
public:
    explicit CashScreen(AppScope* scope, QWidget* parent = nullptr);
    ~CashScreen() override;

    QLabel* titleLabel() const { return title_; }
    QWidget* closedPanel() const { return closedPanel_; }
    QWidget* openPanel() const { return openPanel_; }
    QWidget* summaryPanel() const { return summaryPanel_; }
    QPushButton* openButton() const { return openButton_; }
    QPushButton* cashInButton() const { return cashIn_; }
    QPushButton* cashOutButton() const { return cashOut_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* openedAtLabel() const { return openedAt_; }
    MoneyText* expectedText() const { return expected_; }
    // The amount shown on a summary line: 0 float, 1 cash received, 2 put in, 3 taken out.
    MoneyText* summaryAmount(int line) const { return amounts_[static_cast<size_t>(line)]; }
    QWidget* methodLines() const { return methods_; }
    QLabel* salesCountLabel() const { return salesCount_; }
    MoneyRowList* movementList() const { return movements_; }
    Section* movementsPanel() const { return movementsPanel_; }
    MoneyRowList* chequeList() const { return cheques_; }
    Section* chequesPanel() const { return chequesPanel_; }
    MoneyRowList* historyList() const { return history_; }
    Section* historyPanel() const { return historyPanel_; }
    CloseRegisterDialog* closeDialog() const { return closeDialog_; }
    // The drawer's expected cash now: float + cash + deposits − withdrawals, the float alone
    // until the first summary; 0 with no session open.
    int64_t expectedCash() const;

signals:
    // A slip was handed to the printer (or printing failed and was said).
    void reportPrinted();

protected:
    void changeEvent(QEvent* event) override;

private:
    void startLive(QObject* holder);
    void followSession(const std::optional<db::CashSession>& open);
    void showState();
    void showSummary();
    void showMovements();
    void showCheques();
    void showHistory();
    void retranslate();
    void openRegister();
    void moveCash(bool in);
    void closeRegister();
    void printReport(const CashSummary& summary);
    void refreshBusy();

    AppScope* scope_;
    QLabel* title_;
    Section* closedPanel_;
    QLabel* closedIcon_;
    QLabel* closedText_;
    QPushButton* openButton_;
    QWidget* openPanel_;
    Section* highlight_;
    QLabel* openedAt_;
    QLabel* expectedLabel_;
    MoneyText* expected_;
    Section* summaryPanel_;
    std::vector<QLabel*> summaryLabels_;
    std::vector<MoneyText*> amounts_;
    QWidget* methods_;
    QVBoxLayout* methodsLayout_;
    QLabel* salesCount_;
    QPushButton* cashIn_;
    QPushButton* cashOut_;
    QPushButton* close_;
    Section* movementsPanel_;
    MoneyRowList* movements_;
    Section* chequesPanel_;
    MoneyRowList* cheques_;
    Section* historyPanel_;
    MoneyRowList* history_;
    LiveWhileShown* live_;
    QPointer<QObject> sessionHolder_;
    QPointer<CloseRegisterDialog> closeDialog_;

    bool openKnown_ = false;
    std::optional<db::CashSession> open_;
    std::optional<CashSummary> summary_;
    std::vector<db::CashMovement> movementRows_;
    std::vector<db::Payment> chequeRows_;
    std::vector<db::CashSession> historyRows_;
    bool busy_ = false;
};

}  // namespace vantrel
