#pragma once
// The notices: a short list of what needs the user's attention (low stock, expiring batches,
// overdue invoices, cheques to cash, an overdue backup, a new version), built from counts that
// the caller takes from the live lists. Reads nothing itself and changes nothing.
//
//   NoticeCounts c;
//   c.lowStock = lowStockCount(products, stock);
//   c.backupAgeDays = backupAgeDays(settings.value("last_backup"), clock.now());
//   for (const Notice& n : buildNotices(activeModuleIds, c)) show(noticeSentence(n.key, l));

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/db/tables/all_tables.h"
#include "core/services/number_clash.h"
#include "core/services/restaurant_paid_twice.h"
#include "core/services/return_cases.h"
#include "l10n/l10n.h"

namespace vantrel {

struct BatchStatus;

struct Notice {
    QString icon;   // Material icon name
    QString key;    // kind ":" value, e.g. "lowStock:3", "backup:-1", "update:1.2.0"
    QString route;  // the module that deals with it
    bool urgent = false;
    // What the sentence names beyond the key's value, as stored (a table, receipt numbers).
    QStringList args;
    // The user can mark it handled, which takes it off the list on this PC.
    bool handleable = false;
    bool operator==(const Notice&) const = default;
};

// Where the automatic backup found a value that no backup can carry (a store an earlier version
// left): the table, the row (from 1) and the column, as the backup's refusal names them.
struct BackupRefusal {
    QString table;
    int64_t row = 0;
    QString column;
    bool operator==(const BackupRefusal&) const = default;
};

struct NoticeCounts {
    int64_t lowStock = 0;
    int64_t expiring = 0;
    int64_t overdue = 0;
    int64_t cheques = 0;
    // Sales on hold at the checkout; none while the store keeps no held sales to count.
    std::optional<int64_t> held;
    bool hasProducts = false;
    std::optional<int64_t> backupAgeDays;  // none: no valid `last_backup`
    // The automatic backup's last attempt refused for a stored value; none once a backup is saved.
    std::optional<BackupRefusal> backupRefused;
    std::optional<QString> updateVersion;  // a newer version that has a download address
    // Restaurant orders paid twice on several PCs (module "tables"), but those marked handled.
    std::vector<PaidTwice> paidTwice;
    // Numbers issued on two PCs, as this PC found them when their rows arrived (those marked
    // handled on this PC are left out).
    std::vector<NumberClash> numberClashes;
    // Returns two PCs made before they synced (a return from a sale cancelled on the other, the same
    // line returned on both) and credit notes of an earlier version left to link to their sale, but
    // those marked handled.
    std::vector<ReturnCase> returnCases;
};

// In the fixed order: each number issued on two PCs (to the documents when the module "sales" is
// active, else to the till), each order paid twice (module "tables"; to the documents when the module
// "sales" is active, else to the floor), each return two PCs made before they synced (to the documents
// when the module "sales" is active, else to the till), low stock, expiring (module "expiry"), overdue (module "sales"), cheques,
// held (module "pos"), the automatic backup refused, backup, update.
std::vector<Notice> buildNotices(const QStringList& activeModules, const NoticeCounts& counts);

// Tracked, active products whose level (0 when none) is at most their minimum. Any list of
// product rows or listed products.
template <class Products>
int64_t lowStockCount(const Products& products, const QHash<QString, qint64>& stock) {
    int64_t n = 0;
    for (const auto& p : products)
        if (p.trackStock && p.active && stock.value(p.id, 0) <= p.minStock) ++n;
    return n;
}
// Batches that expire within 30 days or have expired.
int64_t expiringCount(const std::vector<BatchStatus>& batches);
// Pending cheques without a due date or due before now + 72 hours.
int64_t chequesSoonCount(const std::vector<db::Payment>& pendingCheques, const QDateTime& now);
// Whole days since `last_backup` (truncated), none when absent or not a date and time.
std::optional<int64_t> backupAgeDays(const std::optional<QString>& lastBackup, const QDateTime& now);

// A return case as a notice's arguments (what its sentence names), and back.
QStringList returnCaseArgs(const ReturnCase& c);
std::optional<ReturnCase> returnCaseOfArgs(const QStringList& args);

// The sentence of a notice's key in the language of `l`.
QString noticeSentence(const QString& key, const L& l);
// The sentence of a notice, with what its arguments name.
QString noticeSentence(const Notice& notice, const L& l);

}  // namespace vantrel
