/*
 * Gives the restaurant tests a running app state to drive: a temporary database, an AppScope over
 * it and fake platform services whose clock and printer a test can reach. Helpers write through
 * the services or the database, then poll until the scope's live lists show the change, so a
 * screen opened afterwards finds the data there. Reads through the sqlite tool go to the database
 * file itself and so check what was stored, apart from what the scope holds. SetUp builds the
 * database before the scope, and TearDown closes toasts and dialogs before it drops them in
 * reverse.
 */
#pragma once
// The restaurant screens on a real shared state over a temporary store: the program's clock pinned
// to the current minute (the reservations list is read around the real time), fake platform
// services with their recording printer, dishes, tables, and the payment dialog paid in cash.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/sales/payment_dialog.h"
#include "app/scope/app_scope.h"
#include "app/widgets/money_field.h"
#include "app/widgets/toast.h"
#include "core/assets/asset_dir.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "modules/restaurant/restaurant_common.h"
#include "support/fake_platform_services.h"
#include "support/sqlite_tool.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {

// Members are destroyed in reverse of their declaration, so their order matters: the scope goes
// before the database and the platform it was built from, and the temporary directory goes last.
class RestaurantTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        // Seconds and milliseconds are cut off: at 14:37:52 UTC the fake clock reads 14:37:00. It
        // stays there until a test moves it, yet lies within a minute of the real time.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        platform.clock = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("restaurant"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        // Settings and users load asynchronously; a test body that began earlier could read an
        // empty scope.
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        // Dialogs a test left open may still use the scope, so they are closed and their pending
        // events handled while it exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        QApplication::processEvents();
        // The scope was constructed on `*db`, so it has to go first.
        scope.reset();
        db.reset();
    }

    RestaurantService service() { return restaurantServiceOf(scope.get()); }

    // Returns once the scope reports the value, not just the store, so a screen built next reads
    // it. The ASSERT leaves this helper alone; the calling test runs on.
    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }

    // Inserts the user straight into the table, then tells the scope. Tests that don't call this
    // run with nobody signed in through the fixture.
    db::User signIn() {
        db::UsersCompanion rest;
        rest.role = QStringLiteral("owner");
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(QStringLiteral("Amine"), QStringLiteral("x"), rest)));
        scope->signIn(u);
        return u;
    }

    // `price` is in hundredths: 45000 is paid by typing 450. The product returned is read back
    // from the store after saving, so it carries the stored id and values.
    db::Product dish(const QString& name, int64_t price, bool active = true) {
        db::ProductsCompanion p = db::ProductsCompanion::insert(name);
        p.price = price;
        p.trackStock = false;
        p.active = active;
        const QString id = await(scope->shopService().saveProduct(p, 0));
        const db::Product product = await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
        waitUntil([&] {
            for (const auto& lp : scope->products().value())
                if (lp.id == id) return true;
            return false;
        });
        return product;
    }

    QString table(const QString& name) {
        const QString id = await(service().saveTable(name));
        waitUntil([&] {
            for (const auto& t : scope->tables().value())
                if (t.id == id) return true;
            return false;
        });
        return id;
    }

    // Waits until the open orders show `pred`.
    bool ordersShow(const std::function<bool(const std::vector<OpenOrder>&)>& pred) {
        // `pred` runs again at each poll with the current list, so it should only look and change
        // nothing.
        return waitUntil([&] { return pred(scope->openOrders().value()); });
    }
    const OpenOrder* openOrder(const QString& id) { return findOrder(scope->openOrders().value(), id); }

    // The order's open lines as "status qty", oldest first.
    QString lines(const QString& orderId) {
        // The inner SELECT does the sorting, since group_concat joins rows as they reach it.
        // `rowid` settles ties between lines with the same created_at, in the order they were
        // inserted.
        return sqlite(QStringLiteral("SELECT group_concat(status || ' ' || qty, ', ') FROM (SELECT status, qty FROM "
                                     "order_items WHERE order_id = '%1' AND deleted_at IS NULL ORDER BY created_at, "
                                     "rowid)")
                          .arg(orderId));
    }

    // The store as the sqlite3 tool reads it.
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    // The payment dialog that is open, once it is.
    static PaymentDialog* paymentDialog() {
        PaymentDialog* found = nullptr;
        // Polls because the dialog may appear some time after the press. On a timeout the result
        // is null, which payCash turns into a test failure.
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<PaymentDialog*>(w); d && d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }

    // Pays what the dialog asks in cash; with `finish`, presses "New sale" too.
    static db::Document payCash(PaymentDialog* d, bool finish = true) {
        // ADD_FAILURE with an empty document stands in for ASSERT, which can't be used in a
        // function that returns a value.
        if (!d) {
            ADD_FAILURE() << "no payment dialog to pay in";
            return {};
        }
        // Selecting first makes the typed digits replace whatever amount the field already holds.
        d->receivedField()->edit()->selectAll();
        // Hundredths become whole units: 45000 due types "450". The division drops any remainder,
        // so totals should be whole.
        QTest::keyClicks(d->receivedField()->edit(), QString::number(d->due() / 100));
        d->confirmButton()->click();
        // Both conditions matter: the receipt must exist and the dialog must have finished its
        // work before "New sale" is pressed.
        if (!waitUntil([&] { return d->recorded().has_value() && !d->isBusy(); })) {
            ADD_FAILURE() << "the payment was not recorded";
            return {};
        }
        // Copied before the next click, so the returned receipt doesn't depend on what the button
        // does to the dialog.
        const db::Document receipt = *d->recorded();
        if (finish) d->newSaleButton()->click();
        return receipt;
    }

    // The text of a PDF as poppler's pdftotext reads it.
    static QString pdfText(const QByteArray& pdf) {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("ticket.pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
        // Closing flushes the bytes to disk before another process opens the file.
        f.close();
        QProcess p;
        // The final "-" sends the text to standard output, where it is read below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        p.waitForFinished(::vantrel::test::kToolMs);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Does nothing unless the variable is set. The short wait lets the event loop finish painting,
    // and `window()` widens the picture to the whole top-level window even when a child panel is
    // passed. The directory must already exist, as saving doesn't create it.
    static void screenshot(QWidget* w, const QString& name) {
        if (const QByteArray dirName = qgetenv("VANTREL_SCREENSHOT_DIR"); !dirName.isEmpty()) {
            QTest::qWait(200);
            w->window()->grab().save(QString::fromUtf8(dirName) + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    // Initialised from `platform`, so it must stay declared after it.
    std::shared_ptr<FakePrintingService> printing = platform.printer;
};

}  // namespace vantrel::test
