/*
 * Drives UserService through sign-in, PIN changes, edits of users and owner recovery, comparing
 * what it returns or throws with what it leaves in the users, settings and audit_log tables. Users
 * are mostly inserted by the fixture, so audit counts start at zero and hold only what the service
 * wrote. Time moves only when a test assigns `now`, which lets the lock tests pass hours without
 * waiting. Refusals are checked twice: by the code of the UserException, and by the rows that must
 * have stayed the same.
 */
#include "user_fixture.h"

#include "core/services/recovery_code.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace vantrel::test {
namespace {

class SignInTest : public UserFixture {};

// Returns an invalid QDateTime when the result is no lock, so the caller's comparison fails as
// well instead of std::get throwing. EXPECT is used because gtest's ASSERT macros need a function
// that returns void.
QDateTime localEnd(const SignInResult& r) {
    EXPECT_TRUE(std::holds_alternative<LockedOut>(r));
    return std::holds_alternative<LockedOut>(r) ? std::get<LockedOut>(r).until : QDateTime();
}

TEST_F(SignInTest, WrongPinsCountDownThenLockForGrowingTimes) {
    const db::User ali = addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    const QString key = lockSettingKey(ali.id);

    // First round, step by step.
    for (int left = 4; left >= 1; --left) {
        // A round has five tries: these four leave 4, 3, 2 and 1, and the fifth, after the loop,
        // locks.
        const SignInResult r = await(users->signIn(ali, QStringLiteral("9999")));
        ASSERT_TRUE(std::holds_alternative<WrongPin>(r));
        EXPECT_EQ(std::get<WrongPin>(r).attemptsLeft, left);
        if (left == 4) {
            // The lock state is one text of three parts: wrong tries in this round, locks so far,
            // and the end of the current lock. After one wrong try that is 1, 0 and no end.
            EXPECT_EQ(setting(key), QStringLiteral("1|0|"));
        }
    }
    EXPECT_EQ(auditCount(QStringLiteral("locked")), 0);
    QDateTime end = localEnd(await(users->signIn(ali, QStringLiteral("9999"))));
    EXPECT_EQ(end, now.toLocalTime().addSecs(60));
    // Locking starts the try counter again at 0 and raises the lock count to 1. The end is kept as
    // local time without a zone, so it has to be read back as local time.
    EXPECT_EQ(setting(key), QStringLiteral("0|1|") + end.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    EXPECT_EQ(auditCount(QStringLiteral("locked")), 1);
    // The fifth try writes two rows, one for the wrong PIN and one for the lock.
    EXPECT_EQ(auditCount(QStringLiteral("wrong_pin")), 5);

    // During the lock even the right PIN is refused, and nothing is written.
    const int64_t rows = count(QStringLiteral("audit_log"));
    EXPECT_EQ(localEnd(await(users->signIn(ali, QStringLiteral("1234")))), end);
    EXPECT_EQ(count(QStringLiteral("audit_log")), rows);

    // Setting the clock back does not shorten the lock: the end is kept.
    now = now.addSecs(-3600);
    EXPECT_EQ(localEnd(await(users->signIn(ali, QStringLiteral("1234")))), end);
    now = now.addSecs(3600);

    // Later locks: 2, 4, 8, 16, 32, then 60 minutes however many came before.
    for (int minutes : {2, 4, 8, 16, 32, 60, 60}) {
        // One second past the end opens a new round. The end is in local time and the fixture's
        // clock in UTC, hence the conversion.
        now = end.toUTC().addSecs(1);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(std::holds_alternative<WrongPin>(await(users->signIn(ali, "x"))));
        end = localEnd(await(users->signIn(ali, QStringLiteral("x"))));
        // The lock doubles each time: 2 minutes is 120 seconds, 32 is 1920. The next doubling
        // would give 64 minutes, which is cut to 60 and stays there.
        EXPECT_EQ(end, now.toLocalTime().addSecs(minutes * 60)) << minutes;
    }

    // Out of the lock, the right PIN signs in and clears every counter.
    now = end.toUTC();
    // The clock stands exactly on the end here, so a lock holds up to that instant but not at it.
    const SignInResult ok = await(users->signIn(ali, QStringLiteral("1234")));
    ASSERT_TRUE(std::holds_alternative<SignedIn>(ok));
    EXPECT_EQ(std::get<SignedIn>(ok).user.id, ali.id);
    EXPECT_EQ(setting(key), QStringLiteral("0|0|"));
    EXPECT_EQ(auditCount(QStringLiteral("sign_in")), 1);
}

// An inactive user is answered as if the PIN were wrong, with 0 tries left even for the right one,
// and neither an audit row nor a lock comes of it.
TEST_F(SignInTest, InactiveUserGetsNoAttemptsUnlessLocked) {
    const db::User sara = addUser(QStringLiteral("Sara"), QStringLiteral("1234"), db::roles::cashier, false);
    const SignInResult r = await(users->signIn(sara, QStringLiteral("1234")));
    ASSERT_TRUE(std::holds_alternative<WrongPin>(r));
    EXPECT_EQ(std::get<WrongPin>(r).attemptsLeft, 0);
    EXPECT_EQ(count(QStringLiteral("audit_log")), 0);

    await(db->setSetting(lockSettingKey(sara.id), QStringLiteral("0|1|2025-03-01T23:00:00.000")));
    // The same user and PIN as before, but the lock is answered ahead of the inactive flag.
    EXPECT_TRUE(std::holds_alternative<LockedOut>(await(users->signIn(sara, QStringLiteral("1234")))));
}

TEST_F(SignInTest, CallersStaleRowDoesNotBringBackAnOldPin) {
    const db::User owner = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    const db::User cashier = addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    await(users->setPin(cashier.id, QStringLiteral("5678"), false, owner.id));
    // `cashier` still holds the old hash; the stored row decides.
    EXPECT_TRUE(std::holds_alternative<WrongPin>(await(users->signIn(cashier, QStringLiteral("1234")))));
    // The wrong try just before counted as one of five, so no lock stands in the way.
    EXPECT_TRUE(std::holds_alternative<SignedIn>(await(users->signIn(cashier, QStringLiteral("5678")))));
}

TEST_F(SignInTest, OldOrWeakHashesAreReplacedOnlyAfterARightPin) {
    // The older form is the salt, a colon and the hex SHA-256 of salt, colon and PIN taken
    // together.
    const QString oldForm = QStringLiteral("salt:") +
                            QString::fromLatin1(QCryptographicHash::hash("salt:1234", QCryptographicHash::Sha256).toHex());
    // The second stored hash has the current form but was made with 20000 where new ones carry
    // 30000, so it must be replaced too.
    for (const QString& stored : {oldForm, hashPin(QStringLiteral("1234"), 20000)}) {
        const db::User u = addUser(QStringLiteral("U"), QString(), db::roles::cashier, true, stored);
        await(users->signIn(u, QStringLiteral("0000")));
        // A wrong PIN leaves the stored text as it was; the new hash can only be made while the
        // right PIN is at hand.
        EXPECT_EQ(reload(u).pinHash, stored);
        ASSERT_TRUE(std::holds_alternative<SignedIn>(await(users->signIn(u, QStringLiteral("1234")))));
        const QString fresh = reload(u).pinHash;
        // The prefix carries the count the hash was made with, which is how the raised count can
        // be seen in the stored text.
        EXPECT_TRUE(fresh.startsWith(QStringLiteral("p2$30000$")));
        EXPECT_FALSE(needsRehash(fresh));
        EXPECT_TRUE(checkPin(QStringLiteral("1234"), fresh));
    }
}

TEST_F(SignInTest, AuditRowsNameTheUserButNeverThePin) {
    const db::User ali = addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    await(users->signIn(ali, QStringLiteral("secret9")));
    await(users->signIn(ali, QStringLiteral("1234")));
    await(users->signOut(ali));
    const auto rows = sync([](db::Session& s) { return s.auditLog().select({}, {}, QStringLiteral("rowid")); });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].action, QStringLiteral("wrong_pin"));
    EXPECT_EQ(rows[0].details, QStringLiteral("Ali"));
    // Nobody has proved to be Ali at this point, so the row names him as the entity and in the
    // details but has no acting user. The sign_in row below does have one.
    EXPECT_FALSE(rows[0].userId.has_value());
    EXPECT_EQ(rows[1].action, QStringLiteral("sign_in"));
    EXPECT_EQ(rows[1].userId, ali.id);
    EXPECT_EQ(rows[2].action, QStringLiteral("sign_out"));
    for (const auto& r : rows) {
        EXPECT_EQ(r.entity, QStringLiteral("user"));
        EXPECT_EQ(r.entityId, ali.id);
        EXPECT_EQ(r.deviceId, QStringLiteral("dev-1"));
        // Details may be absent, in which case an empty text is searched.
        EXPECT_FALSE(r.details.value_or(QString()).contains(QStringLiteral("secret9")));
        EXPECT_FALSE(r.details.value_or(QString()).contains(QStringLiteral("1234")));
    }
}

class PinAndUserTest : public UserFixture {};

TEST_F(PinAndUserTest, ShortPinChangesNothing) {
    const db::User owner = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    const db::User ali = addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    // Three wrong tries and two earlier locks, a state that a PIN change would reset to "0|0|".
    // Finding it unchanged below shows that the refusal came before any write.
    await(db->setSetting(lockSettingKey(ali.id), QStringLiteral("3|2|")));
    try {
        await(users->setPin(ali.id, QStringLiteral("123"), false, owner.id));
        FAIL() << "a three-character PIN was stored";
    } catch (const UserException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("too_short"));
    }
    EXPECT_EQ(reload(ali).pinHash, ali.pinHash);
    EXPECT_EQ(setting(lockSettingKey(ali.id)), QStringLiteral("3|2|"));
    EXPECT_EQ(count(QStringLiteral("audit_log")), 0);
}

TEST_F(PinAndUserTest, NewPinEndsTheLockAndSetsThePasswordFlag) {
    const db::User owner = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    // An end in 2099 keeps the lock in force at the fixture's time, so the sign-in below can only
    // succeed if setPin cleared it.
    await(db->setSetting(lockSettingKey(owner.id), QStringLiteral("0|3|2099-01-01T00:00:00.000")));
    // The third argument marks the secret as a password, which usesPassword() then reports.
    await(users->setPin(owner.id, QStringLiteral("pass word!"), true, owner.id));
    EXPECT_EQ(setting(lockSettingKey(owner.id)), QStringLiteral("0|0|"));
    EXPECT_TRUE(await(users->usesPassword(owner.id)));
    EXPECT_TRUE(std::holds_alternative<SignedIn>(await(users->signIn(owner, QStringLiteral("pass word!")))));
    EXPECT_EQ(auditCount(QStringLiteral("pin_reset")), 1);
}

TEST_F(PinAndUserTest, ChangeOwnPinChecksTheCurrentOneWithoutCountingIt) {
    const db::User ali = addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    try {
        await(users->changeOwnPin(ali, QStringLiteral("0000"), QStringLiteral("5678"), false));
        FAIL();
    } catch (const UserException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("wrong_pin"));
    }
    // The key is missing altogether: a wrong current PIN here does not even start the counter,
    // whereas one wrong sign-in would have left "1|0|".
    EXPECT_FALSE(setting(lockSettingKey(ali.id)).has_value());
    await(users->changeOwnPin(ali, QStringLiteral("1234"), QStringLiteral("5678"), false));
    EXPECT_TRUE(checkPin(QStringLiteral("5678"), reload(ali).pinHash));
}

TEST_F(PinAndUserTest, TheLastActiveOwnerStays) {
    const db::User omar = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    // Two ways to lose the only active owner: the first takes the role away, the second keeps the
    // role and switches the user off. Both must be refused with the same code.
    for (auto change : {std::pair<QString, std::optional<bool>>{db::roles::manager, std::nullopt},
                        {db::roles::owner, false}}) {
        try {
            await(users->update(omar.id, omar.id, change.first, std::nullopt, change.second));
            FAIL();
        } catch (const UserException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("last_owner"));
        }
    }
    EXPECT_EQ(reload(omar).role, db::roles::owner);
    EXPECT_TRUE(reload(omar).active);
    // Neither refused change left an audit row, so the two rows read further down belong to the
    // two changes that went through.
    EXPECT_EQ(count(QStringLiteral("audit_log")), 0);

    // A rename keeps him an owner: allowed. With a second owner, the demotion goes through.
    await(users->update(omar.id, omar.id, db::roles::owner, QStringLiteral("  Omar B "), true));
    // Spaces around the name are trimmed before it is stored.
    EXPECT_EQ(reload(omar).name, QStringLiteral("Omar B"));
    const db::User nadia = addUser(QStringLiteral("Nadia"), QStringLiteral("2222"), db::roles::owner);
    // The first id is the user being changed, the second the one acting; the audit row below
    // carries Nadia's id.
    await(users->update(omar.id, nadia.id, db::roles::manager, std::nullopt, false));
    EXPECT_EQ(reload(omar).role, db::roles::manager);
    const auto details = sync([](db::Session& s) {
        return s.auditLog().select(QStringLiteral("action = 'user_update'"), {}, QStringLiteral("rowid"));
    });
    ASSERT_EQ(details.size(), 2u);
    // The details list what was passed, joined by middle dots: name, role and state here, and no
    // name in the second row because none was given.
    EXPECT_EQ(details[0].details, QStringLiteral("Omar B \u00B7 owner \u00B7 active"));
    EXPECT_EQ(details[1].details, QStringLiteral("manager \u00B7 inactive"));
    EXPECT_EQ(details[1].userId, nadia.id);
}

TEST_F(PinAndUserTest, OnlyAnOwnerMakesOrChangesAnOwner) {
    const db::User omar = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    // A second active owner, so that the refusals below cannot come from the last-owner rule.
    addUser(QStringLiteral("Nadia"), QStringLiteral("2222"), db::roles::owner);
    const db::User mina = addUser(QStringLiteral("Mina"), QStringLiteral("3333"), db::roles::manager);
    const db::User ali = addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    // Expects f to throw a UserException with the code owner_only. Another code fails the
    // comparison, and an exception of another type escapes and fails the test.
    const auto refused = [&](auto f) {
        try {
            f();
            ADD_FAILURE() << "a manager changed an owner";
        } catch (const UserException& e) {
            EXPECT_EQ(e.code(), QStringLiteral("owner_only"));
        }
    };
    // In turn: making someone an owner, demoting an owner, switching an owner off while keeping
    // the role, and setting an owner's PIN.
    refused([&] { await(users->update(ali.id, mina.id, db::roles::owner)); });
    refused([&] { await(users->update(omar.id, mina.id, db::roles::cashier)); });
    refused([&] { await(users->update(omar.id, mina.id, db::roles::owner, std::nullopt, false)); });
    refused([&] { await(users->setPin(omar.id, QStringLiteral("6666"), false, mina.id)); });
    // With no acting user at all, an owner's PIN is refused just as it is for a manager.
    refused([&] { await(users->setPin(omar.id, QStringLiteral("6666"), false, std::nullopt)); });
    EXPECT_EQ(reload(ali).role, db::roles::cashier);
    EXPECT_EQ(reload(omar).pinHash, omar.pinHash);
    // What a manager may do: his staff's roles and PINs.
    await(users->update(ali.id, mina.id, db::roles::manager));
    await(users->setPin(ali.id, QStringLiteral("4321"), false, mina.id));
    EXPECT_EQ(reload(ali).role, db::roles::manager);
    // And an owner may do all of it.
    await(users->update(ali.id, omar.id, db::roles::owner));
    EXPECT_EQ(reload(ali).role, db::roles::owner);
}

TEST_F(PinAndUserTest, ANewUserComesWithRoleAndPinOrNotAtAll) {
    const db::User omar = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    const db::User mina = addUser(QStringLiteral("Mina"), QStringLiteral("3333"), db::roles::manager);
    // Counted through the table instead of the service, so a row left half made would show.
    const int64_t before = count(QStringLiteral("users"));
    // A manager may not make an owner: refused, and no cashier is left behind.
    try {
        await(users->addUser(QStringLiteral("Sami"), QStringLiteral("5555"), db::roles::owner, false, mina.id));
        ADD_FAILURE() << "a manager made an owner";
    } catch (const UserException& e) {
        EXPECT_EQ(e.code(), QStringLiteral("owner_only"));
    }
    EXPECT_EQ(count(QStringLiteral("users")), before);

    const db::User sami = await(users->addUser(QStringLiteral("Sami"), QStringLiteral("secret-pass"), db::roles::owner, true, omar.id));
    EXPECT_EQ(reload(sami).role, db::roles::owner);
    // Role, PIN and password flag all come from the one addUser call, with no update or setPin
    // after it.
    EXPECT_TRUE(await(users->usesPassword(sami.id)));
    EXPECT_TRUE(std::holds_alternative<SignedIn>(await(users->signIn(sami, QStringLiteral("secret-pass")))));
}

TEST_F(PinAndUserTest, OwnerIsAnActiveOwner) {
    EXPECT_FALSE(await(users->owner()).has_value());
    addUser(QStringLiteral("Old"), QStringLiteral("1111"), db::roles::owner, false);
    addUser(QStringLiteral("Ali"), QStringLiteral("1234"));
    // An owner who is inactive and a cashier who is active: neither one counts as the owner.
    EXPECT_FALSE(await(users->owner()).has_value());
    const db::User omar = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    EXPECT_EQ(await(users->owner())->id, omar.id);
}

class RecoveryTest : public UserFixture {};

TEST_F(RecoveryTest, CodesHaveTheirFormAndOnlyTheNewestWorks) {
    const db::User omar = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    // Twelve symbols in three groups, from 23 letters and 8 digits, 31 in all. I, L, O, 0 and 1
    // are left out.
    const QRegularExpression form(QStringLiteral("^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$"));
    const QString first = await(users->newRecoveryCode());
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    const QString stored = *setting(QStringLiteral("recovery_hash"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(stored).hasMatch());
    // What is stored is a digest in hex, from which the code cannot be shown again; the caller's
    // copy is the only one.
    EXPECT_FALSE(stored.contains(normaliseRecoveryCode(first)));

    const QString second = await(users->newRecoveryCode());
    EXPECT_NE(first, second);
    // The second code overwrote the hash of the first, so the first is now as wrong as any other
    // text, and the attempt is logged.
    EXPECT_FALSE(await(users->recover(first, QStringLiteral("5555"))));
    EXPECT_EQ(auditCount(QStringLiteral("recovery_failed")), 1);

    // Lower case, no dashes, stray spaces: the same code.
    const QString typed = QStringLiteral(" ") + second.toLower().remove(QLatin1Char('-')) + QStringLiteral(" ");
    EXPECT_TRUE(await(users->recover(typed, QStringLiteral("5555"))));
    // recover() takes no user id: the new PIN goes to the owner.
    EXPECT_TRUE(checkPin(QStringLiteral("5555"), reload(omar).pinHash));
    EXPECT_EQ(auditCount(QStringLiteral("recovered_with_code")), 1);
    EXPECT_EQ(auditCount(QStringLiteral("recovery_code_created")), 2);
    const auto rows = sync([](db::Session& s) { return s.auditLog().select(); });
    for (const auto& r : rows) {
        EXPECT_FALSE(r.details.value_or(QString()).contains(normaliseRecoveryCode(second)));
        EXPECT_FALSE(r.action.contains(normaliseRecoveryCode(second)));
    }
}

TEST_F(RecoveryTest, WithoutACodeEveryAttemptFails) {
    addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    // The code has the right form, but no hash has been stored to compare it with. This attempt
    // and the one with no code both return false and are logged.
    EXPECT_FALSE(await(users->recover(QStringLiteral("AAAA-BBBB-CCCC"), QStringLiteral("5555"))));
    EXPECT_FALSE(await(users->recover(QString(), QStringLiteral("5555"))));
    EXPECT_EQ(auditCount(QStringLiteral("recovery_failed")), 2);
}

TEST_F(RecoveryTest, RightCodeWithShortPinIsRefusedAfterTheCheck) {
    const db::User omar = addUser(QStringLiteral("Omar"), QStringLiteral("1111"), db::roles::owner);
    const QString code = await(users->newRecoveryCode());
    // A wrong code makes recover() return false; a right code with a PIN that is too short throws
    // instead, and the old PIN stays.
    EXPECT_THROW(await(users->recover(code, QStringLiteral("12"))), UserException);
    EXPECT_EQ(reload(omar).pinHash, omar.pinHash);
}

TEST(RecoveryCodeText, DrawsEverySymbolUniformlyFromItsAlphabet) {
    // A scripted source: bytes at or above 248 (8 × 31) are drawn again, never folded in.
    std::vector<unsigned char> bytes{255, 0, 248, 30, 31, 61, 62, 93, 247, 1, 2, 3, 4, 5, 6, 7};
    std::size_t next = 0;
    // Hands out the scripted bytes in order; at() throws if more are asked for than the script
    // holds, so a loop that draws too often fails the test instead of reading past the end.
    const RandomBytes scripted = [&](unsigned char* out, int n) {
        for (int i = 0; i < n; ++i) out[i] = bytes.at(next++);
    };
    // 255 and 248 are skipped; the rest go modulo 31 into the alphabet, where 0 is A and 30 is 9.
    // So 0, 30, 31, 61 give A9A9, then 62, 93, 247, 1 give AA9B, and 2 to 5 give CDEF.
    EXPECT_EQ(newRecoveryCodeText(scripted), QStringLiteral("A9A9-AA9B-CDEF"));
}

}  // namespace
}  // namespace vantrel::test
