// The automatic backup of a store holding a value no backup can carry (left by an earlier
// version): the notices say why no copy was saved and what to do, once however often it is tried,
// and no longer once a backup is saved.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "app/assist/notices_model.h"
#include "app/assist/notices_sheet.h"
#include "app/background/replication.h"
#include "app/background/service_factories.h"
#include "app/background/sync_runner.h"
#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

class AutoBackupNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLook(Lang::En);
        installBackgroundServices();
        db = std::make_unique<db::AppDatabase>(QStringLiteral("shop"), dir.path());
        scope = std::make_unique<AppScope>(*db, platform);
        ASSERT_TRUE(waitUntil([&] { return scope->settings().isLoaded(); }));
        folder = dir.filePath(QStringLiteral("copies"));
        ASSERT_TRUE(QDir().mkpath(folder));
        await(db->setSetting(QStringLiteral("auto_backup_dir"), folder));
        ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("auto_backup_dir")) == folder; }));
        runner = std::make_unique<AutoBackupRunner>(scope.get());
    }
    void TearDown() override {
        runner.reset();
        scope.reset();
        db.reset();
        backgroundServices() = {};
        useLook(Lang::En);
    }

    void exec(const QString& sql) {
        await(db->run([&](db::Session& s) { s.execute(sql); }));
    }

    // What the notices sheet lists, as the user reads it.
    QStringList shownNotices() {
        QStringList out;
        NoticesSheet* sheet = showNotices(scope.get(), nullptr);
        for (QPushButton* row : sheet->findChildren<QPushButton*>())
            if (row->objectName().startsWith(QLatin1String("notice_")))
                out << row->findChild<QLabel*>(QStringLiteral("noticeText"))->text();
        sheet->close();
        return out;
    }

    // One run of the runner, as its timer starts it, waited for to its end.
    void tick() {
        runner->tick();
        drain(*db);
    }

    QStringList copies() const { return QDir(folder).entryList(QDir::Files); }

    QTemporaryDir dir;
    FakePlatformServices platform;
    std::unique_ptr<db::AppDatabase> db;
    std::unique_ptr<AppScope> scope;
    std::unique_ptr<AutoBackupRunner> runner;
    QString folder;
};

// Fault: the automatic backup failed on such a value every hour and nothing said so; the shop
// believed it had copies.
TEST_F(AutoBackupNoticeTest, AValueNoBackupCanCarryIsToldOnceUntilACopyIsSaved) {
    dropStoredBoundGuard(*db);  // as an earlier program left it
    exec(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, total) "
                        "VALUES ('d-1', 1, 1, 'receipt', 'TK-2025-0001', 1, 10000000000000000)"));
    const QString place = QStringLiteral("table “") + isolate(QStringLiteral("documents")) + QStringLiteral("”, row ") +
                          isolate(QStringLiteral("1")) + QStringLiteral(", column “") + isolate(QStringLiteral("total")) +
                          QStringLiteral("”");
    const QString refused =
        QStringLiteral("No backup was saved: ") + place +
        QStringLiteral(" holds a value that a restore could not take back. No backup can be saved while this value is "
                       "there: correct it where it was entered, or restore a backup saved before it.");

    tick();
    ASSERT_TRUE(waitUntil([&] { return shownNotices() == QStringList{refused}; }))
        << shownNotices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(copies().isEmpty());
    // The hourly attempts that fail on the same value add nothing.
    tick();
    tick();
    EXPECT_EQ(shownNotices(), QStringList{refused});

    // In the user's language.
    useLook(Lang::Fr);
    const QStringList french = shownNotices();
    ASSERT_EQ(french.size(), 1);
    EXPECT_TRUE(french.front().startsWith(QStringLiteral("Aucune sauvegarde n’a été enregistrée")))
        << french.front().toStdString();
    EXPECT_TRUE(french.front().endsWith(QStringLiteral("ou restaurez une sauvegarde enregistrée avant elle.")));
    useLook(Lang::En);

    // Corrected where it was entered: the next run saves a copy and the notice goes.
    exec(QStringLiteral("UPDATE documents SET total = 100 WHERE id = 'd-1'"));
    tick();
    ASSERT_TRUE(waitUntil([&] { return shownNotices().isEmpty(); })) << shownNotices().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(copies().size(), 1);
}

// A backup saved by hand once the value is corrected takes the notice away too, before the
// next automatic run.
TEST_F(AutoBackupNoticeTest, ABackupSavedByHandTakesTheNoticeAway) {
    dropStoredBoundGuard(*db);
    exec(QStringLiteral("INSERT INTO payments (id, created_at, updated_at, direction, method, amount, date) "
                        "VALUES ('p-1', 1, 1, 'in', 'cash', -10000000000000000, 1)"));
    tick();
    ASSERT_TRUE(waitUntil([&] { return shownNotices().size() == 1; }));
    EXPECT_TRUE(shownNotices().front().contains(QStringLiteral("column “") + isolate(QStringLiteral("amount"))));

    exec(QStringLiteral("UPDATE payments SET amount = 100 WHERE id = 'p-1'"));
    BackupService backups(*db);
    await(backups.exportBackupTo(dir.filePath(QStringLiteral("by-hand.json"))));
    await(backups.recordLastBackup());
    EXPECT_TRUE(waitUntil([&] { return shownNotices().isEmpty(); })) << shownNotices().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(copies().isEmpty());
}

}  // namespace
}  // namespace vantrel::test
