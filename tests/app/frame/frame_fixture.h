/*
 * Opens a database in a temporary folder and builds an AppScope over it, so tests run against real
 * settings, users and sessions. SetUp ends once the scope has loaded both settings and users. The
 * helpers write to the database and then wait for the scope to show the change, which arrives
 * later than the write itself.
 */
#pragma once
// A real shared state on a temporary store, with fake platform services.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("frame"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    // The scope was built on the database, so it goes first.
    void TearDown() override {
        scope.reset();
        db.reset();
    }

    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }

    // The stored PIN hash is just "x"; tests sign the user in through the scope. The wait matches
    // by id, so a namesake cannot end it early.
    db::User addUser(const QString& name, const QString& role) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(name, QStringLiteral("x"), rest)));
        waitUntil([&] {
            for (const auto& known : scope->users().value())
                if (known.id == u.id) return true;
            return false;
        });
        return u;
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
};

}  // namespace vantrel::test
