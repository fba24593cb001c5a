/*
 * Gives each test a real database in a temporary folder and a shared state over it, with time
 * taken from a fake platform clock. A test moves that clock or adds users, products and sales
 * through the helpers, shows one screen with open(), then compares the screen with the stored
 * rows. The helpers wait for the store's answer, so a row is in place before the next statement
 * runs. Screens take up a change in their own time, which is why tests poll with waitUntil after a
 * write.
 */
#pragma once
// The stock, expiry, dashboard and activity screens on a real shared state over a temporary store
// whose clock is the fake platform's: products with stock, sales dated at will, users of a role.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

class BackOfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        // The store reads the same clock as the screens, so days left and "today" agree.
        db = std::make_unique<db::AppDatabase>(QStringLiteral("back"), dir.path(), [this] { return platform.clock; });
        scope = std::make_unique<AppScope>(*db, platform);
        // A fatal failure here skips the test body, so no test starts on settings or users that
        // are still being read. TearDown runs all the same.
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        // The screen was built on the scope and the scope on the database, so each goes before
        // what it uses.
        screen.reset();
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    db::User signInAs(const QString& role, const QString& name = QString()) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(name.isEmpty() ? role + QStringLiteral(" user") : name, QStringLiteral("x"), rest)));
        scope->signIn(u);
        return u;
    }

    // Quantities are in thousandths of a unit and money in hundredths: a stock of 2500 in kg is
    // 2,5 kg, a price of 10000 is 100 DA.
    struct NewProduct {
        QString name;
        int64_t stock = 0;
        QString unit = db::units::pcs;
        int64_t minStock = 0;
        int64_t price = 10000;
        int64_t cost = 6000;
        bool trackStock = true;
        bool active = true;
        std::optional<QString> barcode;
        std::optional<QString> location;
    };
    db::Product addProduct(const NewProduct& wanted) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(wanted.name);
        p.price = wanted.price;
        p.cost = wanted.cost;
        p.unit = wanted.unit;
        p.minStock = wanted.minStock;
        p.trackStock = wanted.trackStock;
        p.active = wanted.active;
        if (wanted.barcode) p.barcode = wanted.barcode;
        if (wanted.location) p.location = wanted.location;
        // saveProduct gives back an id, so the row is read again to return the product as stored.
        const QString id = await(scope->shopService().saveProduct(p, wanted.stock));
        return await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
    }

    // A final receipt of `qty` of the product dated `when`, without a stock movement.
    void addSale(const QString& productId, int64_t qty, const QDateTime& when, const QString& kind = "receipt",
                 const QString& status = "final", std::optional<QString> partyId = std::nullopt, int64_t total = 1000) {
        // Static, so the count runs on through the tests of one process: ids stay distinct, and
        // TK-1 belongs to the first sale of the process, not of the test.
        static int n = 0;
        const QString docId = QStringLiteral("doc-%1").arg(++n);
        std::vector<std::pair<QString, db::SqlValue>> doc{{"id", docId},
                                                          {"kind", kind},
                                                          {"number", QStringLiteral("TK-%1").arg(n)},
                                                          {"date", when.toSecsSinceEpoch()},
                                                          {"status", status},
                                                          {"total", total}};
        if (partyId) doc.push_back({"party_id", *partyId});
        const db::Statement d = rowInsert(QStringLiteral("documents"), doc);
        // The line's money is fixed at 100 whatever the total is, so a test on amounts must look
        // at the document.
        const db::Statement l = rowInsert(QStringLiteral("document_lines"), {{"id", docId + "-l"},
                                                                            {"document_id", docId},
                                                                            {"product_id", productId},
                                                                            {"label", QStringLiteral("x")},
                                                                            {"qty", qty},
                                                                            {"unit_price", int64_t(100)},
                                                                            {"line_total", int64_t(100)}});
        // The rows go in as plain SQL, so both tables are announced by hand for whatever watches
        // them.
        await(db->run([d, l](db::Session& s) {
            s.execute(d.sql, d.binds);
            s.execute(l.sql, l.binds);
            s.announce({QStringLiteral("documents"), QStringLiteral("document_lines")});
            return 0;
        }));
    }

    // The store as the sqlite3 tool reads it.
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    template <class W>
    W* open(W* widget, int width = 1280, int height = 720) {
        // The fixture owns the widget from here. An earlier screen is deleted at this point, and
        // pointers to it die with it.
        screen.reset(widget);
        widget->resize(width, height);
        widget->show();
        QApplication::processEvents();
        return widget;
    }

    // With VANTREL_SCREENSHOT_DIR set (a run under Xvfb), the screen as a picture to look at.
    void screenshot(const QString& name) {
        const QByteArray out = qgetenv("VANTREL_SCREENSHOT_DIR");
        if (out.isEmpty() || !screen) return;
        QDir().mkpath(QString::fromLocal8Bit(out));
        QTest::qWait(200);
        screen->grab().save(QString::fromLocal8Bit(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // The same screen in Arabic and French.
    void screenshots(const QString& name) {
        if (qEnvironmentVariableIsEmpty("VANTREL_SCREENSHOT_DIR")) return;
        for (Lang lang : {Lang::Ar, Lang::Fr}) {
            useLook(lang);
            QApplication::processEvents();
            screenshot(name + QLatin1Char('_') + langCode(lang));
        }
        useLook(Lang::En);
        QApplication::processEvents();
    }

    // Members are destroyed from last to first, so the folder outlives the database in it and the
    // platform outlives the clock lambda that reads it.
    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<QWidget> screen;
};

}  // namespace vantrel::test
