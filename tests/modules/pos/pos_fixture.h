#pragma once
// The till's dialogs on a real shared state over a temporary store: fake platform services and
// sounds with their recording printer and file dialogs, products with stock, customers and users
// of a role.

#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/widgets/toast.h"
#include "modules/pos/returns/return_dialog.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class PosTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("pos"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        scope.reset();
        db.reset();
    }

    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }

    // A user of `role` ("owner", "manager", "cashier"), signed in.
    db::User signInAs(const QString& role) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(role + QStringLiteral(" user"), QStringLiteral("x"), rest)));
        scope->signIn(u);
        return u;
    }

    db::Product addProduct(const QString& name, int64_t price, int64_t stock = 100000,
                           const QString& unit = db::units::pcs) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.unit = unit;
        const QString id = await(scope->shopService().saveProduct(p, stock));
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }

    db::Party addCustomer(const QString& name, int64_t creditLimit = 0) {
        db::PartiesCompanion c = db::PartiesCompanion::insert(db::partyKinds::customer, name);
        c.creditLimit = creditLimit;
        const db::Party party = await(db->table<db::PartiesTable>().insertReturning(c));
        waitUntil([&] {
            for (const auto& p : scope->parties(db::partyKinds::customer).value())
                if (p.id == party.id) return true;
            return false;
        });
        return party;
    }

    int64_t count(const QString& sql) {
        return await(db->run([sql](db::Session& s) { return s.queryOne(sql)->integer(QStringLiteral("n")); }));
    }

    // The store as the sqlite3 tool reads it.
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    // The return dialog with the sale `number` looked up, its lines shown (or the toast that says
    // why not).
    std::unique_ptr<ReturnDialog> openReturn(const QString& number) {
        auto d = std::make_unique<ReturnDialog>(scope.get(), std::nullopt);
        d->show();
        d->numberEdit()->setText(number);
        QTest::mouseClick(d->findButton(), Qt::LeftButton);
        waitUntil([&] { return d->sale().has_value() || !toastText().isEmpty(); });
        QCoreApplication::processEvents();  // the new line rows are shown
        return d;
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    // What the till's dialogs printed and saved, through the platform.
    std::shared_ptr<FakePrintingService> printing = platform.printer;
    std::shared_ptr<FakeFileDialogs> files = platform.files;
};

}  // namespace vantrel::test
