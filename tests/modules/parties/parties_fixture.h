/*
 * Gives each test a database in a temporary directory, an AppScope over it and a signed-in owner,
 * once settings and users have loaded. Data goes in through the shop service or a transaction;
 * addParty then also waits until the scope's list and balances hold the party, so a screen built
 * afterwards starts with it, while addSale returns without waiting for the scope. Dialogs are
 * found by object name among the application's top-level windows. TearDown takes the pieces apart
 * from the outside in, since screens use the scope and the scope uses the database and the
 * platform.
 */
#pragma once
// The customers and suppliers screens on a real shared state over a temporary store whose clock is
// the fake platform's: parties with opening balances, sales and payments, a signed-in owner, and
// helpers to find the dialogs a screen opens and to read the store with the sqlite3 tool.

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/scope/app_scope.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class PartiesTest : public ::testing::Test {
protected:
    // The clock is set before the database exists, whose time source reads it. A timeout in the
    // wait is fatal, so googletest skips the test body and goes straight to TearDown.
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        // 1 March 2025, 09:00 UTC: 10:00 in Algiers.
        platform.clock = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("parties"), dir.path(), [this] { return platform.now(); });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
        signInAs(db::roles::owner);
    }
    // Dialogs and window go first because they were built on the scope, then the scope, which was
    // given the database by reference. The look belongs to the whole application, so it is put
    // back for the next test.
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        closeDialogs();
        window.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }

    db::User signInAs(const QString& role) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(role + QStringLiteral(" user"), QStringLiteral("x"), rest)));
        scope->signIn(u);
        return u;
    }

    // A party whose balance is `opening`, once the screen's lists and balances have it.
    db::Party addParty(const QString& kind, const QString& name, int64_t opening = 0,
                       std::optional<QString> phone = std::nullopt) {
        // Amounts are in hundredths of a dinar: an opening of 150000 is 1 500 DA.
        db::PartiesCompanion c = db::PartiesCompanion::insert(kind, name);
        c.openingBalance = opening;
        if (phone) c.phone = phone;
        const QString id = await(scope->shopService().saveParty(c));
        const db::Party party = *await(db->run([id](db::Session& s) { return s.parties().byId(id); }));
        // The list and the balances arrive separately, so both are awaited. EXPECT, not ASSERT,
        // because a function that returns a value cannot hold a fatal assertion.
        EXPECT_TRUE(waitUntil([&] {
            bool listed = false;
            for (const auto& p : scope->parties(kind).value()) listed = listed || p.id == id;
            return listed && scope->balances().value().contains(id);
        }));
        return party;
    }

    // A final receipt of `total` for the party.
    db::Document addSale(const db::Party& party, const QString& number, int64_t total, QDateTime date) {
        return await(db->transaction([=](db::Session& s) {
            db::DocumentsCompanion d = db::DocumentsCompanion::insert(db::documentKinds::receipt, number);
            d.partyId = party.id;
            d.date = date;
            d.total = total;
            d.subtotal = total;
            const db::Document doc = s.documents().insertReturning(d);
            s.documentLines().insert(db::DocumentLinesCompanion::insert(doc.id, QStringLiteral("Milk"), 2000, total / 2, total));
            return doc;
        }));
    }

    // A window the screens and dialogs stand in.
    QWidget* openWindow(int width = 1280, int height = 720) {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        window->show();
        return window.get();
    }

    template <class T = QDialog>
    T* dialogNamed(const QString& name) {
        // The window itself is tested before its children, as findChild looks only below it.
        // Hidden matches are passed over, so a dialog already closed but not yet deleted is not
        // taken for an open one.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible())
                if (auto* d = qobject_cast<T*>(w)) return d;
            if (auto* d = w->findChild<T*>(name); d && d->isVisible()) return d;
        }
        return nullptr;
    }

    template <class T = QDialog>
    T* waitDialog(const QString& name) {
        T* found = nullptr;
        waitUntil([&] { return (found = dialogNamed<T>(name)) != nullptr; });
        return found;
    }

    static void closeDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        QApplication::processEvents();
    }

    // The store as the sqlite3 tool reads it.
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    static void shoot(QWidget* w, const QString& name) {
        if (const QByteArray dir = qgetenv("VANTREL_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(300);
            w->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }

    // Declared first and so destroyed last: the database's clock and the scope both refer to it,
    // and printing below is initialised from it.
    FakePlatformServices platform;
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<FakePrintingService> printing = platform.printer;
};

}  // namespace vantrel::test
