#pragma once
// The cash, expenses and money screens on a real shared state over a temporary store whose clock
// is the fake platform's: what the screens read as "now" and what the services stamp are one time.

#include <QApplication>
#include <QFile>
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

class MoneyScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDir(sourceAssetsDir());
        useLook(Lang::En);
        // Mid-afternoon local time (Algiers is UTC+1), well inside the day and the month.
        platform.clock = QDateTime(QDate(2026, 3, 10), QTime(14, 0), Qt::UTC);
        db = std::make_unique<db::AppDatabase>(QStringLiteral("money"), dir.path(),
                                               [p = &platform] { return p->clock; });
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded() && scope->users().isLoaded(); }));
    }
    void TearDown() override {
        if (Toast* t = Toast::current()) t->dismiss();
        while (QWidget* m = QApplication::activeModalWidget()) {
            m->close();
            QApplication::processEvents();
        }
        scope.reset();
        db.reset();
        useLook(Lang::En);
    }

    db::User signInAs(const QString& role) {
        db::UsersCompanion rest;
        rest.role = role;
        db::User u = await(db->table<db::UsersTable>().insertReturning(
            db::UsersCompanion::insert(role + QStringLiteral(" user"), QStringLiteral("x"), rest)));
        scope->signIn(u);
        return u;
    }

    void setSetting(const QString& key, const QString& value) {
        await(db->setSetting(key, value));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(key) == value; }));
    }

    // The store as the sqlite3 tool reads it.
    QString sqlite(const QString& sql) { return sqliteTool(db->filePath(), sql); }

    // The text of a PDF as poppler's pdftotext reads it.
    static QString pdfText(const QByteArray& pdf) {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("slip.pdf"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
        f.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        p.waitForFinished(::vantrel::test::kToolMs);
        return QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0x00A0), QLatin1Char(' '));
    }

    template <class T = QWidget>
    static T* waitForModal(const char* objectName) {
        T* found = nullptr;
        waitUntil([&] {
            QWidget* m = QApplication::activeModalWidget();
            if (m && m->objectName() == QLatin1String(objectName)) found = qobject_cast<T*>(m);
            return found != nullptr;
        });
        return found;
    }

    static void typeInto(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    // Saves a picture of `w` under VANTREL_SCREENSHOT_DIR when it is set.
    static void screenshot(QWidget* w, const QString& name) {
        const QByteArray where = qgetenv("VANTREL_SCREENSHOT_DIR");
        if (where.isEmpty()) return;
        QTest::qWait(300);
        w->grab().save(QString::fromUtf8(where) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    static QString toastText() { return Toast::current() ? Toast::current()->message() : QString(); }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
};

}  // namespace vantrel::test
