#pragma once
// The dialogs of the accounts tab: a transfer between two accounts or an owner withdrawal, and an
// account's starting balance. Each answers once closed; none when nothing is to be written.

#include <QFuture>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/db/tables/money_accounts.h"

class QComboBox;
class QWidget;

namespace vantrel {

// The error under a transfer's destination: "Choose two different accounts." when both sides name
// one account. The dialog checks it with its other fields as it accepts (validateForm), so such a
// transfer keeps the dialog open; choosing another account on either side takes the error away.
class TransferSidesCheck : public QLabel {
    Q_OBJECT
public:
    TransferSidesCheck(QComboBox* from, QComboBox* to, QWidget* parent);
    Q_INVOKABLE bool validate();

private:
    QComboBox* from_;
    QComboBox* to_;
};

struct TransferAsked {
    int64_t amount = 0;               // above 0
    QString fromAccount;
    std::optional<QString> toAccount;  // none: an owner withdrawal
    std::optional<QString> note;       // trimmed, none when empty
};

// "Transfer" (owner false: from and to, preset on the first two accounts) or "Owner withdrawal"
// (from only). A blank or 0 amount keeps the dialog open with its error under the field, and so
// does one account on both sides of a transfer. None when cancelled.
QFuture<std::optional<TransferAsked>> askTransfer(QWidget* context, const std::vector<db::MoneyAccount>& accounts,
                                                  bool owner);

// The account's new starting balance (0 for an emptied or unreadable field); none when cancelled.
QFuture<std::optional<int64_t>> askStartingBalance(QWidget* context, const db::MoneyAccount& account);

}  // namespace vantrel
