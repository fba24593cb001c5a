// ShopService: parties, payments on account, cheques, first-run setup, users, today's sales.
#include "core/services/shop_service.h"

#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/letter_wait.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"
#include "core/db/tables/audit_log.h"
#include "core/money/money_text.h"
#include "core/services/clean_name.h"
#include "core/services/product_form_save.h"
#include "core/services/row_unchanged.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"

#include <QUuid>

#include <stdexcept>

namespace vantrel {

using namespace vantrel::db;

// Creates or updates a party, depending on whether the companion carries an id, and returns the id
// either way. It makes no sign-in check itself, so that is up to the caller, as saveParty does.
QString ShopService::savePartyIn(Session& outer, const PartiesCompanion& given,
                                 const std::optional<QString>& userId) {
    // The name as it is kept, whatever was typed, pasted or imported.
    PartiesCompanion changes = given;
    // An update that leaves the name out skips this check and keeps the stored name. Emptiness is
    // tested after cleaning, so a name that cleaning reduces to nothing is refused too.
    if (changes.name.present()) {
        changes.name = cleanName(changes.name.value());
        if (changes.name.value().isEmpty()) throw std::invalid_argument("party name missing");
    }
    return outer.transaction([&](Session& s) {
        if (changes.id.present()) {
            const QString id = changes.id.value();
            PartiesCompanion write = changes;
            // The id picks the row in the WHERE condition; it and the rowid are taken out of the
            // written columns so that an update cannot change the row's identity.
            write.id = {};
            write.rowid = {};
            write.updatedAt = s.now();
            write.deviceId = deviceId_;
            // No row updated means the id is unknown, and the exception undoes the transaction.
            if (s.parties().update(write, kById, {id}) == 0) throw StateException(QStringLiteral("party not found"));
            return id;
        }
        PartiesCompanion write = changes;
        write.deviceId = deviceId_;
        const Party p = s.parties().insertReturning(write);
        // Written in the same transaction as the insert, so a new party and its audit entry are
        // stored together or not at all.
        audit(s, auditEntities::party, p.id, auditActions::create, userId);
        return p.id;
    });
}

QFuture<QString> ShopService::saveParty(PartiesCompanion changes, std::optional<QString> userId,
                                        std::optional<Party> read) {
    // The job runs later on a copy of the service, so it does not depend on this object still
    // existing by then.
    return db_.transaction([self = *this, changes = std::move(changes), userId = std::move(userId),
                            read = std::move(read)](Session& s) mutable {
        requireSignedIn(self.db_);
        // The comparison shares the write's transaction, so no other change can slip in between
        // them. Without `read` the check is skipped and the given columns overwrite whatever is
        // stored.
        if (read) requireRowUnchanged<PartiesTable>(s, *read);
        return self.savePartyIn(s, changes, userId);
    });
}

// A party marked deleted gives the same empty result as an unknown id.
QFuture<std::optional<Party>> ShopService::party(QString partyId) {
    return db_.run([partyId = std::move(partyId)](Session& s) -> std::optional<Party> {
        std::optional<Party> row = s.parties().byId(partyId);
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

// Only marks the row deleted, so it stays in the table for restoreParty to bring back.
QFuture<void> ShopService::deleteParty(QString partyId) {
    return db_.transaction([&db = db_.database(), partyId = std::move(partyId)](Session& s) {
        requireSignedIn(db);
        if (s.parties().setDeleted(kById, {partyId}, true) == 0) throw StateException(QStringLiteral("party not found"));
    });
}

QFuture<void> ShopService::restoreParty(QString partyId) {
    return db_.transaction([&db = db_.database(), partyId = std::move(partyId)](Session& s) {
        requireSignedIn(db);
        if (s.parties().setDeleted(kById, {partyId}, false) == 0)
            throw StateException(QStringLiteral("party not found"));
    });
}

// Records money settled with a party outside any sale. The checks come before the insert and share
// its transaction, so a refusal leaves neither a payment nor an audit entry.
QFuture<void> ShopService::recordPayment(QString partyId, int64_t amount, std::optional<QDateTime> dueDate,
                                         QString method, std::optional<QString> reference,
                                         std::optional<QString> userId) {
    return db_.transaction([self = *this, partyId = std::move(partyId), amount, dueDate = std::move(dueDate),
                            method = std::move(method), reference = std::move(reference),
                            userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        // Zero and negative amounts are refused because which way the money goes is stored
        // separately, in `direction`.
        if (amount < 1) throw RefusedException(Refusal::AmountNotPositive);
        const auto party = s.parties().byId(partyId);
        if (!party) throw StateException(QStringLiteral("party not found"));
        // Cash paid on account counts in the drawer of its hours, which a PC waiting for its
        // letter (a copy of a shop's PC) shows but may not change.
        refuseCashWhileLetterWaitIn(s, method);
        // Brought to UTC once, so the comparison below and the stored due date use the same value.
        // A due date of tomorrow leaves the payment uncleared; one already reached, or none at
        // all, makes it cleared.
        const std::optional<QDateTime> due = dueDate ? std::optional<QDateTime>(dueDate->toUTC()) : std::nullopt;
        // A cheque dated in the future is not money yet; anything else is cashed on the spot.
        const bool cleared = !due || *due <= s.now();
        PaymentsCompanion pay = PaymentsCompanion::insert(amount);
        pay.deviceId = self.deviceId_;
        pay.partyId = std::optional<QString>(partyId);
        // The party's kind decides the direction, so callers cannot pass one that contradicts it.
        pay.direction = settlingDirection(party->kind);
        pay.method = method;
        pay.reference = reference;
        pay.dueDate = due;
        pay.cleared = cleared;
        s.payments().insert(pay);
        // Filed under the party's id, not the payment's, with the formatted amount in the place
        // where savePartyIn passes its action.
        self.audit(s, auditEntities::payment, partyId, formatMoney(amount), userId);
    });
}

// Lists live cheques not yet cleared, earliest due first, with rowid keeping those due on the same
// date in a steady order. It watches the payments table, so markCleared takes a cheque off the
// list.
LiveQuery<std::vector<Payment>>* ShopService::Cheques::watchPendingCheques(QObject* parent) {
    return db_.watch<std::vector<Payment>>(
        {QStringLiteral("payments")},
        [](Session& s) {
            return s.payments().select(
                QStringLiteral("\"deleted_at\" IS NULL AND \"method\" = ? AND \"cleared\" = 0"),
                {paymentMethods::cheque}, QStringLiteral("\"due_date\", rowid"));
        },
        parent);
}

// Flips the flag and leaves the due date as it was. Repeating it on a cleared payment just renews
// updatedAt.
QFuture<void> ShopService::Cheques::markCleared(QString paymentId) {
    return db_.transaction([&db = db_.database(), paymentId = std::move(paymentId)](Session& s) {
        requireSignedIn(db);
        PaymentsCompanion write;
        write.updatedAt = s.now();
        write.cleared = true;
        if (s.payments().update(write, kById, {paymentId}) == 0)
            throw StateException(QStringLiteral("payment not found"));
    });
}

QFuture<User> ShopService::setup(QString companyName, QString lang, QString ownerName, QString pin,
                                 QString profileId) {
    // Uses run instead of transaction, because transaction would already be open while the PIN is
    // hashed.
    return db_.run([companyName = std::move(companyName), lang = std::move(lang), ownerName = std::move(ownerName),
                    pin = std::move(pin), profileId = std::move(profileId)](Session& outer) {
        // The slow key derivation runs before the transaction opens.
        const QString pinHash = hashPin(pin);
        const QString company = cleanName(companyName);
        // Checked on the cleaned name and before the transaction opens, so a name that is too long
        // leaves no setting written.
        if (company.size() > kCompanyNameMax) throw NameTooLongException();
        // The settings and the owner go in together, so a failure cannot leave a store that is
        // half set up.
        return outer.transaction([&](Session& s) {
            s.setSetting(QStringLiteral("company_name"), company);
            s.setSetting(QStringLiteral("lang"), lang);
            s.setSetting(QStringLiteral("profile"), profileId);
            // Each setup draws a fresh random id for this device.
            s.setSetting(QStringLiteral("device_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            UsersCompanion owner = UsersCompanion::insert(cleanName(ownerName), pinHash);
            owner.role = roles::owner;
            return s.users().insertReturning(owner);
        });
    });
}

QFuture<User> ShopService::addUser(QString name, QString pin) {
    return db_.run([self = *this, name = std::move(name), pin = std::move(pin)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.addUserIn(s, name, pin);
    });
}

// Works on the caller's session, so it can be part of a larger transaction; the sign-in check is
// left to the caller. The role is fixed to cashier, the owner being created in setup.
User ShopService::addUserIn(Session& s, const QString& name, const QString& pin) const {
    UsersCompanion user = UsersCompanion::insert(cleanName(name), hashPin(pin));
    user.deviceId = deviceId_;
    user.role = roles::cashier;
    return s.users().insertReturning(user);
}

// Counts and adds up final, live receipts and invoices from `start` on; credit notes are not among
// the kinds, so returns do not lower the figures. `start` is fixed when the watch opens, so a new
// day needs a new watch.
LiveQuery<SalesSummary>* ShopService::watchSalesSince(QDateTime start, QObject* parent) {
    const int64_t from = start.toSecsSinceEpoch();
    return db_.watch<SalesSummary>(
        {QStringLiteral("documents")},
        [from](Session& s) {
            // The first figure of the dashboard: held within the figures' bound (sum_sql.h), so that
            // no stored total can fail it.
            static const QString sql = QStringLiteral("SELECT COUNT(*) AS n, COALESCE(") +
                                       sumSql(boundedSql(QStringLiteral("total"))) +
                                       QStringLiteral(", 0) AS t FROM documents WHERE deleted_at IS NULL AND status = 'final' "
                                                      "AND kind IN ('receipt', 'invoice') AND date >= ?");
            // COALESCE turns the NULL that a sum over no rows gives into 0, so a day without sales
            // reads as zero.
            const auto row = s.queryOne(sql, {from});
            return row ? SalesSummary{row->integer(QStringLiteral("n")), row->integer(QStringLiteral("t"))}
                       : SalesSummary{};
        },
        parent);
}

}  // namespace vantrel
