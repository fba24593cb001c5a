#pragma once
// The dialogs of the accounts tab: a transfer between two accounts or an owner withdrawal, and an
// account's starting balance. Each answers once closed; none when nothing is to be written.

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/db/tables/money_accounts.h"

class QWidget;

namespace vantrel {

struct TransferAsked {
    int64_t amount = 0;               // above 0
    QString fromAccount;
    std::optional<QString> toAccount;  // none: an owner withdrawal
    std::optional<QString> note;       // trimmed, none when empty
};

// "Transfer" (owner false: from and to, preset on the first two accounts) or "Owner withdrawal"
// (from only). A blank or 0 amount keeps the dialog open with its error under the field. None
// when cancelled, or when a transfer names the same account on both sides.
QFuture<std::optional<TransferAsked>> askTransfer(QWidget* context, const std::vector<db::MoneyAccount>& accounts,
                                                  bool owner);

// The account's new starting balance (0 for an emptied or unreadable field); none when cancelled.
QFuture<std::optional<int64_t>> askStartingBalance(QWidget* context, const db::MoneyAccount& account);

}  // namespace vantrel
