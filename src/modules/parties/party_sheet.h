#pragma once
// The details sheet of one party: its name, phone and address as it was opened with, its live
// balance, a customer's buying history, and the actions: the statement of account, the WhatsApp
// reminder (a customer who owes, with a number), recording a payment, and editing. Its height
// follows its content.

#include <QDialog>

#include "core/db/tables/parties.h"

class QPushButton;
class QScrollArea;

namespace vantrel {

class AppScope;
class BalanceBadge;
class PartyHistory;

class PartySheet : public QDialog {
    Q_OBJECT
public:
    PartySheet(AppScope* scope, db::Party party, QWidget* parent = nullptr);

    const db::Party& party() const { return party_; }
    BalanceBadge* badge() const { return badge_; }
    PartyHistory* history() const { return history_; }  // nullptr for a supplier
    QPushButton* statementButton() const { return statement_; }
    QPushButton* remindButton() const { return remind_; }
    QPushButton* paymentButton() const { return payment_; }
    QPushButton* editButton() const { return edit_; }

    // The click-to-chat base the reminder uses (the built-in one unless replaced).
    void setWhatsappBase(const QString& base);

    void printStatement();
    void remind();
    void recordPayment();
    void edit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followBalance();
    void fit();
    void place();

    AppScope* scope_;
    db::Party party_;
    QString whatsappBase_;
    int64_t balance_ = 0;
    int width_ = 0;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* actions_ = nullptr;
    BalanceBadge* badge_;
    PartyHistory* history_ = nullptr;
    QPushButton* statement_;
    QPushButton* remind_;
    QPushButton* payment_;
    QPushButton* edit_;
};

// Opens the sheet of `party` over `context`'s window.
PartySheet* showPartySheet(QWidget* context, AppScope* scope, const db::Party& party);

}  // namespace vantrel
