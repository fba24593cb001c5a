#include "core/services/signed_in.h"
#include "core/services/voucher_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"
#include "core/db/tables/payments.h"
#include "core/services/service_errors.h"
#include "core/services/voucher_code.h"

namespace vantrel {

using namespace vantrel::db;

namespace {

void requirePositive(int64_t amount) {
    if (amount < 1) throw RefusedException(Refusal::AmountNotPositive);
}

// Codes are drawn from 100 000; a store that has used nearly all of them must fail
// rather than loop for ever.
constexpr int kMaxCodeDraws = 1000;

}  // namespace

VoucherException::VoucherException(QString code)
    : std::runtime_error("voucher " + code.toStdString()), code_(std::move(code)) {}

VoucherService::VoucherService(AppDatabase& db, QString deviceId, Clock clock)
    : VoucherService(db, std::move(deviceId), secureRandomBytes(), std::move(clock)) {}

VoucherService::VoucherService(AppDatabase& db, QString deviceId, RandomBytes random, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)), random_(std::move(random)) {}

QString VoucherService::newCode() { return newVoucherCode(); }

QString VoucherService::unusedCodeIn(Session& s) {
    for (int i = 0; i < kMaxCodeDraws; ++i) {
        const QString code = newVoucherCode(random_);
        if (!s.queryOne(QStringLiteral("SELECT 1 FROM vouchers WHERE code = ? AND deleted_at IS NULL LIMIT 1"), {code}))
            return code;
    }
    throw std::runtime_error("no free voucher code");
}

Voucher VoucherService::insertIn(Session& s, VouchersCompanion voucher) {
    voucher.code = unusedCodeIn(s);
    voucher.deviceId = deviceId_;
    return s.vouchers().insertReturning(voucher);
}

Voucher VoucherService::sellIn(Session& s, int64_t amount) {
    requirePositive(amount);
    return s.transaction([&](Session& tx) {
        // The cash taken for the voucher counts in the drawer like any cash payment: none while
        // this PC waits for its letter.
        refuseCashWhileLetterWaitIn(tx, paymentMethods::cash);
        Voucher v = insertIn(tx, VouchersCompanion::insert(QString(), amount, amount));
        PaymentsCompanion cash = PaymentsCompanion::insert(amount);
        cash.deviceId = deviceId_;
        cash.method = paymentMethods::cash;
        cash.note = std::optional<QString>(v.code);
        tx.payments().insert(cash);
        return v;
    });
}

Voucher VoucherService::issueCreditIn(Session& s, int64_t amount, const std::optional<QString>& note,
                                      const std::optional<QString>& partyId) {
    // A credit of nothing (or a negative one) would be a voucher that can only mislead.
    requirePositive(amount);
    VouchersCompanion credit = VouchersCompanion::insert(QString(), amount, amount);
    credit.kind = voucherKinds::credit;
    credit.partyId = partyId;
    credit.note = note;
    return insertIn(s, credit);
}

Voucher VoucherService::findIn(Session& s, const QString& code) {
    const QString normal = code.trimmed().toUpper();
    // Replicated stores can hold two live vouchers with one code. One that still has money and
    // has not expired answers first (an empty twin must not hide it); among equals the oldest,
    // so every PC picks the same one.
    const auto v = s.vouchers().selectOne(
        QStringLiteral("\"code\" = ? AND \"deleted_at\" IS NULL"), {normal, s.now().toSecsSinceEpoch()},
        QStringLiteral("CASE WHEN \"balance\" > 0 AND (\"expires_at\" IS NULL OR \"expires_at\" >= ?) THEN 0 ELSE 1 "
                       "END, \"created_at\", \"id\""));
    if (!v) throw VoucherException(voucherRefusals::unknown);
    if (v->expiresAt && *v->expiresAt < s.now()) throw VoucherException(voucherRefusals::expired);
    if (v->balance <= 0) throw VoucherException(voucherRefusals::empty);
    return *v;
}

void VoucherService::spendIn(Session& s, const QString& code, int64_t amount) {
    requirePositive(amount);
    const Voucher v = findIn(s, code);
    if (v.balance < amount) throw VoucherException(voucherRefusals::empty);
    VouchersCompanion write;
    write.updatedAt = s.now();
    write.balance = v.balance - amount;
    s.vouchers().update(write, QStringLiteral("\"id\" = ?"), {v.id});
}

QFuture<Voucher> VoucherService::sell(int64_t amount) {
    return db_.transaction([self = *this, amount](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.sellIn(s, amount);
    });
}

QFuture<Voucher> VoucherService::issueCredit(int64_t amount, std::optional<QString> note,
                                             std::optional<QString> partyId) {
    return db_.transaction([self = *this, amount, note = std::move(note), partyId = std::move(partyId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.issueCreditIn(s, amount, note, partyId);
    });
}

QFuture<Voucher> VoucherService::find(QString code) {
    return db_.run([self = *this, code = std::move(code)](Session& s) mutable { return self.findIn(s, code); });
}

QFuture<void> VoucherService::spend(QString code, int64_t amount) {
    return db_.transaction([self = *this, code = std::move(code), amount](Session& s) mutable {
        requireSignedIn(self.db_);
        self.spendIn(s, code, amount);
    });
}

}  // namespace vantrel

const QString vantrel::voucherRefusals::unknown = QStringLiteral("unknown");
const QString vantrel::voucherRefusals::expired = QStringLiteral("expired");
const QString vantrel::voucherRefusals::empty = QStringLiteral("empty");
