#pragma once
// The one place where users' credentials are checked and changed: sign-in with its lockout,
// new PINs, changes of name, role and active flag that keep an active owner, the owner's
// recovery code, and the audit rows of these events (entity "user").
//
// Per-PC values (never replicated): "lock_" + id = "failures|lockouts|end of lock" (the end as
// local ISO-8601 text, empty when none) and "pw_" + id = "1" for a password user.
// No PIN, hash or recovery code is ever written to a log, an audit row or an error text.

#include "core/db/clock.h"
#include "core/db/tables/users.h"
#include "core/services/voucher_code.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

class QObject;

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// Refusal of a credentials change; `code` is one of userRefusals.
class UserException : public std::runtime_error {
public:
    explicit UserException(QString code);
    const QString& code() const { return code_; }

private:
    QString code_;
};

namespace userRefusals {
extern const QString tooShort;  // "too_short": a new PIN under 4 characters
extern const QString wrongPin;  // "wrong_pin": the current PIN given is wrong
extern const QString lastOwner;  // "last_owner": no active owner would remain
// Only an owner may make an owner, or change an owner's PIN, role or active flag.
extern const QString ownerOnly;  // "owner_only"
}  // namespace userRefusals

struct SignedIn {
    db::User user;
};
struct WrongPin {
    int attemptsLeft = 0;
};
struct LockedOut {
    QDateTime until;  // local time
};
using SignInResult = std::variant<SignedIn, WrongPin, LockedOut>;

// The sign-in counters of one user on this PC.
struct LockCounters {
    int failures = 0;
    int lockouts = 0;
    std::optional<QDateTime> end;  // local time

    static LockCounters parse(const std::optional<QString>& text);
    QString text() const;
};

inline constexpr int kMinPinLength = 4;
inline constexpr int kWrongPinsBeforeLock = 5;

// Operations copy the service into their closure, so a service built for one call may go out
// of scope before the call completes.
class UserService {
public:
    // `clock` gives the current instant (UTC); lock ends are kept in local time.
    UserService(db::AppDatabase& db, QString deviceId, Clock clock = systemClock(),
                RandomBytes random = secureRandomBytes());

    // Checks the typed text against the user's stored row (read again, so a PIN changed or a
    // user deactivated meanwhile counts). A wrong PIN or a lock is a result, not an error.
    QFuture<SignInResult> signIn(db::User user, QString pin);
    SignInResult signInIn(db::Session& s, const db::User& user, const QString& pin) const;
    QFuture<void> signOut(db::User user);

    QFuture<bool> usesPassword(QString userId);
    bool usesPasswordIn(db::Session& s, const QString& userId) const;

    // A new PIN or password; ends any lock. `byUserId` is the acting user.
    QFuture<void> setPin(QString userId, QString pin, bool password = false,
                         std::optional<QString> byUserId = std::nullopt);
    void setPinIn(db::Session& s, const QString& userId, const QString& pin, bool password,
                  const std::optional<QString>& byUserId) const;
    // The user's own PIN, after the current one was checked (a wrong one is not counted).
    QFuture<void> changeOwnPin(db::User user, QString current, QString newPin, bool password);
    // A new active user with its role and PIN (or password), in one transaction: a refused role
    // (say, an owner made by a non-owner) leaves no user behind.
    QFuture<db::User> addUser(QString name, QString pin, QString role, bool password,
                              std::optional<QString> byUserId = std::nullopt);
    // Role always written; name (trimmed) and active only when given; a new PIN (or password, as
    // `password` says) when `pin` is given, as setPin writes it. One transaction. `read`: the user
    // as the form read it; when the store holds another row by now (a restore, a replicated
    // change), StaleFormException and nothing written.
    QFuture<void> update(QString userId, std::optional<QString> byUserId, QString role,
                         std::optional<QString> name = std::nullopt, std::optional<bool> active = std::nullopt,
                         std::optional<db::User> read = std::nullopt, std::optional<QString> pin = std::nullopt,
                         bool password = false);
    // The user's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::User>> user(QString userId);
    void updateIn(db::Session& s, const QString& userId, const std::optional<QString>& byUserId, const QString& role,
                  const std::optional<QString>& name, const std::optional<bool>& active) const;

    // Every user not deleted, active or not, by name; re-runs whenever the users change.
    db::LiveQuery<std::vector<db::User>>* watchAllUsers(QObject* parent);

    // One active, not deleted owner, or none.
    QFuture<std::optional<db::User>> owner();
    std::optional<db::User> ownerIn(db::Session& s) const;

    // Makes, stores (as its hash) and returns a new recovery code; the old one stops working.
    QFuture<QString> newRecoveryCode();
    QString newRecoveryCodeIn(db::Session& s) const;
    // With the right code, gives the owner the new PIN. False for a wrong code or no owner.
    QFuture<bool> recover(QString code, QString newPin);
    bool recoverIn(db::Session& s, const QString& code, const QString& newPin) const;

    // One audit row with entity "user".
    QFuture<void> log(QString action, QString entityId = {}, std::optional<QString> userId = std::nullopt,
                      std::optional<QString> details = std::nullopt);
    void logIn(db::Session& s, const QString& action, const QString& entityId = {},
               const std::optional<QString>& userId = std::nullopt,
               const std::optional<QString>& details = std::nullopt) const;

private:
    QDateTime nowLocal() const;
    void writePin(db::Session& s, const QString& userId, const QString& pin, bool password,
                  const std::optional<QString>& byUserId) const;

    db::AppDatabase* db_;
    QString deviceId_;
    Clock clock_;
    RandomBytes random_;
};

// "lock_" + id and "pw_" + id.
QString lockSettingKey(const QString& userId);
QString passwordSettingKey(const QString& userId);

}  // namespace vantrel
