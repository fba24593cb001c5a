#pragma once
// The accounts tab of the money screen: the total of all balances, one row per account (a tap
// sets its starting balance), and the transfer and owner-withdrawal actions.

#include <QHash>
#include <QWidget>

#include <vector>

#include "core/db/tables/money_accounts.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantrel {

class AppScope;
class LiveWhileShown;
class MoneyRowList;
class MoneyText;

class AccountsTab : public QWidget {
    Q_OBJECT
public:
    explicit AccountsTab(AppScope* scope, QWidget* parent = nullptr);

    bool loaded() const { return loaded_; }
    MoneyText* totalText() const { return total_; }
    MoneyRowList* list() const { return list_; }
    QPushButton* transferButton() const { return transfer_; }
    QPushButton* withdrawalButton() const { return withdrawal_; }
    const std::vector<db::MoneyAccount>& accounts() const { return accounts_; }
    LiveWhileShown* live() const { return live_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void startLive(QObject* holder);
    void refresh();
    void retranslate();
    void move(bool owner);
    void editOpening(int row);
    // The starting balance of `account`; a save over a row replaced meanwhile (a restore, another
    // PC) writes nothing, says so and asks again on the stored row, unless it is gone.
    void editOpeningOf(const db::MoneyAccount& account);

    AppScope* scope_;
    QStackedWidget* stack_;
    QLabel* totalLabel_;
    MoneyText* total_;
    MoneyRowList* list_;
    QPushButton* transfer_;
    QPushButton* withdrawal_;
    LiveWhileShown* live_;
    std::vector<db::MoneyAccount> accounts_;
    QHash<QString, int64_t> balances_;
    bool loaded_ = false;
};

}  // namespace vantrel
