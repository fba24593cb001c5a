/*
 * Gives the user and preset tests a database in a temporary directory, a service working on it,
 * and helpers that wait for asynchronous calls so that tests read from top to bottom. Work on
 * tables goes through sync(), which runs a function with a Session and awaits its result.
 */
#pragma once
// A fresh store with a UserService on a clock the test moves by hand.

#include <gtest/gtest.h>

#include "core/auth/pin_hash.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/user_service.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <memory>

namespace vantrel::test {

class UserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        now = QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("users"), dir.path());
        // The lambda reads `now` at each call, so assigning to `now` moves the service's clock.
        users = std::make_unique<UserService>(*db, QStringLiteral("dev-1"), [this] { return now; });
    }
    void TearDown() override {
        // db is still null if SetUp stopped at its assertion, and TearDown runs even then.
        if (db) await(db->close());
    }

    template <class F>
    auto sync(F f) {
        return await(db->run(std::move(f)));
    }

    // Writes the row directly, past the service's checks and audit log. A given hash is stored in
    // place of the PIN's.
    db::User addUser(const QString& name, const QString& pin, const QString& role = db::roles::cashier,
                     bool active = true, std::optional<QString> hash = std::nullopt) {
        db::UsersCompanion c = db::UsersCompanion::insert(name, hash.value_or(hashPin(pin)));
        c.role = role;
        c.active = active;
        return sync([&](db::Session& s) { return s.users().insertReturning(c); });
    }

    db::User reload(const db::User& u) {
        return *sync([&](db::Session& s) { return s.users().byId(u.id); });
    }

    int64_t count(const QString& table, const QString& where = QStringLiteral("1"),
                  std::vector<db::SqlValue> binds = {}) {
        return sync([&](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table + QStringLiteral(" WHERE ") + where,
                              binds)
                ->integer(QStringLiteral("n"));
        });
    }
    int64_t auditCount(const QString& action) {
        return count(QStringLiteral("audit_log"), QStringLiteral("action = ?"), {action});
    }
    std::optional<QString> setting(const QString& key) { return await(db->setting(key)); }

    // Members are destroyed in reverse order: the service, then the database it refers to, then
    // the directory.
    QTemporaryDir dir;
    QDateTime now;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<UserService> users;
};

}  // namespace vantrel::test
