#pragma once
// Orders paid twice on several PCs. Each PC refuses to charge what is no longer open on an order,
// but PCs that pay the same order within one sync interval each see it still open: every receipt
// is taken, and replication then merges the order as if only one of them had happened. Each paid
// bill records, with its receipt, what it took off each item of the order and how much of that
// item had been ordered (bill_items). A PC holding the bills of an order can then tell exactly,
// for any number of PCs and whatever order the bills reached it in, whether an item was paid more
// times than it was ordered; the shop is told, so that it can refund the guest.

#include <QDateTime>
#include <QString>
#include <QStringList>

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
    // The receipts that paid the items charged too often, the earliest first: their numbers, and
    // their document ids in the same order.
    QStringList receipts;
    QStringList receiptIds;
    bool operator==(const PaidTwice&) const = default;
};

// The orders of which an item was paid more times than it was ordered, by receipts that are still
// final and not cancelled, less what their credit notes brought back of each sold line (a dish
// refunded no longer counts; the receipt's other dishes still do), the latest of those receipts
// made at `since` or after. In the order of that latest receipt. Reads the bills of the orders paid
// since then, never every bill the store holds.
std::vector<PaidTwice> paidTwiceIn(db::Session& s, const QDateTime& since);

// What names one case on this PC once the user marked it handled: its receipts' document ids.
// A further receipt charging the same items is a new case.
QString paidTwiceKey(const PaidTwice& p);

// The setting (kept on this PC only, never replicated) that lists the handled cases' keys as a
// JSON array of texts.
inline constexpr const char* paidTwiceHandledKey = "paid_twice_handled";

// `found` without the cases marked handled on this PC.
std::vector<PaidTwice> unhandledPaidTwice(db::Session& s, std::vector<PaidTwice> found);
// The same, given the setting's stored text (the screens hold the settings already).
std::vector<PaidTwice> unhandledPaidTwice(std::vector<PaidTwice> found, const std::optional<QString>& stored);
// Marks the case handled on this PC. Keeps, of the cases marked before, those still in `listed`
// (the cases a PC can still show), so the setting never grows beyond them.
void markPaidTwiceHandledIn(db::Session& s, const PaidTwice& p, const std::vector<PaidTwice>& listed);

}  // namespace vantrel
