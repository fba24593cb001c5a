#pragma once
// Orders paid twice on two PCs. Each PC refuses to charge what is no longer open on an order, but
// two PCs that pay the same order within one sync interval each see it still open: both receipts
// are taken, and replication then merges the order as if only one of them had happened. Every
// paid bill of an order leaves a row of status "bill" that counts the bills its PC already held
// of that order; from those counts, two bills made on two PCs can be proven unaware of each other
// (exactly for two PCs; with more, every pair it reports is one). When two such receipts charge a
// same dish, the shop is told, so that it can refund the guest.

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

namespace db {
class Session;
}

struct PaidTwice {
    QString orderId;
    QString kind;                         // the order's kind ("dine", "delivery")
    std::optional<QString> tableId;       // none: take-away or delivery
    std::optional<QString> tableName;     // none when the order has no table or its table is gone
    std::optional<QString> customerName;  // a delivery's customer
    QString first;                        // the receipts' numbers, the earlier first
    QString second;
    bool operator==(const PaidTwice&) const = default;
};

// The pairs of receipts that paid one order on two PCs unaware of each other and that charge a
// same product, the later of them made at `since` or after; a pair is left out once either
// receipt is cancelled or has a credit note. In the order of the later receipt.
std::vector<PaidTwice> paidTwiceIn(db::Session& s, const QDateTime& since);

}  // namespace vantrel
