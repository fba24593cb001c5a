/*
 * Checks and changes users' sign-in secrets and account fields in the local database, writing an
 * audit row for each recorded event. Public calls that return a future queue a closure holding a
 * copy of the service, and the closure works through a Session. The methods ending in "In" take
 * that Session, so several of them can share one transaction. PIN changes from setPinIn and
 * recoverIn meet in writePin, which also clears the user's lock. Sign-in keeps its counters in a
 * setting per user and saves the next count before it compares the PIN.
 */
#include "core/services/signed_in.h"
#include "core/services/user_service.h"

#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/services/clean_name.h"
#include "core/services/recovery_code.h"
#include "core/services/row_unchanged.h"
#include "core/services/shop_service.h"

#include <algorithm>

namespace vantrel {

using db::Session;
using db::User;
using db::UsersCompanion;

namespace {

const QString kRecoveryHashKey = QStringLiteral("recovery_hash");
const QString kDetailSeparator = QStringLiteral(" \u00B7 ");
// The role is bound as a parameter, so a caller must pass exactly one value with this condition,
// as ownerIn does.
const QString kActiveWhere = QStringLiteral("deleted_at IS NULL AND active = 1 AND role = ?");
constexpr int kMaxLockMinutes = 60;

// "2025-03-01T10:15:00.000": local date-time with milliseconds (the clock has no finer unit).
QString isoLocal(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// Reads back what isoLocal wrote. Empty or unreadable text gives none, which signInIn takes as no
// lock.
std::optional<QDateTime> parseIsoLocal(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    t.setTimeSpec(Qt::LocalTime);  // the text carries no offset: it is this PC's local time
    return t;
}

// A missing, non-numeric or negative piece counts as 0, so a damaged setting still parses. It also
// means signInIn never shifts by a negative number of lockouts.
int parseCount(const QStringList& parts, int index) {
    if (index >= parts.size()) return 0;
    bool ok = false;
    const int n = parts.at(index).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

// Accepts the result of a lookup as it comes: an acting user who was not found counts as no owner.
bool isLiveOwner(const std::optional<User>& u) {
    return u && !u->deletedAt && u->active && u->role == db::roles::owner;
}

}  // namespace

// The base class is initialised before code_, so the text is copied for what() before the move
// empties the parameter.
UserException::UserException(QString code) : std::runtime_error(code.toStdString()), code_(std::move(code)) {}

// For example, "3|1|" gives 3 failures, 1 lockout and no end, because the third piece is empty. No
// setting at all gives zeros, the state of a user who has never mistyped.
LockCounters LockCounters::parse(const std::optional<QString>& text) {
    LockCounters c;
    if (!text) return c;
    const QStringList parts = text->split(QLatin1Char('|'));
    c.failures = parseCount(parts, 0);
    c.lockouts = parseCount(parts, 1);
    if (parts.size() > 2) c.end = parseIsoLocal(parts.at(2));
    return c;
}

// Keep the order of the pieces in step with parse. Cleared counters come out as "0|0|".
QString LockCounters::text() const {
    return QString::number(failures) + QLatin1Char('|') + QString::number(lockouts) + QLatin1Char('|') +
           (end ? isoLocal(*end) : QString());
}

QString lockSettingKey(const QString& userId) { return QStringLiteral("lock_") + userId; }
QString passwordSettingKey(const QString& userId) { return QStringLiteral("pw_") + userId; }

// The database is held by pointer, and the copies made for closures point to the same one, so it
// must outlive every pending call.
UserService::UserService(db::AppDatabase& db, QString deviceId, Clock clock, RandomBytes random)
    : db_(&db), deviceId_(std::move(deviceId)), clock_(std::move(clock)), random_(std::move(random)) {}

// Lock ends are stored without an offset, so the time they are compared with has to be local as
// well.
QDateTime UserService::nowLocal() const { return clock_().toLocalTime(); }

// --- sign-in ---

QFuture<SignInResult> UserService::signIn(User user, QString pin) {
    return db_->run([self = *this, user = std::move(user), pin = std::move(pin)](Session& s) {
        return self.signInIn(s, user, pin);
    });
}

SignInResult UserService::signInIn(Session& s, const User& user, const QString& pin) const {
    const QString key = lockSettingKey(user.id);
    LockCounters counters = LockCounters::parse(s.setting(key));
    const QDateTime now = nowLocal();
    // The lock comes first: during it the PIN is not even looked at. The end is kept, not a
    // length, so setting the clock back never shortens a lock.
    if (counters.end && now < *counters.end) return LockedOut{*counters.end};

    // The stored row, not the caller's copy: a PIN reset or a deactivation made meanwhile counts.
    const std::optional<User> stored = s.users().byId(user.id);
    // A missing, deleted or inactive user gets the same kind of answer as a wrong PIN, with no
    // tries left. Nothing is counted or logged for it.
    if (!stored || stored->deletedAt || !stored->active) return WrongPin{0};

    // The try is counted as a wrong PIN, and kept, before the PIN is looked at; a right one then
    // clears the count. A store that cannot be written (a full or read-only disk) so fails here,
    // whatever was typed: no PIN is ever answered there, and no guess goes uncounted, not even
    // one whose own rows would have needed more room than a right PIN's.
    const bool locks = counters.failures + 1 >= kWrongPinsBeforeLock;
    // The lock doubles with each earlier lockout: 0 gives 1 minute, 1 gives 2, 5 gives 32. From 6
    // on, where doubling would give 64, it is 60. Testing for 6 first also keeps a large stored
    // count from reaching the shift.
    const int minutes = counters.lockouts >= 6 ? kMaxLockMinutes : std::min(kMaxLockMinutes, 1 << counters.lockouts);
    const QDateTime end = now.addSecs(qint64(minutes) * 60);
    // With "1|0|" stored, this try is kept as "2|0|". With "4|0|" it is the fifth, so "0|1|" plus
    // an end one minute ahead is kept. Failures restart at 0, which gives five new tries after the
    // lock, while the lockout count stays and makes the next lock longer.
    const LockCounters counted = locks ? LockCounters{0, counters.lockouts + 1, end}
                                       : LockCounters{counters.failures + 1, counters.lockouts, std::nullopt};
    // Written ahead of both transactions below, so that rolling one of them back does not take the
    // count with it.
    s.setSetting(key, counted.text());

    if (checkPin(pin, stored->pinHash)) {
        return s.transaction([&](Session& s) -> SignInResult {
            // Clears the lockouts too, so a later lock starts again at one minute.
            s.setSetting(key, LockCounters{}.text());
            User signedIn = *stored;
            // Sign-in is a moment when the plain PIN is at hand and known to be right, so an
            // outdated hash can be renewed here. The returned user gets the same hash and time as
            // the row, or the caller would hold a stale copy.
            if (needsRehash(stored->pinHash)) {
                UsersCompanion write;
                write.pinHash = hashPin(pin);
                write.updatedAt = clock_();
                s.users().update(write, QStringLiteral("id = ?"), {stored->id});
                signedIn.pinHash = *write.pinHash;
                signedIn.updatedAt = *write.updatedAt;
            }
            logIn(s, db::auditActions::signIn, stored->id, stored->id);
            return SignedIn{signedIn};
        });
    }

    return s.transaction([&](Session& s) -> SignInResult {
        // No acting user is recorded, since nobody has proved who they are. The name typed against
        // goes into the details.
        logIn(s, db::auditActions::wrongPin, stored->id, std::nullopt, stored->name);
        // The counters are those from before this try: the first wrong PIN leaves 5 - 1 - 0 = 4,
        // the fourth leaves 1. The fifth is logged as both a wrong PIN and a lock.
        if (!locks) return WrongPin{kWrongPinsBeforeLock - 1 - counters.failures};
        logIn(s, db::auditActions::locked, stored->id, std::nullopt, stored->name);
        return LockedOut{end};
    });
}

QFuture<void> UserService::signOut(User user) {
    return log(db::auditActions::signOut, user.id, user.id);
}

QFuture<bool> UserService::usesPassword(QString userId) {
    return db_->run([self = *this, userId = std::move(userId)](Session& s) mutable {
        return self.usesPasswordIn(s, userId);
    });
}

bool UserService::usesPasswordIn(Session& s, const QString& userId) const {
    // A user without the setting counts as a PIN user.
    return s.setting(passwordSettingKey(userId)).value_or(QString()) == QLatin1String("1");
}

// --- PINs ---

QFuture<void> UserService::setPin(QString userId, QString pin, bool password, std::optional<QString> byUserId) {
    return db_->run([self = *this, userId = std::move(userId), pin = std::move(pin), password,
                     byUserId = std::move(byUserId)](Session& s) mutable {
        // This requirement is made here and not in setPinIn, so code that calls setPinIn with its
        // own session has to see to it, as the other closures in this class do.
        requireSignedIn(*self.db_);
        self.setPinIn(s, userId, pin, password, byUserId);
    });
}

void UserService::setPinIn(Session& s, const QString& userId, const QString& pin, bool password,
                           const std::optional<QString>& byUserId) const {
    if (pin.size() < kMinPinLength) throw UserException(userRefusals::tooShort);
    const std::optional<User> target = s.users().byId(userId);
    if (!target || target->deletedAt) throw db::StateException(QStringLiteral("user not found"));
    // An owner's PIN is his own or another owner's business, never a manager's.
    if (target->role == db::roles::owner && byUserId != userId) {
        // Reached also when no acting user is given, since none differs from any id; an owner's
        // PIN is then refused.
        if (!byUserId || !isLiveOwner(s.users().byId(*byUserId))) throw UserException(userRefusals::ownerOnly);
    }
    writePin(s, userId, pin, password, byUserId);
}

void UserService::writePin(Session& s, const QString& userId, const QString& pin, bool password,
                           const std::optional<QString>& byUserId) const {
    // Checked again because recoverIn comes here directly, without passing through setPinIn.
    if (pin.size() < kMinPinLength) throw UserException(userRefusals::tooShort);
    // The slow derivation first, then the writes together, so a failure leaves nothing half done.
    const QString hash = hashPin(pin);
    // Hash, password flag, cleared lock and audit row stand or fall together. If the user row is
    // not found, the exception undoes the transaction, so no settings are left for an unknown id.
    s.transaction([&](Session& tx) {
        UsersCompanion write;
        write.pinHash = hash;
        write.updatedAt = clock_();
        if (tx.users().update(write, QStringLiteral("id = ?"), {userId}) == 0)
            throw db::StateException(QStringLiteral("user not found"));
        tx.setSetting(passwordSettingKey(userId), password ? QStringLiteral("1") : QStringLiteral("0"));
        tx.setSetting(lockSettingKey(userId), LockCounters{}.text());
        logIn(tx, db::auditActions::pinReset, userId, byUserId);
    });
}

QFuture<void> UserService::changeOwnPin(User user, QString current, QString newPin, bool password) {
    return db_->run([self = *this, user = std::move(user), current = std::move(current), newPin = std::move(newPin),
                     password](Session& s) mutable {
        requireSignedIn(*self.db_);
        const std::optional<User> stored = s.users().byId(user.id);
        if (!stored || stored->deletedAt) throw db::StateException(QStringLiteral("user not found"));
        if (!checkPin(current, stored->pinHash)) throw UserException(userRefusals::wrongPin);
        // Passing the user as his own acting user satisfies setPinIn's owner rule, so an owner can
        // change his own PIN this way.
        self.setPinIn(s, stored->id, newPin, password, stored->id);
    });
}

// --- users ---

QFuture<db::User> UserService::addUser(QString name, QString pin, QString role, bool password,
                                       std::optional<QString> byUserId) {
    return db_->transaction([self = *this, name = std::move(name), pin = std::move(pin), role = std::move(role), password,
                             byUserId = std::move(byUserId)](Session& s) mutable {
        requireSignedIn(*self.db_);
        const db::User added = ShopService(*self.db_, self.deviceId_).addUserIn(s, name, pin);
        // The role is set through updateIn so that its owner rule applies to new users too. Name
        // and active flag are left as addUserIn made them.
        self.updateIn(s, added.id, byUserId, role, std::nullopt, std::nullopt);
        // addUserIn is not told about passwords; setPinIn writes that flag. This hashes the text
        // again and adds a PIN reset row to the audit log.
        if (password) self.setPinIn(s, added.id, pin, true, byUserId);
        // Read again because `added` was taken before the role was written.
        return s.users().byId(added.id).value_or(added);
    });
}

QFuture<void> UserService::update(QString userId, std::optional<QString> byUserId, QString role,
                                  std::optional<QString> name, std::optional<bool> active,
                                  std::optional<User> read, std::optional<QString> pin, bool password) {
    return db_->transaction([self = *this, userId = std::move(userId), byUserId = std::move(byUserId),
                             role = std::move(role), name = std::move(name), active, read = std::move(read),
                             pin = std::move(pin), password](Session& s) mutable {
        requireSignedIn(*self.db_);
        // Must come before updateIn, whose own write changes the row and would make the comparison
        // fail.
        if (read) requireRowUnchanged<db::UsersTable>(s, *read);
        self.updateIn(s, userId, byUserId, role, name, active);
        // setPinIn sees the row as updateIn left it, so its owner rule goes by the new role. A
        // refused PIN also undoes the role, name and active changes.
        if (pin) self.setPinIn(s, userId, *pin, password, byUserId);
    });
}

QFuture<std::optional<User>> UserService::user(QString userId) {
    return db_->run([userId = std::move(userId)](Session& s) -> std::optional<User> {
        std::optional<User> row = s.users().byId(userId);
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

void UserService::updateIn(Session& outer, const QString& userId, const std::optional<QString>& byUserId,
                           const QString& role, const std::optional<QString>& name,
                           const std::optional<bool>& active) const {
    // The checks and the write share one transaction, so the owner count below still holds when
    // the row is changed.
    outer.transaction([&](Session& s) {
        const std::optional<User> target = s.users().byId(userId);
        if (!target || target->deletedAt) throw db::StateException(QStringLiteral("user not found"));
        const bool wasOwner = target->role == db::roles::owner;
        const bool roleChanges = role != target->role;
        // False when no flag is given, so a plain rename of an owner needs no owner as acting
        // user.
        const bool activeChanges = active && *active != target->active;
        // Making an owner, or changing an owner's role or active flag, takes an owner.
        if ((role == db::roles::owner && roleChanges) || (wasOwner && (roleChanges || activeChanges))) {
            if (!byUserId || !isLiveOwner(s.users().byId(*byUserId))) throw UserException(userRefusals::ownerOnly);
        }
        // Applies when an active owner would stop being one. If the other owner is inactive, the
        // count is 0 and the change is refused; an inactive owner can be demoted without this
        // test, as he was not counted anyway.
        if (wasOwner && target->active && (role != db::roles::owner || (active && !*active))) {
            const auto others = s.queryOne(
                QStringLiteral("SELECT COUNT(*) AS n FROM users WHERE deleted_at IS NULL AND active = 1 "
                               "AND role = ? AND id <> ?"),
                {db::roles::owner, userId});
            if (!others || others->integer(QStringLiteral("n")) == 0) throw UserException(userRefusals::lastOwner);
        }
        const std::optional<QString> cleaned = name ? std::optional<QString>(cleanName(*name)) : std::nullopt;
        UsersCompanion write;
        if (cleaned) write.name = *cleaned;
        write.role = role;
        if (active) write.active = *active;
        write.updatedAt = clock_();
        s.users().update(write, QStringLiteral("id = ?"), {userId});

        // The details hold the values as written, not the earlier ones: name if given, role, then
        // the active state if given.
        QStringList details;
        if (cleaned) details << *cleaned;
        details << role;
        if (active) details << (*active ? QStringLiteral("active") : QStringLiteral("inactive"));
        logIn(s, db::auditActions::userUpdate, userId, byUserId, details.join(kDetailSeparator));
    });
}

db::LiveQuery<std::vector<User>>* UserService::watchAllUsers(QObject* parent) {
    return db_->watch<std::vector<User>>(
        {QStringLiteral("users")},
        [](Session& s) { return s.users().select(QStringLiteral("deleted_at IS NULL"), {}, QStringLiteral("name ASC")); },
        parent);
}

QFuture<std::optional<User>> UserService::owner() {
    return db_->run([self = *this](Session& s) mutable { return self.ownerIn(s); });
}

std::optional<User> UserService::ownerIn(Session& s) const {
    return s.users().selectOne(kActiveWhere, {db::roles::owner});
}

// --- recovery ---

QFuture<QString> UserService::newRecoveryCode() {
    return db_->run([self = *this](Session& s) mutable { return self.newRecoveryCodeIn(s); });
}

QString UserService::newRecoveryCodeIn(Session& outer) const {
    const QString code = newRecoveryCodeText(random_);
    // The hash has a single key, so the new one replaces the old. If the transaction fails, the
    // exception leaves before the return, and no code is handed out that would not work.
    outer.transaction([&](Session& s) {
        s.setSetting(kRecoveryHashKey, recoveryHash(code));
        logIn(s, db::auditActions::recoveryCodeCreated);
    });
    return code;
}

QFuture<bool> UserService::recover(QString code, QString newPin) {
    return db_->run([self = *this, code = std::move(code), newPin = std::move(newPin)](Session& s) mutable {
        return self.recoverIn(s, code, newPin);
    });
}

bool UserService::recoverIn(Session& s, const QString& code, const QString& newPin) const {
    const QString stored = s.setting(kRecoveryHashKey).value_or(QString());
    // An empty code normalises to nothing: it never matches, even by accident of the prefix.
    const bool right = !stored.isEmpty() && !normaliseRecoveryCode(code).isEmpty() && stored == recoveryHash(code);
    if (!right) {
        logIn(s, db::auditActions::recoveryFailed);
        return false;
    }
    // A right code with no active owner gives false without an audit row. Otherwise the PIN goes
    // straight to writePin, because setPinIn would refuse an owner's PIN without an acting user.
    // The owner ends up with a PIN, not a password, and with any lock cleared.
    const std::optional<User> theOwner = ownerIn(s);
    if (!theOwner) return false;
    // The code itself is the owner's authority here: no acting user.
    writePin(s, theOwner->id, newPin, false, std::nullopt);
    // Comes in addition to the PIN reset row that writePin logs, so the log shows how the PIN was
    // changed.
    logIn(s, db::auditActions::recoveredWithCode, theOwner->id);
    return true;
}

// --- audit ---

QFuture<void> UserService::log(QString action, QString entityId, std::optional<QString> userId,
                               std::optional<QString> details) {
    return db_->run([self = *this, action = std::move(action), entityId = std::move(entityId),
                     userId = std::move(userId), details = std::move(details)](Session& s) mutable {
        self.logIn(s, action, entityId, userId, details);
    });
}

void UserService::logIn(Session& s, const QString& action, const QString& entityId,
                        const std::optional<QString>& userId, const std::optional<QString>& details) const {
    // The row is written through the caller's session, so inside a transaction it is undone along
    // with the change it describes.
    db::AuditLogCompanion row = db::AuditLogCompanion::insert(db::auditEntities::user, entityId, action);
    row.deviceId = deviceId_;
    row.userId = userId;
    row.details = details;
    s.auditLog().insert(row);
}

}  // namespace vantrel

// These are codes for callers to compare with UserException::code(), not text for display, so
// changing one changes what callers receive.
const QString vantrel::userRefusals::tooShort = QStringLiteral("too_short");
const QString vantrel::userRefusals::wrongPin = QStringLiteral("wrong_pin");
const QString vantrel::userRefusals::lastOwner = QStringLiteral("last_owner");
const QString vantrel::userRefusals::ownerOnly = QStringLiteral("owner_only");
