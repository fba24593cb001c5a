#pragma once
// Gift vouchers and store credits: a stored amount carried as a printed code, spent
// in part or whole by later sales.

#include "core/db/clocked_database.h"
#include "core/db/tables/vouchers.h"
#include "core/services/voucher_code.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// Refusal of a voucher; `code` is "unknown", "expired" or "empty".
class VoucherException : public std::runtime_error {
public:
    explicit VoucherException(QString code);
    const QString& code() const { return code_; }

private:
    QString code_;
};

namespace voucherRefusals {
extern const QString unknown;  // "unknown": no live voucher has the code
extern const QString expired;  // "expired": its expiry lies before now
extern const QString empty;  // "empty": no balance, or less than asked
}  // namespace voucherRefusals

// Operations copy the service into their closure, so a service built for one call may go
// out of scope before the call completes.
class VoucherService {
public:
    // `clock`: the time its work stamps and judges by; empty: the store's own clock.
    VoucherService(db::AppDatabase& db, QString deviceId, Clock clock = {});
    // With another random source for the codes (tests script collisions with it).
    VoucherService(db::AppDatabase& db, QString deviceId, RandomBytes random, Clock clock = {});

    // "BA" followed by five digits from the secure random source.
    static QString newCode();

    // A gift voucher sold for cash: the voucher and the cash payment that paid for it.
    QFuture<db::Voucher> sell(int64_t amount);
    // A store credit given instead of a cash refund (kind "credit").
    QFuture<db::Voucher> issueCredit(int64_t amount, std::optional<QString> note, std::optional<QString> partyId);
    QFuture<db::Voucher> find(QString code);
    QFuture<void> spend(QString code, int64_t amount);

    // The same steps on the worker, inside the caller's transaction.
    db::Voucher sellIn(db::Session& s, int64_t amount);
    db::Voucher issueCreditIn(db::Session& s, int64_t amount, const std::optional<QString>& note,
                              const std::optional<QString>& partyId);
    db::Voucher findIn(db::Session& s, const QString& code);
    void spendIn(db::Session& s, const QString& code, int64_t amount);
    // A new code that no live voucher holds yet.
    QString unusedCodeIn(db::Session& s);

private:
    db::Voucher insertIn(db::Session& s, db::VouchersCompanion voucher);

    db::ClockedDatabase db_;
    QString deviceId_;
    RandomBytes random_;
};

}  // namespace vantrel
