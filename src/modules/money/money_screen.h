#pragma once
// The money screen: the accounts, the day journal, the twelve-month profit and loss and the
// staff, one tab at a time. Only the tab shown follows the store: a hidden tab runs no query.

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace vantrel {

class TabStrip;

class AccountsTab;
class AppScope;
class JournalTab;
class ProfitLossTab;
class StaffTab;

class MoneyScreen : public QWidget {
    Q_OBJECT
public:
    explicit MoneyScreen(AppScope* scope, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    TabStrip* tabBar() const { return tabBar_; }
    void setCurrentTab(int tab);
    AccountsTab* accounts() const { return accounts_; }
    JournalTab* journal() const { return journal_; }
    ProfitLossTab* profitLoss() const { return profitLoss_; }
    StaffTab* staff() const { return staff_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* title_;
    TabStrip* tabBar_;
    QStackedWidget* stack_;
    AccountsTab* accounts_;
    JournalTab* journal_;
    ProfitLossTab* profitLoss_;
    StaffTab* staff_;
};

}  // namespace vantrel
